#pragma once
// Rich-text decorations for log lines: bold, colour and free tags around a message, optionally
// then formatted with arguments in the "{0}" form. Each returns the text; callers log it.
//
//   engine::LogWarning(Format::Log("Reload of {0} took {1} s", true, engine::Color::red(),
//                                  weaponName, seconds));
//
// Formatting never throws: a brace that is not a format item is written as it stands. Without
// arguments the message is not formatted at all, so its braces stay untouched.

#include <concepts>
#include <string>
#include <string_view>

#include "engine/base/format.h"
#include "engine/math/color.h"

namespace game {

class Format {
public:
    // "<b>message</b>". `bold` is not consulted: the text is bold either way.
    template <std::same_as<bool> Bold, engine::FormatArgument... Args>
    static std::string Log(std::string_view message, Bold bold, const Args&... args) {
        return Apply(Bolded(message, bold), args...);
    }

    // message, options and close joined in that order (the message comes first).
    template <engine::FormatArgument... Args>
    static std::string Log(std::string_view message, std::string_view options,
                           std::string_view close, const Args&... args) {
        return Apply(std::string(message) + std::string(options) + std::string(close), args...);
    }

    // "<color=#RRGGBB>message</color>".
    template <engine::FormatArgument... Args>
    static std::string Log(std::string_view message, const engine::Color& color,
                           const Args&... args) {
        return Apply(Colored(message, color), args...);
    }

    // The colour wrapper around the bold one.
    template <std::same_as<bool> Bold, engine::FormatArgument... Args>
    static std::string Log(std::string_view message, Bold bold, const engine::Color& color,
                           const Args&... args) {
        return Apply(Colored(Bolded(message, bold), color), args...);
    }

private:
    static std::string Bolded(std::string_view message, bool bold);
    static std::string Colored(std::string_view message, const engine::Color& color);
    // "#RRGGBB": each channel clamped to 0..1, scaled to 255, rounded half to even; no alpha.
    static std::string ColorToHex(const engine::Color& color);

    template <engine::FormatArgument... Args>
    static std::string Apply(std::string text, const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return text;
        } else {
            return engine::StringFormat(text, args...);
        }
    }
};

} // namespace game
