/*
 * Switches the application-wide translator, dialog attribute and, for English, default locale to
 * the interface language in the constructor and undoes each of them in the destructor, while
 * StartLanguage works out the language from the settings file.
 */
#include "app/InterfaceTexts.h"

#include "common/ErrorLog.h"
#include "common/ProgramFolders.h"
#include "settings/IniFile.h"
#include "settings/SettingsIni.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

TInterfaceTexts::TInterfaceTexts(TLanguage language) : FLanguage(language) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto translator = std::make_unique<QTranslator>();
    bool loaded = false;
    QString missing;
    if (language == TLanguage::English) {
        // Dates, numbers and Qt's own widgets then follow English too.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        loaded = translator->load(QStringLiteral(":/i18n/tesmora_en.qm"));
        missing = QStringLiteral("tesmora_en.qm");
    } else {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        loaded = translator->load(QLocale(QLocale::Japanese, QLocale::Japan),
                                  QStringLiteral("qtbase"), QStringLiteral("_"), folder);
        missing = QStringLiteral("qtbase_ja.qm in ") + folder;
    }
    if (!loaded) {
        FComplete = false;
        WriteErrorLog(QStringLiteral("TInterfaceTexts.Install"),
                      missing + QStringLiteral(" not found"));
        // The translator that failed to load is freed on return and never enters FTranslators, so
        // the destructor has none to remove; an English locale set above stays in force and is
        // still put back there.
        return;
    }
    // Qt keeps only the pointer, so FTranslators must hold the object until the destructor has
    // removed it.
    QCoreApplication::installTranslator(translator.get());
    FTranslators.push_back(std::move(translator));
}

TInterfaceTexts::~TInterfaceTexts() {
    for (const std::unique_ptr<QTranslator>& translator : FTranslators)
        QCoreApplication::removeTranslator(translator.get());
    if (FLanguage == TLanguage::English)
        QLocale::setDefault(QLocale::system());
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
}

TLanguage StartLanguage() {
    const IniFile ini(ProgramFolders().SettingsFolder + QStringLiteral("/Tesmora.ini"));
    return ChooseLanguage(LanguageChoiceOf(LanguageSetting(ini)));
}
