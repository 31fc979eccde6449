/*
 * Settles which of the two interface languages a run uses and supplies matching date patterns. An
 * explicit stored choice wins in ChooseLanguage; otherwise MessageLocale picks a locale name from
 * the environment and LanguageOfLocale reduces it to a language. The date patterns are looked up
 * in the translation catalogue on each call, so they follow the translator installed at that
 * moment.
 */
#include "language/InterfaceLanguage.h"

#include <QCoreApplication>

TLanguageChoice LanguageChoiceOf(const QString& text) {
    const QString value = text.trimmed().toLower();
    if (value == QLatin1String("ja"))
        return TLanguageChoice::Japanese;
    if (value == QLatin1String("en"))
        return TLanguageChoice::English;
    return TLanguageChoice::Auto;
}

QString LanguageChoiceText(TLanguageChoice choice) {
    switch (choice) {
    case TLanguageChoice::Japanese:
        return QStringLiteral("ja");
    case TLanguageChoice::English:
        return QStringLiteral("en");
    case TLanguageChoice::Auto:
        break;
    }
    return QStringLiteral("auto");
}

// "ja_JP.UTF-8" loses its codeset, then its territory, leaving "ja"; "C.UTF-8" ends as "c" and so
// gives Japanese too.
TLanguage LanguageOfLocale(const QString& locale) {
    // language[_territory][.codeset][@modifier]
    QString language = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    language = language.section(QLatin1Char('_'), 0, 0).trimmed().toLower();
    if (language.isEmpty() || language == QLatin1String("c") ||
        language == QLatin1String("posix") || language == QLatin1String("ja"))
        return TLanguage::Japanese;
    return TLanguage::English;
}

// An empty variable does not end the search: LC_ALL="" with LANG="en_GB" yields "en_GB".
QString MessageLocale(const std::function<QByteArray(const char*)>& environment) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = environment(name);
        if (!value.isEmpty())
            return QString::fromLocal8Bit(value);
    }
    return {};
}

TLanguage ChooseLanguage(TLanguageChoice choice,
                         const std::function<QByteArray(const char*)>& environment) {
    switch (choice) {
    case TLanguageChoice::Japanese:
        return TLanguage::Japanese;
    case TLanguageChoice::English:
        return TLanguage::English;
    case TLanguageChoice::Auto:
        break;
    }
    return LanguageOfLocale(MessageLocale(environment));
}

QString InterfaceMinuteFormat() {
    return QCoreApplication::translate("TInterfaceLanguage", "yyyy/MM/dd hh:mm");
}

QString InterfaceSecondFormat() {
    return QCoreApplication::translate("TInterfaceLanguage", "yyyy/MM/dd hh:mm:ss");
}

// Cuts the translated minute pattern at its first space, so a translation must keep the date
// first, free of spaces, and the time after one.
QString InterfaceDateFormat() {
    return InterfaceMinuteFormat().section(QLatin1Char(' '), 0, 0);
}
