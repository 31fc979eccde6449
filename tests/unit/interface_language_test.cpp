// Which language a run speaks: [Basic] Language, and for "auto" the message locale.
#include "language/InterfaceLanguage.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {
using TEnvironment = std::map<std::string, QByteArray>;

// Looks the variables up in a map in place of the process environment, so the result does not
// depend on the locale of the machine that runs the tests.
TLanguage Choose(TLanguageChoice choice, const TEnvironment& environment) {
    return ChooseLanguage(choice, [&](const char* name) {
        const auto it = environment.find(name);
        // An unset variable is handed over as an empty array, so it looks the same as one set to
        // nothing.
        return it == environment.end() ? QByteArray() : it->second;
    });
}
} // namespace

// On Auto, the first of LC_ALL, LC_MESSAGES and LANG that is not empty decides. Japanese, C, POSIX
// and no locale at all give Japanese; other languages give English. With LC_ALL empty and LANG
// fr_FR@euro, the empty one is passed over and French gives English; had it counted as no locale,
// the answer would be Japanese.
TEST(InterfaceLanguage, AutoFollowsTheMessageLocaleAndAChoiceOverridesIt) {
    struct Row {
        const char* Name;
        TLanguageChoice Choice;
        TEnvironment Environment;
        TLanguage Expected;
    };
    const Row rows[] = {
        {"an English locale", TLanguageChoice::Auto, {{"LANG", "en_US.UTF-8"}}, TLanguage::English},
        {"another language", TLanguageChoice::Auto, {{"LANG", "de_DE.UTF-8"}}, TLanguage::English},
        {"a Japanese locale",
         TLanguageChoice::Auto,
         {{"LANG", "ja_JP.UTF-8"}},
         TLanguage::Japanese},
        {"Japanese without a territory",
         TLanguageChoice::Auto,
         {{"LANG", "ja"}},
         TLanguage::Japanese},
        {"C", TLanguageChoice::Auto, {{"LANG", "C"}}, TLanguage::Japanese},
        {"C.UTF-8", TLanguageChoice::Auto, {{"LANG", "C.UTF-8"}}, TLanguage::Japanese},
        {"POSIX", TLanguageChoice::Auto, {{"LANG", "POSIX"}}, TLanguage::Japanese},
        {"no locale at all", TLanguageChoice::Auto, {}, TLanguage::Japanese},
        {"LC_ALL before LC_MESSAGES and LANG",
         TLanguageChoice::Auto,
         {{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "ja_JP.UTF-8"}},
         TLanguage::English},
        {"LC_MESSAGES before LANG",
         TLanguageChoice::Auto,
         {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}},
         TLanguage::Japanese},
        {"an empty LC_ALL is no locale",
         TLanguageChoice::Auto,
         {{"LC_ALL", ""}, {"LANG", "fr_FR@euro"}},
         TLanguage::English},
        {"ja under an English locale",
         TLanguageChoice::Japanese,
         {{"LANG", "en_US.UTF-8"}},
         TLanguage::Japanese},
        {"en under a Japanese locale",
         TLanguageChoice::English,
         {{"LANG", "ja_JP.UTF-8"}},
         TLanguage::English},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Choose(row.Choice, row.Environment), row.Expected);
    }
}

// The text written for each choice must read back as that choice, or a saved setting would be lost
// at the next start.
TEST(InterfaceLanguage, TheStoredChoiceReadsBackAndAnythingElseIsAuto) {
    for (const TLanguageChoice choice :
         {TLanguageChoice::Auto, TLanguageChoice::Japanese, TLanguageChoice::English})
        EXPECT_EQ(LanguageChoiceOf(LanguageChoiceText(choice)), choice);
    EXPECT_EQ(LanguageChoiceText(TLanguageChoice::English), QStringLiteral("en"));
    // Blanks around the text and its case do not matter.
    EXPECT_EQ(LanguageChoiceOf(QStringLiteral(" JA ")), TLanguageChoice::Japanese);
    // The whole text has to match: a word that merely begins with en is not taken for English.
    EXPECT_EQ(LanguageChoiceOf(QStringLiteral("english")), TLanguageChoice::Auto);
    EXPECT_EQ(LanguageChoiceOf(QString()), TLanguageChoice::Auto);
}
