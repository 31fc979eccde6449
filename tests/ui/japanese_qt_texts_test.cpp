// Qt's own texts read Japanese whatever the machine's locale: the check runs again in processes of
// its own under LANG=C and LANG=en_US.UTF-8.
#include "TestSupport.h"
#include "app/JapaneseQtTexts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A button's text without its mnemonic: "はい(&Y)" reads "はい".
QString Plain(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(QLatin1Char('&'));
}

QString CancelText(const QDialog& dialog) {
    const auto* box = dialog.findChild<QDialogButtonBox*>();
    const QPushButton* cancel = box ? box->button(QDialogButtonBox::Cancel) : nullptr;
    return cancel ? Plain(cancel->text()) : QString();
}

// Takes the catalogue out again, so that later tests in this process see Qt's plain texts.
struct InstalledTexts {
    InstalledTexts() { Installed = InstallJapaneseQtTexts(*qApp); }
    ~InstalledTexts() {
        for (QTranslator* translator :
             qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            const std::unique_ptr<QTranslator> owned(translator);
            QCoreApplication::removeTranslator(translator);
        }
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    }
    bool Installed = false;
};
} // namespace

TEST(JapaneseQtTexts, StandardButtonsAndDialogsReadJapanese) {
    // Set by the test below for the processes it starts: the locale they must be running in.
    const QString locale = qEnvironmentVariable("TESMORA_EXPECT_LOCALE");
    if (!locale.isEmpty()) {
        ASSERT_EQ(QLocale::system().name(), locale);
    }
    TempAppPath app;
    const InstalledTexts texts;
    ASSERT_TRUE(texts.Installed);

    QMessageBox box(QMessageBox::Question, QStringLiteral("削除"), QStringLiteral("削除しますか?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(Plain(box.button(QMessageBox::Yes)->text()), QStringLiteral("はい"));
    EXPECT_EQ(Plain(box.button(QMessageBox::No)->text()), QStringLiteral("いいえ"));
    // Qt's own dialogs: the desktop's would speak the desktop's language.
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    const QFileDialog files;
    EXPECT_EQ(CancelText(files), QStringLiteral("キャンセル"));
    const QColorDialog colours;
    EXPECT_EQ(CancelText(colours), QStringLiteral("キャンセル"));
}

TEST(JapaneseQtTexts, WhateverTheMachinesLocale) {
    struct Row {
        const char* lang;
        const char* locale; // as Qt names it
    };
    for (const Row& row : {Row{"C", "C"}, Row{"en_US.UTF-8", "en_US"}}) {
        SCOPED_TRACE(row.lang);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(row.lang));
        environment.insert(QStringLiteral("TESMORA_EXPECT_LOCALE"),
                           QString::fromLatin1(row.locale));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral(
                        "--gtest_filter=JapaneseQtTexts.StandardButtonsAndDialogsReadJapanese")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}
