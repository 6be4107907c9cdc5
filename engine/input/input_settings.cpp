/*
 * Reads the JSON list of named axes and buttons into InputAxisSettings and tolerates mistakes
 * along the way. Only text that does not parse, or a root without an "axes" list, fails as a
 * whole. Each entry then starts from the struct's defaults, takes the defaults of its type and
 * last the fields the file gives. A bad field is reported and keeps its default, while an entry
 * without a usable name or type is left out.
 */
#include "engine/input/input_settings.h"

#include "engine/base/text.h"
#include "engine/core/json.h"

namespace engine {

namespace {

// Key axes keep the initial values from InputAxisSettings. The other types replace them, since a
// gravity and sensitivity of 1000 are meant for keys that respond at once.
void ApplyTypeDefaults(InputAxisSettings& axis) {
    switch (axis.type) {
    case InputAxisType::KeyOrMouseButton:
        break;
    case InputAxisType::MouseMovement:
        axis.gravity = 0;
        axis.dead = 0;
        axis.sensitivity = 0.1f;
        break;
    case InputAxisType::Virtual:
        axis.gravity = 0;
        axis.dead = 0;
        axis.sensitivity = 0;
        break;
    }
}

// Matches exactly, so "Keys" is unknown; the same goes for ParseMouseAxis.
std::optional<InputAxisType> ParseType(const std::string& text) {
    if (text == "keys") {
        return InputAxisType::KeyOrMouseButton;
    }
    if (text == "mouse") {
        return InputAxisType::MouseMovement;
    }
    if (text == "virtual") {
        return InputAxisType::Virtual;
    }
    return std::nullopt;
}

std::optional<MouseAxis> ParseMouseAxis(const std::string& text) {
    if (text == "x") {
        return MouseAxis::X;
    }
    if (text == "y") {
        return MouseAxis::Y;
    }
    if (text == "wheel") {
        return MouseAxis::Wheel;
    }
    return std::nullopt;
}

// Reads one entry; fills problems for what it had to leave out. False when the entry is unusable.
bool ParseEntry(const nlohmann::json& entry, InputAxisSettings& axis, std::string& problem) {
    if (!entry.is_object()) {
        problem = "is not an object";
        return false;
    }
    auto name = entry.find("name");
    if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) {
        problem = "has no \"name\"";
        return false;
    }
    // Stored before the type is checked, so that the message about a bad type can name the entry.
    axis.name = name->get<std::string>();
    // Looked up ahead of the field loop because the defaults depend on it, wherever "type" stands
    // in the entry. Without the field the entry stays a key axis.
    if (auto type = entry.find("type"); type != entry.end()) {
        const auto parsed = type->is_string() ? ParseType(type->get<std::string>()) : std::nullopt;
        if (!parsed) {
            problem = "has an unknown \"type\" " + JsonExcerpt(*type) + " (keys, mouse or virtual)";
            return false;
        }
        axis.type = *parsed;
    }
    // Must run before the field loop, or it would overwrite values from the file. For a mouse
    // entry with "sensitivity": 0.5, this sets 0.1 and the loop then sets 0.5.
    ApplyTypeDefaults(axis);

    std::vector<std::string> issues;
    for (const auto& [field, value] : entry.items()) {
        // The first two are already handled, and "description" is accepted as a note with no
        // effect.
        if (field == "name" || field == "type" || field == "description") {
            continue;
        }
        // At most one of key, number and flag is non-null for a given field name, and it points at
        // the member to fill. If all three are null, the field is either "axis" or unknown. A new
        // setting of one of these kinds only needs another name in its chain.
        KeyCode* key = field == "positive"      ? &axis.positive
                       : field == "negative"    ? &axis.negative
                       : field == "altPositive" ? &axis.altPositive
                       : field == "altNegative" ? &axis.altNegative
                                                : nullptr;
        float* number = field == "gravity"       ? &axis.gravity
                        : field == "dead"        ? &axis.dead
                        : field == "sensitivity" ? &axis.sensitivity
                                                 : nullptr;
        bool* flag = field == "snap" ? &axis.snap : field == "invert" ? &axis.invert : nullptr;
        if (key) {
            const auto code =
                value.is_string() ? KeyCodeFromName(value.get<std::string>()) : std::nullopt;
            if (!code) {
                issues.push_back("\"" + field + "\" names no key: " + JsonExcerpt(value));
            } else {
                *key = *code;
            }
        } else if (number) {
            // The is_number test guards the get, which throws on other types. Negative values are
            // refused for all three numbers; reversing an axis is done with "invert".
            if (!value.is_number() || value.get<float>() < 0) {
                issues.push_back("\"" + field + "\" is not a number >= 0: " + JsonExcerpt(value));
            } else {
                *number = value.get<float>();
            }
        } else if (flag) {
            if (!value.is_boolean()) {
                issues.push_back("\"" + field + "\" is not true or false: " + JsonExcerpt(value));
            } else {
                *flag = value.get<bool>();
            }
        } else if (field == "axis") {
            const auto parsed =
                value.is_string() ? ParseMouseAxis(value.get<std::string>()) : std::nullopt;
            if (!parsed) {
                issues.push_back("\"axis\" is not x, y or wheel: " + JsonExcerpt(value));
            } else {
                axis.mouseAxis = *parsed;
            }
        } else {
            issues.push_back("has an unknown field \"" + field + "\"");
        }
    }
    // Several issues share one message, joined by "; ". True together with a non-empty problem
    // means the entry is used without its bad fields.
    problem = Join("; ", issues);
    return true;
}

} // namespace

std::optional<InputSettingsParse>
ParseInputSettings(std::string_view json, std::string_view sourceName, std::string& error) {
    std::string why;
    const std::optional<Json> parsed = ParseJson(json, why);
    if (!parsed) {
        error = std::string(sourceName) + ": " + why;
        return std::nullopt;
    }
    const Json& root = *parsed;
    // The order matters: the root must be an object holding the key before operator[] may be used
    // on it.
    if (!root.is_object() || !root.contains("axes") || !root["axes"].is_array()) {
        error = std::string(sourceName) + ": expected an object with an \"axes\" list";
        return std::nullopt;
    }
    InputSettingsParse result;
    int index = 0;
    for (const nlohmann::json& entry : root["axes"]) {
        InputAxisSettings axis;
        std::string problem;
        const bool usable = ParseEntry(entry, axis, problem);
        if (!problem.empty()) {
            // The label is empty when the entry failed before its name was read. Otherwise a
            // message starts like: axis 2 "Jump", followed by the problem.
            const std::string label = axis.name.empty() ? "" : " \"" + axis.name + "\"";
            result.problems.push_back(std::string(sourceName) + ": axis " + std::to_string(index) +
                                      label + " " + problem + (usable ? "" : "; entry skipped"));
        }
        if (usable) {
            result.axes.push_back(std::move(axis));
        }
        // Advances for skipped entries too, so the number is the position in the file and can
        // differ from the index in result.axes.
        ++index;
    }
    return result;
}

} // namespace engine
