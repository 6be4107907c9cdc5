#pragma once
// The argument of a message sent by operation name, and how it fits a receiver's parameter.

#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/object.h"

namespace engine {

enum class ArgKind { None, Bool, Int, Float, Text, Object };

// No argument, or one bool, int, float, text or object. An object argument is only valid for
// the duration of the call it is passed to.
using MessageArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;

enum class SendMessageOptions { DontRequireReceiver, RequireReceiver };

const char* ArgKindName(ArgKind kind);
ArgKind KindOf(const MessageArg& arg);

namespace detail {

template <class P>
constexpr ArgKind ParamKind() {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, bool>) {
        return ArgKind::Bool;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        return ArgKind::Int;
    } else if constexpr (std::is_floating_point_v<D>) {
        return ArgKind::Float;
    } else if constexpr (std::is_same_v<D, std::string>) {
        return ArgKind::Text;
    } else {
        static_assert(std::is_pointer_v<D>, "message parameters are bool, int, float, text or T*");
        return ArgKind::Object;
    }
}

// Converts arg to the parameter type P where nothing is lost: int to float, a whole float to
// int, an object to a subclass pointer it really is. Returns false when it does not fit.
template <class P>
bool FitArg(const MessageArg& arg, std::remove_cvref_t<P>& out) {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, bool>) {
        if (const bool* b = std::get_if<bool>(&arg)) {
            out = *b;
            return true;
        }
        return false;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        if (const int* i = std::get_if<int>(&arg)) {
            out = static_cast<D>(*i);
            return true;
        }
        if (const float* f = std::get_if<float>(&arg)) {
            const float whole = static_cast<float>(static_cast<long long>(*f));
            if (whole == *f && *f >= -2147483648.0f && *f < 2147483648.0f) {
                out = static_cast<D>(static_cast<long long>(*f));
                return true;
            }
        }
        return false;
    } else if constexpr (std::is_floating_point_v<D>) {
        if (const float* f = std::get_if<float>(&arg)) {
            out = static_cast<D>(*f);
            return true;
        }
        if (const int* i = std::get_if<int>(&arg)) {
            out = static_cast<D>(*i);
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (const std::string* s = std::get_if<std::string>(&arg)) {
            out = *s;
            return true;
        }
        return false;
    } else {
        using Target = std::remove_pointer_t<D>;
        if (std::holds_alternative<std::monostate>(arg)) {
            return false;
        }
        if (Object* const* o = std::get_if<Object*>(&arg)) {
            if (*o == nullptr) {
                out = nullptr;
                return true;
            }
            if (auto* t = dynamic_cast<Target*>(*o)) {
                out = t;
                return true;
            }
        }
        return false;
    }
}

} // namespace detail
} // namespace engine
