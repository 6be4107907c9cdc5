/*
 * Checks the two sources of the system language: an override that belongs to one context, and the
 * environment, where the first locale in the list decides.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/context.h"
#include "engine/window/system_language.h"

namespace engine {
namespace {

TEST(SystemLanguage, LocaleNamesGiveTheirLanguage) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    for (const Case& c :
         {Case{"ru_RU.UTF-8", SystemLanguage::Russian},
          Case{"zh_CN:en_US", SystemLanguage::Chinese}, Case{"pt", SystemLanguage::Portuguese},
          Case{"de_DE@euro", SystemLanguage::German}, Case{"C.UTF-8", SystemLanguage::Unknown},
          Case{"POSIX", SystemLanguage::Unknown}, Case{"", SystemLanguage::Unknown}}) {
        EXPECT_EQ(SystemInfo::LanguageOfLocale(c.locale), c.language) << c.locale;
    }
}

TEST(SystemLanguage, AnOverrideWinsOverTheEnvironmentInItsContextOnly) {
    {
        // The block ends this context and its override with it; otherwise Korean could hide the
        // environment below.
        Context context;
        SystemInfo::SetSystemLanguage(SystemLanguage::Korean);
        EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::Korean);
    }
    const char* saved = std::getenv("LANGUAGE");
    // Copied because setenv may invalidate the pointer from getenv. saved itself then only tells
    // whether the variable existed.
    const std::string kept = saved ? saved : "";
    ::setenv("LANGUAGE", "fr_FR:en", 1);
    Context fresh;
    EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::French);
    if (saved)
        ::setenv("LANGUAGE", kept.c_str(), 1);
    else
        ::unsetenv("LANGUAGE");
}

} // namespace
} // namespace engine
