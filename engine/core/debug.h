#pragma once
// Log lines about an object: the object's name goes with the line as its context.

#include <string_view>

#include "engine/base/log.h"
#include "engine/core/object.h"

namespace engine {

inline void Log(std::string_view message, const Object* context) {
    Log(message, context ? std::string_view(context->name()) : std::string_view());
}
inline void LogWarning(std::string_view message, const Object* context) {
    LogWarning(message, context ? std::string_view(context->name()) : std::string_view());
}
inline void LogError(std::string_view message, const Object* context) {
    LogError(message, context ? std::string_view(context->name()) : std::string_view());
}

} // namespace engine
