/*
 * Wraps message text in rich-text tags. Colored asks ColorToHex for the tag's value, and the
 * wrappers nest, so bold text can also be coloured.
 */
#include "core/format.h"

#include <cstdio>

namespace game {

std::string Format::Bolded(std::string_view message, bool /*bold*/) {
    return "<b>" + std::string(message) + "</b>";
}

std::string Format::Colored(std::string_view message, const engine::Color& color) {
    return "<color=" + ColorToHex(color) + ">" + std::string(message) + "</color>";
}

std::string Format::ColorToHex(const engine::Color& color) {
    const engine::Color32 bytes(color);
    // Seven characters and the terminator: pure red gives "#FF0000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", bytes.r, bytes.g, bytes.b);
    return text;
}

} // namespace game
