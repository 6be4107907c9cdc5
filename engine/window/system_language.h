#pragma once
// The language the user's system runs in, as the familiar engine reports it: read from the
// locale environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, the first one set), or the value a
// test or tool set for the current context.

#include <optional>
#include <string_view>

#include "engine/core/reflect.h"

namespace engine {

TESSERA_ENUM(SystemLanguage, int, Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan,
             Chinese, Czech, Danish, Dutch, English, Estonian, Faroese, Finnish, French, German,
             Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean, Latvian,
             Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak,
             Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, Unknown)

class SystemInfo {
public:
    // The override of the current context when one is set, else the environment's.
    static SystemLanguage systemLanguage();
    // Fixes what systemLanguage reports in the current context; nullopt reads the environment.
    static void SetSystemLanguage(std::optional<SystemLanguage> language);

    // The language of a POSIX locale name ("ru_RU.UTF-8", "pt", "zh_CN:en"): the first entry's
    // two- or three-letter code. "C", "POSIX", empty and unknown codes give Unknown.
    static SystemLanguage LanguageOfLocale(std::string_view locale);
};

} // namespace engine
