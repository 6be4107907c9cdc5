/*
 * Reports the user's language, taken from the locale environment unless the current context holds
 * an override. An environment value is reduced to its language code and looked up in a fixed
 * table; whatever the table does not list becomes Unknown. The environment is read again on each
 * query without an override, so nothing is cached.
 */
#include "engine/window/system_language.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/context.h"

namespace engine {

namespace {

// An empty optional means no override. An override of Unknown is still an override and keeps the
// environment from being read.
struct SystemLanguageState {
    std::optional<SystemLanguage> language;
};

SystemLanguageState& State() {
    return Context::Current().State<SystemLanguageState>();
}

// ISO 639 codes of the languages the enumeration names.
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},
};

// The first variable that is set and not empty decides alone, even if its language turns out to be
// Unknown. With LC_ALL=C and LANG=ru_RU.UTF-8 the result is Unknown, because LANG is not reached.
SystemLanguage FromEnvironment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return SystemInfo::LanguageOfLocale(value);
    }
    return SystemLanguage::Unknown;
}

} // namespace

SystemLanguage SystemInfo::systemLanguage() {
    const std::optional<SystemLanguage>& language = State().language;
    return language ? *language : FromEnvironment();
}

void SystemInfo::SetSystemLanguage(std::optional<SystemLanguage> language) {
    State().language = language;
}

SystemLanguage SystemInfo::LanguageOfLocale(std::string_view locale) {
    // LANGUAGE lists several, "zh_CN:en_US"; the first is the user's choice.
    locale = locale.substr(0, locale.find(':'));
    // Cuts off territory, encoding and modifier: "pt_BR.UTF-8" leaves "pt". Without a separator,
    // find_first_of gives npos and substr keeps the whole text.
    const std::size_t end = locale.find_first_of("_.@-");
    std::string code(locale.substr(0, end));
    // std::tolower is undefined for negative values other than EOF, hence the cast through
    // unsigned char for bytes above 127.
    for (char& c : code)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole code has to match, so "C" becomes "c", finds no entry and falls through to
    // Unknown.
    for (const auto& [known, language] : kCodes) {
        if (code == known)
            return language;
    }
    return SystemLanguage::Unknown;
}

} // namespace engine
