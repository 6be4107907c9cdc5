/*
 * Holds the table of reflected types and turns field values into JSON and back. Types enter
 * through RegisterTypeInfo and are found by name; member lookups then climb from a type through
 * its bases. The codecs convert single values, and the record functions apply a list of fields to
 * one object, each field going through its own accessors. Readers return false and describe the
 * problem in an error string, and a codec here leaves its target untouched when it fails.
 */
#include "engine/core/types.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <map>

#include "engine/base/log.h"
#include "engine/core/json.h"

namespace engine {

namespace {

// types owns the entries and byName only points at them. The pointers survive growth of the
// vector, since each TypeInfo has its own allocation. std::less<> lets Find search with a
// string_view without building a string.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*, std::less<>> byName;
};

Registry& registry() {
    // Created on first use, so a type can register during static initialization of another source
    // file, whatever order the files are initialized in.
    static Registry instance;
    return instance;
}

} // namespace

TypeInfo& RegisterTypeInfo(std::unique_ptr<TypeInfo> info) {
    Registry& reg = registry();
    // Taken before the move below, which empties info.
    TypeInfo& registered = *info;
    if (reg.byName.count(info->name()) != 0) {
        LogError("Type registered twice: " + info->name());
    }
    // After a duplicate the name leads to the newer type. The older one stays in types, so
    // pointers to it remain valid and All lists both.
    reg.byName[info->name()] = info.get();
    reg.types.push_back(std::move(info));
    return registered;
}

const std::vector<const FieldInfo*>& TypeInfo::Fields() const {
    // Built on first use, with base fields ahead of own ones: a base with a and b and a derived
    // type with c give a, b, c. The list points into ownFields_ of each type, so those elements
    // must stay where they are.
    if (!allFieldsBuilt_) {
        if (base_) {
            allFields_ = base_->Fields();
        }
        for (const FieldInfo& field : ownFields_) {
            allFields_.push_back(&field);
        }
        allFieldsBuilt_ = true;
    }
    return allFields_;
}

// Passes over public fields and keeps climbing, so a non-public field of a base is found even when
// a derived type has a public field of the same name.
const FieldInfo* TypeInfo::FindNonPublicField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        for (const FieldInfo& field : t->ownFields_) {
            if (field.nonPublic && field.name == name) {
                return &field;
            }
        }
    }
    return nullptr;
}

// The search starts at the most derived type, so a field there hides one of the same name in a
// base. Operations and routines are looked up by the same rule.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        for (const FieldInfo& field : t->ownFields_) {
            if (field.name == name) {
                return &field;
            }
        }
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        for (const OperationInfo& op : t->operations_) {
            if (op.name == name) {
                return &op;
            }
        }
    }
    return nullptr;
}

const RoutineInfo* TypeInfo::FindRoutine(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        for (const RoutineInfo& routine : t->routines_) {
            if (routine.name == name) {
                return &routine;
            }
        }
    }
    return nullptr;
}

void* TypeInfo::SelfOf(Object& obj, const FieldInfo& field) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        for (const FieldInfo& own : t->ownFields_) {
            // Compared by address, not by name, so a hidden base field is still matched to the
            // type that declares it. The caller must pass the FieldInfo held by the type, not a
            // copy; for a copy the result is nullptr.
            if (&own == &field) {
                // The cast belongs to the declaring type rather than to the type of obj, because a
                // base class part can lie at a different address within the object.
                return t->cast_(&obj);
            }
        }
    }
    return nullptr;
}

const void* TypeInfo::SelfOf(const Object& obj, const FieldInfo& field) const {
    return SelfOf(const_cast<Object&>(obj), field);
}

const TypeInfo* TypeInfo::Find(std::string_view name) {
    const Registry& reg = registry();
    auto it = reg.byName.find(name);
    return it == reg.byName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeInfo::All() {
    std::vector<const TypeInfo*> all;
    for (const auto& t : registry().types) {
        all.push_back(t.get());
    }
    return all;
}

const TypeInfo& Object::StaticType() {
    // The local static registers the type once, on the first call. Its null base is what ends the
    // walks up the bases.
    static TypeInfo& info = []() -> TypeInfo& {
        return RegisterTypeInfo(std::make_unique<TypeInfo>("Object", nullptr, "engine.Object"));
    }();
    return info;
}

// ---------------------------------------------------------------------------------------------

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "none";
    case ArgKind::Bool:
        return "bool";
    case ArgKind::Int:
        return "int";
    case ArgKind::Float:
        return "float";
    case ArgKind::Text:
        return "text";
    case ArgKind::Object:
        return "object";
    }
    return "?";
}

ArgKind KindOf(const MessageArg& arg) {
    // The cases follow the order of the alternatives in MessageArg, so a change of that order has
    // to be repeated here. Index 0 falls to the default and means no argument.
    switch (arg.index()) {
    case 1:
        return ArgKind::Bool;
    case 2:
        return ArgKind::Int;
    case 3:
        return ArgKind::Float;
    case 4:
        return ArgKind::Text;
    case 5:
        return ArgKind::Object;
    default:
        return ArgKind::None;
    }
}

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool:
        return "bool";
    case FieldKind::Int:
        return "int";
    case FieldKind::Float:
        return "float";
    case FieldKind::Double:
        return "double";
    case FieldKind::Text:
        return "text";
    case FieldKind::Enum:
        return "enum";
    case FieldKind::Vector2:
        return "Vector2";
    case FieldKind::Vector3:
        return "Vector3";
    case FieldKind::Vector4:
        return "Vector4";
    case FieldKind::Quaternion:
        return "Quaternion";
    case FieldKind::Color:
        return "Color";
    case FieldKind::Reference:
        return "reference";
    case FieldKind::List:
        return "list";
    case FieldKind::Record:
        return "record";
    case FieldKind::Raw:
        return "json";
    }
    return "?";
}

// Gives the name of the object's actual type, and accepts null so that messages can be built
// without a check first.
std::string TypeNameOf(const Object* obj) {
    return obj ? obj->GetType().name() : std::string("nothing");
}

// ---------------------------------------------------------------------------------------------

namespace detail {

// Builds a dotted name from the C++ scope: engine::physics::Hit with the name "Hit" gives
// "engine.physics.Hit". Types outside engine, and names that can't be demangled, give an empty
// string.
std::string EngineQualifiedName(const std::type_info& type, const std::string& name) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, so it has to be released with free, not delete.
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !demangled) {
        return {};
    }
    const std::string_view full = demangled.get();
    constexpr std::string_view kEngine = "engine::";
    if (!full.starts_with(kEngine)) {
        return {};
    }
    std::string qualified;
    const std::string suffix = "::" + name;
    // When the type is registered under a name other than its C++ one, the suffix doesn't match
    // and the scope falls back to plain "engine".
    const std::string_view scope = full.ends_with(suffix)
                                       ? full.substr(0, full.size() - suffix.size())
                                       : full.substr(0, kEngine.size() - 2);
    for (std::size_t i = 0; i < scope.size(); ++i) {
        if (scope.compare(i, 2, "::") == 0) {
            qualified += '.';
            ++i;
        } else {
            qualified += scope[i];
        }
    }
    return qualified + "." + name;
}

// Reads the text between the braces of an enum and numbers the entries as C++ does: "A, B = 4, C"
// gives A 0, B 4, C 5. An explicit value has to be an integer literal, since std::stoll throws
// when it finds no number.
std::vector<EnumEntry> ParseEnumEntries(std::string_view declaration) {
    std::vector<EnumEntry> entries;
    long long next = 0;
    std::size_t pos = 0;
    while (pos <= declaration.size()) {
        std::size_t comma = declaration.find(',', pos);
        if (comma == std::string_view::npos) {
            comma = declaration.size();
        }
        std::string_view item = declaration.substr(pos, comma - pos);
        pos = comma + 1;
        const std::size_t eq = item.find('=');
        std::string_view namePart = item.substr(0, eq);
        auto trim = [](std::string_view s) {
            while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
                s.remove_prefix(1);
            }
            while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
                s.remove_suffix(1);
            }
            return s;
        };
        namePart = trim(namePart);
        // A trailing comma leaves an empty last item, which must not use up a value.
        if (namePart.empty()) {
            continue;
        }
        if (eq != std::string_view::npos) {
            const std::string valueText(trim(item.substr(eq + 1)));
            // Base 0 takes the base from the prefix, so 0x10 is read as 16.
            next = std::stoll(valueText, nullptr, 0);
        }
        entries.push_back({next, std::string(namePart)});
        ++next;
    }
    return entries;
}

bool ReadFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount,
                std::size_t& count, std::string& error) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        error = "expected " + std::to_string(minCount) +
                (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers, got " +
                JsonExcerpt(j);
        return false;
    }
    // All items are checked before the first is stored, so a bad list leaves out as it was. On
    // success only the items present are written, and defaults the caller put in the rest remain;
    // out needs room for maxCount values.
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            error = "expected numbers, got " + JsonExcerpt(j);
            return false;
        }
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        out[i] = static_cast<float>(j[i].get<double>());
    }
    count = j.size();
    return true;
}

Json WriteFloats(const float* values, std::size_t count) {
    Json out = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(values[i]);
    }
    return out;
}

} // namespace detail

bool FieldCodec<bool>::Read(const Json& j, bool& v, RefReader&, std::string& error) {
    if (j.is_boolean()) {
        v = j.get<bool>();
        return true;
    }
    // The integers 0 and 1 are accepted as well; 2 and 1.0 are not.
    if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) {
        v = j.get<long long>() == 1;
        return true;
    }
    error = "expected true or false, got " + JsonExcerpt(j);
    return false;
}

bool FieldCodec<std::string>::Read(const Json& j, std::string& v, RefReader&, std::string& error) {
    if (j.is_string()) {
        v = j.get<std::string>();
        return true;
    }
    error = "expected text, got " + JsonExcerpt(j);
    return false;
}

Json FieldCodec<Vector2>::Write(const Vector2& v, RefWriter&) {
    const float f[] = {v.x, v.y};
    return detail::WriteFloats(f, 2);
}
bool FieldCodec<Vector2>::Read(const Json& j, Vector2& v, RefReader&, std::string& error) {
    float f[2];
    std::size_t n = 0;
    if (!detail::ReadFloats(j, f, 2, 2, n, error)) {
        return false;
    }
    v = Vector2(f[0], f[1]);
    return true;
}

Json FieldCodec<Vector3>::Write(const Vector3& v, RefWriter&) {
    const float f[] = {v.x, v.y, v.z};
    return detail::WriteFloats(f, 3);
}
bool FieldCodec<Vector3>::Read(const Json& j, Vector3& v, RefReader&, std::string& error) {
    float f[3];
    std::size_t n = 0;
    if (!detail::ReadFloats(j, f, 3, 3, n, error)) {
        return false;
    }
    v = Vector3(f[0], f[1], f[2]);
    return true;
}

Json FieldCodec<Vector4>::Write(const Vector4& v, RefWriter&) {
    const float f[] = {v.x, v.y, v.z, v.w};
    return detail::WriteFloats(f, 4);
}
bool FieldCodec<Vector4>::Read(const Json& j, Vector4& v, RefReader&, std::string& error) {
    float f[4];
    std::size_t n = 0;
    if (!detail::ReadFloats(j, f, 4, 4, n, error)) {
        return false;
    }
    v = Vector4(f[0], f[1], f[2], f[3]);
    return true;
}

Json FieldCodec<Quaternion>::Write(const Quaternion& v, RefWriter&) {
    const float f[] = {v.x, v.y, v.z, v.w};
    return detail::WriteFloats(f, 4);
}
bool FieldCodec<Quaternion>::Read(const Json& j, Quaternion& v, RefReader&, std::string& error) {
    float f[4];
    std::size_t n = 0;
    if (!detail::ReadFloats(j, f, 3, 4, n, error)) {
        return false;
    }
    // Three numbers are Euler angles, as people write them in scene files; four are the components
    // x, y, z, w, as Write gives them. So [0, 90, 0] is a quarter turn about y.
    v = n == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion(f[0], f[1], f[2], f[3]);
    return true;
}

Json FieldCodec<Color>::Write(const Color& v, RefWriter&) {
    const float f[] = {v.r, v.g, v.b, v.a};
    return detail::WriteFloats(f, 4);
}
bool FieldCodec<Color>::Read(const Json& j, Color& v, RefReader&, std::string& error) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.size() == 7 || s.size() == 9) {
            // Every character is checked first because std::stoi would throw on a pair with no hex
            // digits and would quietly accept half of a pair like "1g".
            if (s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
                    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                })) {
                auto byte = [&](std::size_t at) {
                    return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
                };
                // "#FF8000" gives red 255 / 255 = 1, green 128 / 255, about 0.502, and blue 0.
                // Without a fourth pair the colour is opaque.
                v = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
                return true;
            }
        }
        error = "expected a colour like \"#RRGGBB\", got " + JsonExcerpt(j);
        return false;
    }
    // Alpha starts at 1, so a list of three numbers gives an opaque colour too.
    float f[4] = {0, 0, 0, 1};
    std::size_t n = 0;
    if (!detail::ReadFloats(j, f, 3, 4, n, error)) {
        return false;
    }
    v = Color(f[0], f[1], f[2], f[3]);
    return true;
}

Json WriteRecord(const std::vector<FieldInfo>& fields, const void* self, RefWriter& writer) {
    Json out = Json::object();
    for (const FieldInfo& field : fields) {
        out[field.name] = field.Get(self, writer);
    }
    return out;
}

Json detail::CloneRefs::Write(const Object* target) {
    // The address itself serves as the reference, for Read to look up in the clone map. Such JSON
    // has a meaning only within this process and while the original exists.
    return Json{{"object", reinterpret_cast<std::uintptr_t>(target)}};
}

Object* detail::CloneRefs::Read(const Json& value, std::string& error) {
    Object* target = nullptr;
    if (!value.is_object() || !value.contains("object") ||
        !clones_.Map(reinterpret_cast<Object*>(value["object"].get<std::uintptr_t>()), target)) {
        error = "a reference within the original was not cloned";
        return nullptr;
    }
    return target;
}

bool CopyRecord(const std::vector<FieldInfo>& fields, void* to, const void* from,
                const CloneMap& clones) {
    bool ok = true;
    for (const FieldInfo& field : fields) {
        // The copy stands before && ok so that it runs even after an earlier failure; the other
        // way round, one bad field would stop the rest from being copied.
        ok = field.copy(to, from, clones) && ok;
    }
    return ok;
}

// Goes through the keys of the JSON, so fields it doesn't mention keep their values. A bad key
// doesn't stop the others; the messages are joined, as in: no field "x"; name: expected text, got
// 5. They are added to whatever error already holds.
bool ReadRecord(const std::vector<FieldInfo>& fields, void* self, const Json& j, RefReader& reader,
                std::string& error) {
    if (!j.is_object()) {
        error = "expected an object, got " + JsonExcerpt(j);
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const FieldInfo& f) { return f.name == it.key(); });
        std::string fieldError;
        if (field == fields.end()) {
            fieldError = "no field \"" + it.key() + "\"";
        } else if (!field->Set(self, it.value(), reader, fieldError)) {
            fieldError = it.key() + ": " + fieldError;
        } else {
            continue;
        }
        error += (error.empty() ? "" : "; ") + fieldError;
        ok = false;
    }
    return ok;
}

OrderedJson JsonFloat(float value) {
    // JSON has no numbers for these values, so they are written as text.
    if (!std::isfinite(value)) { // as FieldCodec<float>::Write gives them
        return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    }
    char text[32];
    const std::to_chars_result shortest = std::to_chars(text, text + sizeof text, value);
    double number = value;
    if (shortest.ec == std::errc()) {
        double parsed = 0;
        // Widening 0.1f directly would print as 0.10000000149011612; parsing its shortest text
        // gives a double that prints as 0.1. If either conversion fails, the widened value is
        // used.
        const std::from_chars_result read = std::from_chars(text, shortest.ptr, parsed);
        // The decimal is exact for the float; its double could still fall on a rounding edge.
        if (read.ec == std::errc() && static_cast<float>(parsed) == value) {
            number = parsed;
        }
    }
    return number;
}

// Same walk as WriteRecord, but the keys stay in the order of fields, which keeps written text in
// declaration order.
OrderedJson WriteRecordOrdered(const std::vector<FieldInfo>& fields, const void* self,
                               RefWriter& writer) {
    OrderedJson out = OrderedJson::object();
    for (const FieldInfo& field : fields) {
        out[field.name] = field.getOrdered(self, writer);
    }
    return out;
}

std::string WriteJsonText(const OrderedJson& value, int indent) {
    // Invalid UTF-8 is replaced by the Unicode replacement character instead of throwing, so one
    // bad string can't stop a save. Other non-ASCII text is written unescaped.
    return value.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

Json NoRefs::Write(const Object*) {
    return nullptr;
}

// Refuses whatever value it is given; the error text is what sets this apart from a reference that
// is simply null.
Object* NoRefs::Read(const Json& value, std::string& error) {
    error = "references are not allowed here: " + JsonExcerpt(value);
    return nullptr;
}

} // namespace engine
