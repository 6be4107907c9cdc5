#pragma once
// Field values as JSON: how each kind of reflected field is written and read. Scene files,
// clones, the state dump and the content mirrors all go through these codecs.

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

// JSON whose objects keep their keys in the order they were added: the form of the ordered
// writer below, for files whose keys follow the declaration order of their records.
using OrderedJson = nlohmann::ordered_json;

enum class FieldKind {
    Bool,
    Int,
    Float,
    Double,
    Text,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Reference,
    List,
    Record,
    Raw
};

const char* FieldKindName(FieldKind kind);

// Writes a reference to another object: by file id, template name, asset path or instance.
class RefWriter {
public:
    virtual ~RefWriter() = default;
    virtual Json Write(const Object* target) = 0;
};

// Resolves a written reference; sets error and returns nullptr when it cannot.
class RefReader {
public:
    virtual ~RefReader() = default;
    virtual Object* Read(const Json& value, std::string& error) = 0;
};

// The objects of a tree being cloned, each with its clone (nullptr: the clone could not be
// made). A reference to an object of the tree is copied as a reference to its clone; any other
// reference is copied as it stands.
class CloneMap {
public:
    void Add(const Object* original, Object* clone) { clones_[original] = clone; }
    // Where a copied reference to `original` points; false when original is part of the tree
    // but has no clone.
    bool Map(Object* original, Object*& target) const {
        auto it = clones_.find(original);
        target = it == clones_.end() ? original : it->second;
        return it == clones_.end() || it->second != nullptr;
    }

private:
    std::unordered_map<const Object*, Object*> clones_;
};

// ---------------------------------------------------------------------------------------------
// Enumerations: declare with TESSERA_ENUM next to the enum (in its namespace) so that fields of
// that type are written by name.

struct EnumEntry {
    long long value;
    std::string name;
};

namespace detail {
// Parses "A, B = 5, C" into entries numbered like the compiler does.
std::vector<EnumEntry> ParseEnumEntries(std::string_view declaration);
} // namespace detail

template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E e) {
    { TesseraEnumEntries(e) } -> std::convertible_to<std::span<const EnumEntry>>;
};

// Declares an enum class and the names its values are written with.
#define TESSERA_ENUM(Name, Underlying, ...)                                                        \
    enum class Name : Underlying { __VA_ARGS__ };                                                  \
    inline std::span<const ::engine::EnumEntry> TesseraEnumEntries(Name) {                         \
        static const std::vector<::engine::EnumEntry> entries =                                    \
            ::engine::detail::ParseEnumEntries(#__VA_ARGS__);                                      \
        return entries;                                                                            \
    }

template <ReflectedEnum E>
std::span<const EnumEntry> EnumEntries() {
    return TesseraEnumEntries(E{});
}

// The name of an enum value, or its number as text when it has no name.
template <ReflectedEnum E>
std::string EnumName(E value) {
    for (const EnumEntry& entry : EnumEntries<E>()) {
        if (entry.value == static_cast<long long>(value)) {
            return entry.name;
        }
    }
    return std::to_string(static_cast<long long>(value));
}

template <ReflectedEnum E>
bool EnumParse(std::string_view name, E& out) {
    for (const EnumEntry& entry : EnumEntries<E>()) {
        if (entry.name == name) {
            out = static_cast<E>(entry.value);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Records: plain structs with `static void Reflect(engine::TypeBuilder<S>&)`.

template <class T>
class TypeBuilder;
struct FieldInfo;

template <class S>
concept ReflectedRecord =
    std::is_class_v<S> && !std::is_base_of_v<Object, S> && requires(TypeBuilder<S> & b) {
    {S::Reflect(b)};
};

namespace detail {
template <ReflectedRecord S>
void BuildRecordFields(std::vector<FieldInfo>& fields);
} // namespace detail

template <ReflectedRecord S>
const std::vector<FieldInfo>& RecordFields();

// ---------------------------------------------------------------------------------------------
// Codecs. Read returns false and sets error when the value does not fit; the field then keeps
// what it had (records and lists keep what did fit).

template <class T>
struct FieldCodec;

template <class T>
concept HasCodec = requires {
    FieldCodec<T>::kind;
};

template <>
struct FieldCodec<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static std::string TypeName() { return "bool"; }
    static Json Write(const bool& v, RefWriter&) { return v; }
    static bool Read(const Json& j, bool& v, RefReader&, std::string& error);
};

template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) struct FieldCodec<I> {
    static constexpr FieldKind kind = FieldKind::Int;
    static std::string TypeName() { return "int"; }
    static Json Write(const I& v, RefWriter&) { return v; }
    static bool Read(const Json& j, I& v, RefReader&, std::string& error) {
        long long whole = 0;
        if (j.is_number_unsigned() &&
            j.get<unsigned long long>() >
                static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
            error = "number out of range: " + JsonExcerpt(j);
            return false;
        }
        if (j.is_number_integer()) {
            whole = j.get<long long>();
        } else if (j.is_number_float()) {
            // The range test comes first: casting a double beyond long long is undefined.
            const double d = j.get<double>();
            if (!(d >= -9.2e18 && d <= 9.2e18) ||
                d != static_cast<double>(static_cast<long long>(d))) {
                error = "expected a whole number in range, got " + JsonExcerpt(j);
                return false;
            }
            whole = static_cast<long long>(d);
        } else {
            error = "expected a whole number, got " + JsonExcerpt(j);
            return false;
        }
        if (whole < static_cast<long long>(std::numeric_limits<I>::min()) ||
            (whole > 0 && static_cast<unsigned long long>(whole) >
                              static_cast<unsigned long long>(std::numeric_limits<I>::max()))) {
            error = "number out of range: " + JsonExcerpt(j);
            return false;
        }
        v = static_cast<I>(whole);
        return true;
    }
};

template <class F>
requires std::is_floating_point_v<F>
struct FieldCodec<F> {
    static constexpr FieldKind kind =
        std::is_same_v<F, float> ? FieldKind::Float : FieldKind::Double;
    static std::string TypeName() { return std::is_same_v<F, float> ? "float" : "double"; }
    static Json Write(const F& v, RefWriter&) {
        if (v != v || v - v != v - v) { // NaN or infinite: JSON has no such number
            return v != v ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
        }
        return v;
    }
    static bool Read(const Json& j, F& v, RefReader&, std::string& error) {
        if (j.is_number()) {
            v = static_cast<F>(j.get<double>());
            return true;
        }
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            if (s == "NaN" || s == "Infinity" || s == "-Infinity") {
                v = s == "NaN" ? std::numeric_limits<F>::quiet_NaN()
                               : (s[0] == '-' ? -std::numeric_limits<F>::infinity()
                                              : std::numeric_limits<F>::infinity());
                return true;
            }
        }
        error = "expected a number, got " + JsonExcerpt(j);
        return false;
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr FieldKind kind = FieldKind::Text;
    static std::string TypeName() { return "string"; }
    static Json Write(const std::string& v, RefWriter&) { return v; }
    static bool Read(const Json& j, std::string& v, RefReader&, std::string& error);
};

template <ReflectedEnum E>
struct FieldCodec<E> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static std::string TypeName() { return "enum"; }
    static Json Write(const E& v, RefWriter&) { return EnumName(v); }
    static bool Read(const Json& j, E& v, RefReader&, std::string& error) {
        if (j.is_string() && EnumParse(j.get_ref<const std::string&>(), v)) {
            return true;
        }
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<long long>());
            return true;
        }
        error = "not a value of this enumeration: " + JsonExcerpt(j);
        return false;
    }
};

namespace detail {
bool ReadFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount,
                std::size_t& count, std::string& error);
Json WriteFloats(const float* values, std::size_t count);
} // namespace detail

template <>
struct FieldCodec<Vector2> {
    static constexpr FieldKind kind = FieldKind::Vector2;
    static std::string TypeName() { return "Vector2"; }
    static Json Write(const Vector2& v, RefWriter&);
    static bool Read(const Json& j, Vector2& v, RefReader&, std::string& error);
};
template <>
struct FieldCodec<Vector3> {
    static constexpr FieldKind kind = FieldKind::Vector3;
    static std::string TypeName() { return "Vector3"; }
    static Json Write(const Vector3& v, RefWriter&);
    static bool Read(const Json& j, Vector3& v, RefReader&, std::string& error);
};
template <>
struct FieldCodec<Vector4> {
    static constexpr FieldKind kind = FieldKind::Vector4;
    static std::string TypeName() { return "Vector4"; }
    static Json Write(const Vector4& v, RefWriter&);
    static bool Read(const Json& j, Vector4& v, RefReader&, std::string& error);
};
// Written as x, y, z, w; read from those four or from three Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static constexpr FieldKind kind = FieldKind::Quaternion;
    static std::string TypeName() { return "Quaternion"; }
    static Json Write(const Quaternion& v, RefWriter&);
    static bool Read(const Json& j, Quaternion& v, RefReader&, std::string& error);
};
// Written as r, g, b, a; read from three or four numbers or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static std::string TypeName() { return "Color"; }
    static Json Write(const Color& v, RefWriter&);
    static bool Read(const Json& j, Color& v, RefReader&, std::string& error);
};

template <>
struct FieldCodec<Json> {
    static constexpr FieldKind kind = FieldKind::Raw;
    static std::string TypeName() { return "json"; }
    static Json Write(const Json& v, RefWriter&) { return v; }
    static bool Read(const Json& j, Json& v, RefReader&, std::string&) {
        v = j;
        return true;
    }
};

std::string TypeNameOf(const Object* obj);

template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::Reference;
    static std::string TypeName() { return "Ref<" + T::StaticTypeName() + ">"; }
    static Json Write(const Ref<T>& v, RefWriter& writer) {
        return v ? writer.Write(v.get()) : Json(nullptr);
    }
    static bool Read(const Json& j, Ref<T>& v, RefReader& reader, std::string& error) {
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        Object* target = reader.Read(j, error);
        if (!target) {
            return false;
        }
        T* typed = dynamic_cast<T*>(target);
        if (!typed) {
            error = "reference " + JsonExcerpt(j) + " is a " + TypeNameOf(target) + ", not a " +
                    T::StaticTypeName();
            return false;
        }
        v = typed;
        return true;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr FieldKind kind = FieldKind::List;
    static std::string TypeName() { return "List<" + FieldCodec<T>::TypeName() + ">"; }
    static Json Write(const std::vector<T>& v, RefWriter& writer) {
        Json out = Json::array();
        for (const T& item : v) {
            out.push_back(FieldCodec<T>::Write(item, writer));
        }
        return out;
    }
    static bool Read(const Json& j, std::vector<T>& v, RefReader& reader, std::string& error) {
        if (!j.is_array()) {
            error = "expected a list, got " + JsonExcerpt(j);
            return false;
        }
        std::vector<T> items(j.size());
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string itemError;
            if (!FieldCodec<T>::Read(j[i], items[i], reader, itemError)) {
                error += (error.empty() ? "" : "; ") + ("[" + std::to_string(i) + "] " + itemError);
                ok = false;
            }
        }
        v = std::move(items);
        return ok;
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static constexpr FieldKind kind = FieldKind::List;
    static std::string TypeName() {
        return FieldCodec<T>::TypeName() + "[" + std::to_string(N) + "]";
    }
    static Json Write(const std::array<T, N>& v, RefWriter& writer) {
        Json out = Json::array();
        for (const T& item : v) {
            out.push_back(FieldCodec<T>::Write(item, writer));
        }
        return out;
    }
    static bool Read(const Json& j, std::array<T, N>& v, RefReader& reader, std::string& error) {
        if (!j.is_array()) {
            error = "expected a list, got " + JsonExcerpt(j);
            return false;
        }
        bool ok = j.size() <= N;
        if (!ok) {
            error = "list longer than " + std::to_string(N);
        }
        for (std::size_t i = 0; i < j.size() && i < N; ++i) {
            std::string itemError;
            if (!FieldCodec<T>::Read(j[i], v[i], reader, itemError)) {
                error += (error.empty() ? "" : "; ") + ("[" + std::to_string(i) + "] " + itemError);
                ok = false;
            }
        }
        return ok;
    }
};

// An optional value: written as null when absent; null reads back as absent.
template <class T>
struct FieldCodec<std::optional<T>> {
    static constexpr FieldKind kind = FieldCodec<T>::kind;
    static std::string TypeName() { return FieldCodec<T>::TypeName() + "?"; }
    static Json Write(const std::optional<T>& v, RefWriter& writer) {
        return v ? FieldCodec<T>::Write(*v, writer) : Json(nullptr);
    }
    static bool Read(const Json& j, std::optional<T>& v, RefReader& reader, std::string& error) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        T value = v ? *v : T{};
        if (!FieldCodec<T>::Read(j, value, reader, error)) {
            return false;
        }
        v = std::move(value);
        return true;
    }
};

// A reflected field: its name, kind, and how to read and write it on an instance of the type
// that declared it (`self` points at that type: an Object subclass or a record).
struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::string typeName;
    std::function<Json(const void* self, RefWriter& writer)> get;
    std::function<bool(void* self, const Json& value, RefReader& reader, std::string& error)> set;
    // The value in the ordered form (see WriteOrdered below).
    std::function<OrderedJson(const void* self, RefWriter& writer)> getOrdered;
    // The member itself on `self`, and its C++ type, for typed access by name.
    std::function<void*(void* self)> address;
    std::type_index type = typeid(void);
    // Declared with NonPublicField: private or protected in its class.
    bool nonPublic = false;
    // Copies the value from `from` to `self` (both of the declaring type), the way writing it
    // and reading it back would; false, keeping what self had, when a reference of the tree
    // has no clone.
    std::function<bool(void* self, const void* from, const CloneMap& clones)> copy;

    Json Get(const void* self, RefWriter& writer) const { return get(self, writer); }
    bool Set(void* self, const Json& value, RefReader& reader, std::string& error) const {
        return set(self, value, reader, error);
    }
};

Json WriteRecord(const std::vector<FieldInfo>& fields, const void* self, RefWriter& writer);
bool ReadRecord(const std::vector<FieldInfo>& fields, void* self, const Json& j, RefReader& reader,
                std::string& error);

// ---------------------------------------------------------------------------------------------
// The ordered form: the values Write gives, but records keep their fields in declaration
// order, floats are the shortest decimal that reads back as the very same float (0.1f as 0.1,
// not 0.10000000149011612) and enumerations are their numbers. Written with WriteJsonText, it
// is deterministic and lossless: reading it with the codecs above and writing it again gives
// the same text. A codec may give its own form with a static WriteOrdered(value, writer).

// A float as a JSON number in its shortest exact form; NaN and the infinities as Write gives them.
OrderedJson JsonFloat(float value);
OrderedJson WriteRecordOrdered(const std::vector<FieldInfo>& fields, const void* self,
                               RefWriter& writer);
// The text of an ordered value: keys in their order, UTF-8 kept as it is (invalid bytes become
// U+FFFD), `indent` spaces per level or one line for -1. Never throws.
std::string WriteJsonText(const OrderedJson& value, int indent = 2);

namespace detail {
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};
template <class T, std::size_t N>
struct IsList<std::array<T, N>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
} // namespace detail

template <class T>
OrderedJson WriteOrdered(const T& v, RefWriter& writer) {
    if constexpr (requires { FieldCodec<T>::WriteOrdered(v, writer); }) {
        return FieldCodec<T>::WriteOrdered(v, writer);
    } else if constexpr (detail::IsOptional<T>::value) {
        return v ? WriteOrdered(*v, writer) : OrderedJson(nullptr);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<long long>(v);
    } else if constexpr (std::is_same_v<T, float>) {
        return JsonFloat(v);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return OrderedJson::array({JsonFloat(v.x), JsonFloat(v.y)});
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return OrderedJson::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z)});
    } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
        return OrderedJson::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z), JsonFloat(v.w)});
    } else if constexpr (std::is_same_v<T, Color>) {
        return OrderedJson::array({JsonFloat(v.r), JsonFloat(v.g), JsonFloat(v.b), JsonFloat(v.a)});
    } else if constexpr (detail::IsList<T>::value) {
        OrderedJson out = OrderedJson::array();
        for (const auto& item : v) {
            out.push_back(WriteOrdered(item, writer));
        }
        return out;
    } else if constexpr (ReflectedRecord<T>) {
        return WriteRecordOrdered(RecordFields<T>(), &v, writer);
    } else {
        return OrderedJson(FieldCodec<T>::Write(v, writer));
    }
}

template <ReflectedRecord S>
struct FieldCodec<S> {
    static constexpr FieldKind kind = FieldKind::Record;
    static std::string TypeName() { return "record"; }
    static Json Write(const S& v, RefWriter& writer) {
        return WriteRecord(RecordFields<S>(), &v, writer);
    }
    static bool Read(const Json& j, S& v, RefReader& reader, std::string& error) {
        return ReadRecord(RecordFields<S>(), &v, j, reader, error);
    }
};

// ---------------------------------------------------------------------------------------------
// Copies for clones: the value that writing `from` and reading it back into `to` would give,
// without the JSON between. A codec with references or listeners of its own gives a static
// Copy(to, from, clones); values without references are assigned.

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
inline constexpr bool kPlainValue =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
    std::is_same_v<T, Quaternion> || std::is_same_v<T, Color> || std::is_same_v<T, Json>;
} // namespace detail

namespace detail {
// References written as the objects themselves, read back as their clones: for values that
// are copied through their codec.
class CloneRefs : public RefWriter, public RefReader {
public:
    explicit CloneRefs(const CloneMap& clones) : clones_(clones) {}
    Json Write(const Object* target) override;
    Object* Read(const Json& value, std::string& error) override;

private:
    const CloneMap& clones_;
};
} // namespace detail

bool CopyRecord(const std::vector<FieldInfo>& fields, void* to, const void* from,
                const CloneMap& clones);

template <class T>
bool CopyValue(T& to, const T& from, const CloneMap& clones) {
    if constexpr (requires { FieldCodec<T>::Copy(to, from, clones); }) {
        return FieldCodec<T>::Copy(to, from, clones);
    } else if constexpr (detail::kPlainValue<T>) {
        to = from;
        return true;
    } else if constexpr (detail::IsRef<T>::value) {
        if (!from) {
            to = nullptr;
            return true;
        }
        Object* target = nullptr;
        if (!clones.Map(from.get(), target)) {
            return false;
        }
        to = static_cast<typename detail::IsRef<T>::Target*>(target);
        return true;
    } else if constexpr (detail::IsVector<T>::value) {
        if constexpr (detail::kPlainValue<typename T::value_type>) {
            to = from;
            return true;
        } else {
            T items(from.size());
            bool ok = true;
            for (std::size_t i = 0; i < from.size(); ++i) {
                ok = CopyValue(items[i], from[i], clones) && ok;
            }
            to = std::move(items);
            return ok;
        }
    } else if constexpr (detail::IsList<T>::value) { // std::array
        bool ok = true;
        for (std::size_t i = 0; i < from.size(); ++i) {
            ok = CopyValue(to[i], from[i], clones) && ok;
        }
        return ok;
    } else if constexpr (detail::IsOptional<T>::value) {
        if (!from) {
            to.reset();
            return true;
        }
        typename T::value_type value = to ? *to : typename T::value_type{};
        if (!CopyValue(value, *from, clones)) {
            return false;
        }
        to = std::move(value);
        return true;
    } else if constexpr (ReflectedRecord<T>) {
        return CopyRecord(RecordFields<T>(), &to, &from, clones);
    } else {
        // A codec of its own with no Copy: written and read back, references mapped on the way.
        detail::CloneRefs refs(clones);
        std::string error;
        return FieldCodec<T>::Read(FieldCodec<T>::Write(from, refs), to, refs, error);
    }
}

// A RefWriter and RefReader for values without references (plain records, tests).
class NoRefs : public RefWriter, public RefReader {
public:
    Json Write(const Object* target) override;
    Object* Read(const Json& value, std::string& error) override;
};

} // namespace engine
