/*
 * Turns records to and from JSON text, writing object references as content references and null as
 * JSON null.
 */
#include "proxies/proxy_json.h"

#include "engine/base/log.h"
#include "engine/scene/content.h"

namespace game {

engine::Json ProxyRefs::Write(const engine::Object* target) {
    return target ? engine::ContentRefs::WriteContentRef(*target) : engine::Json(nullptr);
}

engine::Object* ProxyRefs::Read(const engine::Json& value, std::string& error) {
    engine::ContentRefs content;
    return content.Read(value, error);
}

bool ReadJsonRecord(std::string_view text, std::string_view source,
                    const std::function<bool(const engine::Json&, std::string&)>& read) {
    std::string error;
    const std::optional<engine::Json> json = engine::ParseContentJson(text, error);
    if (!json) {
        engine::LogWarning(std::string(source) + ": " + error);
        return false;
    }
    // A failed read is only logged: FromJsonText still gets true and returns the record as far as
    // it was filled; false means the text did not parse.
    if (!read(*json, error)) {
        engine::LogWarning(std::string(source) + ": " + error);
    }
    return true;
}

} // namespace game
