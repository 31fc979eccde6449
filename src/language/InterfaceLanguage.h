#pragma once
// The language of the interface: Japanese, the program's own, or English for watchers outside
// Japan. [Basic] Language chooses it; "auto" follows the message locale. What is data (the
// agency's texts, folder and file names, the settings file's names, the error log) is never
// translated.
#include <QByteArray>
#include <QString>
#include <functional>

enum class TLanguage { Japanese, English };

// As [Basic] Language stores it: "auto", "ja", "en".
enum class TLanguageChoice { Auto, Japanese, English };

// The stored text read back; anything else is Auto.
TLanguageChoice LanguageChoiceOf(const QString& text);
QString LanguageChoiceText(TLanguageChoice choice);

// The language a message locale ("ja_JP.UTF-8", "en_GB", "C") names: Japanese for a Japanese
// locale and for C, POSIX or none, English for any other language.
TLanguage LanguageOfLocale(const QString& locale);

// The message locale: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
QString MessageLocale(const std::function<QByteArray(const char*)>& environment = qgetenv);

// The language a run uses.
TLanguage ChooseLanguage(TLanguageChoice choice,
                         const std::function<QByteArray(const char*)>& environment = qgetenv);

// How the interface writes a time to the minute and to the second: "2026/12/15 14:02" in
// Japanese, "2026-12-15 14:02" in English (the catalogue's translation of the pattern).
QString InterfaceMinuteFormat();
QString InterfaceSecondFormat();
// A date alone, as InterfaceMinuteFormat writes it: "2026/12/15", "2026-12-15".
QString InterfaceDateFormat();
