/*
 * Loads Qt's Japanese catalogue and installs it in the application, which then owns it.
 */
#include "app/JapaneseQtTexts.h"

#include "common/ErrorLog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

bool InstallJapaneseQtTexts(QCoreApplication& app) {
    // Set before the catalogue is looked for, so it holds even when false is returned.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        WriteErrorLog(QStringLiteral("JapaneseQtTexts.Install"),
                      QStringLiteral("qtbase_ja.qm not found in ") + folder);
        return false;
    }
    // The application owns it and uses it until it ends.
    translator->setParent(&app);
    // The parent set above deletes the translator, so the unique_ptr has to let go of it here.
    QCoreApplication::installTranslator(translator.release());
    return true;
}
