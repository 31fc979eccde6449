// The interface's language: chosen at the start by [Basic] Language and the message locale, each
// case in a process of its own as a start is; and the English windows, which must show no
// Japanese but data and no text cut or covered.
#include "ShownTexts.h"
#include "TestSupport.h"
#include "alarm/AlarmSound.h"
#include "alarm/SoundAlarm.h"
#include "app/InterfaceTexts.h"
#include "bulletin/SokuhoWatcher.h"
#include "camera/GetVolsList.h"
#include "camera/TileMenu.h"
#include "camera/TileStatus.h"
#include "gui/browser/FileManagerForm.h"
#include "gui/browser/FileManagerViewerForm.h"
#include "gui/bulletin/FunkaSokuhoForm.h"
#include "gui/settings/OrvaneOptionsForm.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/strip/SelectVolForm.h"
#include "gui/timelapse/TimelapseDialog.h"
#include "gui/viewers/HistogramForm.h"
#include "gui/viewers/LargeImageForm.h"
#include "language/InterfaceLanguage.h"
#include "settings/Settings.h"
#include "strip/MenuBand.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A button's text without its mnemonic: "はい(&Y)" reads "はい".
QString Plain(QString text) {
    // The pattern takes off only a bracketed letter at the end; the second step drops a bare
    // ampersand, so "&Yes" reads "Yes" and one helper serves both languages.
    return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(QLatin1Char('&'));
}

// The load hook reports success and leaves the list as it was, so the selection dialog can be
// built without fetching a catalogue.
TSelectVolHooks EmptyCatalogue() {
    TSelectVolHooks hooks;
    hooks.Load = [](TGetVolsList&) {
        return true;
    };
    return hooks;
}

// One text of each kind of window, in each language.
struct Seen {
    const char* Name;
    // Called only when the row is compared; the lambdas hold references to the test's local
    // windows, so a row must not outlive them.
    std::function<QString()> Text;
    const char* Japanese;
    const char* English;
};
} // namespace

// Run in a process of its own by the test below, with the language it must find; run alone, it
// finds the test environment's C locale, which speaks Japanese.
TEST(InterfaceLanguage, AStartShowsItsWindowsInTheLanguageChosen) {
    // Set by the parent test to "en" or "ja"; when absent, this is an ordinary run and the
    // process's own locale decides whether the check can be made.
    QString expected = qEnvironmentVariable("TESMORA_EXPECT_LANGUAGE");
    if (expected.isEmpty()) {
        // An ordinary run under, say, en_US.UTF-8 would start in English, so it is skipped instead
        // of failing against the Japanese texts; "C" and "C.UTF-8" both go on.
        if (!MessageLocale().startsWith(QLatin1Char('C')))
            GTEST_SKIP() << "run by ChildProcessesUnderEachLocale";
        expected = QStringLiteral("ja");
    }
    TempAppPath app;
    const QString setting = qEnvironmentVariable("TESMORA_LANGUAGE_SETTING");
    // An unset variable and an empty one look the same here: no settings file is written, and the
    // language has to come from the locale.
    if (!setting.isEmpty()) {
        // Must be written before StartLanguage() is called below, or the stored choice would come
        // too late to count.
        ASSERT_TRUE(WriteWholeFile(app.file(QStringLiteral("Tesmora.ini")),
                                   "[Basic]\r\nLanguage=" + setting.toUtf8() + "\r\n"));
    }
    // SDL's dummy driver lets the sound objects be built on a machine without a sound device; it
    // has to be set before they are made.
    qputenv("SDL_AUDIODRIVER", "dummy");
    // Made before the windows, so that they are built with the language already chosen, and, being
    // declared earlier, destroyed after them.
    const TInterfaceTexts texts(StartLanguage());
    ASSERT_TRUE(texts.Complete());
    // Both sides are truth values: with "ja" expected the right side is false, so the test fails
    // if English was chosen.
    EXPECT_EQ(texts.Language() == TLanguage::English, expected == QLatin1String("en"));

    // Comes first among the windows because the others are handed its settings through Ini().
    TOrvaneraForm strip;
    TGetVolsList volsList;
    TSelectVolForm selection(strip.Ini(), volsList, EmptyCatalogue());
    TAlarmSound sound(QString{});
    TOrvaneOptionsForm settings(strip.Ini(), sound);
    TFileManagerForm browser(strip.Ini(), volsList);
    TSokuhoWatcher watcher({600000, 1000});
    TFunkaSokuhoForm bulletins(strip.Ini(), watcher);
    // The labels of standard buttons come from Qt, not from this program's windows, so this box
    // shows whether Qt's own texts follow the language too. It is never shown; the labels can be
    // read without that.
    QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    const Seen seen[] = {
        {"a band tooltip", [] { return MainMenuToolTip(0, true); }, "カメラを追加", "Add a camera"},
        {"the selection dialog", [&] { return selection.windowTitle(); }, "火山カメラ選択",
         "Choose a volcano camera"},
        {"a settings tab", [&] { return settings.PageControl1->tabText(0); }, "基本", "Basic"},
        {"a message box's button", [&] { return Plain(box.button(QMessageBox::Yes)->text()); },
         "はい", "Yes"},
        {"the browser", [&] { return browser.windowTitle(); }, "ファイル管理", "File manager"},
        {"the bulletin window", [&] { return bulletins.ListView1->headerItem()->text(0); },
         "火山名", "Volcano"},
    };
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.Name);
        // The expected texts are narrow UTF-8 literals and must be decoded as such, or the
        // Japanese ones would not compare equal.
        EXPECT_EQ(s.Text(),
                  QString::fromUtf8(expected == QLatin1String("en") ? s.English : s.Japanese));
    }
    qunsetenv("SDL_AUDIODRIVER");
}

// Starts this same test program once per row, filtered to the test above, because the language is
// chosen once at a start and the locale must be in place before the process begins.
TEST(InterfaceLanguage, ChildProcessesUnderEachLocale) {
    struct Row {
        const char* Lang;
        const char* Setting; // [Basic] Language; empty: none stored
        const char* Expected;
    };
    // The first three rows store no setting, so the locale decides, and C counts as Japanese. The
    // next two show a stored "ja" or "en" winning over the opposite locale. The last shows "auto"
    // falling back to the locale, where German, being neither language, gives English.
    const Row rows[] = {
        {"en_US.UTF-8", "", "en"},   {"ja_JP.UTF-8", "", "ja"},   {"C", "", "ja"},
        {"en_US.UTF-8", "ja", "ja"}, {"ja_JP.UTF-8", "en", "en"}, {"de_DE.UTF-8", "auto", "en"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.Lang) + " Language=" + row.Setting);
        // Starts from the inherited environment, so that the child keeps whatever else it needs to
        // run, such as the display platform.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These take precedence over LANG when messages are looked up; one left over from the
        // machine would defeat the row's locale.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(row.Lang));
        environment.insert(QStringLiteral("TESMORA_LANGUAGE_SETTING"),
                           QString::fromLatin1(row.Setting));
        environment.insert(QStringLiteral("TESMORA_EXPECT_LANGUAGE"),
                           QString::fromLatin1(row.Expected));
        QProcess child;
        child.setProcessEnvironment(environment);
        // Error output is joined to standard output, so that a failed child's whole report appears
        // in the messages below.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral(
                "--gtest_filter=InterfaceLanguage.AStartShowsItsWindowsInTheLanguageChosen")});
        // Waits up to two minutes; a child that hangs or cannot start ends the test here, and the
        // remaining rows are not run.
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // Exit code 0 is not enough: a skipped test, or a filter that matches nothing, also exits
        // with 0. Only this line proves that the child's checks ran and passed.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}

namespace {
// Holds the language at English for each test using it, whatever the machine's locale, and
// supplies the checks on a window's texts. The members are built before SetUp() runs, and the
// windows are made later, in the test bodies.
class EnglishWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("SDL_AUDIODRIVER", "dummy"); }
    void TearDown() override { qunsetenv("SDL_AUDIODRIVER"); }

    // No Japanese; each text wide enough for its place, none over another.
    static void CheckTexts(const QWidget& window, const QStringList& data = {}) {
        // Callers show the window first, so that the widths and areas gathered here are those of a
        // finished layout.
        const std::vector<TShownText> texts = ShownTexts(window);
        // Without this, a window from which no text was gathered would pass every check below.
        EXPECT_FALSE(texts.empty());
        for (const TShownText& t : texts) {
            // Data is excused only when the whole text equals an entry; a Japanese label that
            // merely contains one is still reported.
            if (HasJapanese(t.Text) && !data.contains(t.Text))
                ADD_FAILURE() << t.Where.toStdString() << ": " << t.Text.toStdString();
            // An exact fit passes: 80 px needed in 80 is fine, 81 in 80 is reported.
            if (t.Needed > t.Given)
                ADD_FAILURE() << t.Where.toStdString() << " \"" << t.Text.toStdString()
                              << "\" needs " << t.Needed << " px, has " << t.Given;
        }
        // Starting j after i compares each pair once and never a text with itself.
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const TShownText& a = texts[i];
                const TShownText& b = texts[j];
                // Left out are texts without an area, several texts of one widget, and a widget
                // with its own ancestor, whose areas naturally lie within each other.
                if (a.Area.isEmpty() || b.Area.isEmpty() || a.Widget == b.Widget ||
                    a.Widget->isAncestorOf(b.Widget) || b.Widget->isAncestorOf(a.Widget))
                    continue;
                // Areas that only touch pass: one ending at pixel column 9 and the next starting
                // at 10 share no pixel.
                if (a.Area.intersects(b.Area))
                    ADD_FAILURE() << "\"" << a.Text.toStdString() << "\" (" << a.Where.toStdString()
                                  << ") and \"" << b.Text.toStdString() << "\" ("
                                  << b.Where.toStdString() << ") overlap";
            }
    }
    static void Show(QWidget& window) {
        window.show();
        // Waits for the window to be on screen, since sizes read before that may not be the final
        // ones.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    TempAppPath App;
    // The language is given directly, without StartLanguage(), so neither the locale nor a
    // settings file has a say.
    const TInterfaceTexts Texts{TLanguage::English};
};
} // namespace

TEST_F(EnglishWindowsTest, TheStripItsMenusTilesAndTrayShowEnglish) {
    ASSERT_TRUE(Texts.Complete());
    TOrvaneraForm strip;
    Show(strip);
    CheckTexts(strip);
    // Gathers texts that the check of the visible strip may not reach: tooltips, hints, tile
    // messages and tray entries. They are tested for Japanese only, not for width.
    QStringList texts;
    for (int i = 0; i < MainMenuCount; ++i)
        texts << MainMenuToolTip(i, true) << MainMenuToolTip(i, false);
    // The actions are listed by hand, so a new one is covered only once it is added here.
    for (const TTileAction action :
         {TTileAction::Play, TTileAction::Stop, TTileAction::Prev, TTileAction::Next,
          TTileAction::First, TTileAction::Last, TTileAction::Large, TTileAction::Close})
        texts << TileMenuToolTip(action);
    texts << TilePlayRefusedToolTip() << strip.EmptyHint();
    // One status is taken through several states, and its texts are read after each step, before
    // the next Apply() changes it.
    TTileStatus status;
    texts << status.EmptyTileLines();
    status.Apply({0, 0, false, QStringLiteral("x"), DateTimeAt(2026, 12, 15, 14, 0), false});
    texts << status.EmptyTileLines();
    status.Apply({0, 0, true, {}, DateTimeAt(2026, 12, 15, 14, 0), true});
    texts << status.Badge(DateTimeAt(2026, 12, 15, 14, 0), DateTimeAt(2026, 12, 15, 14, 1));
    status.Apply({0, 0, true, {}, DateTimeAt(2026, 12, 15, 14, 0), false});
    // Here the first time is an hour before the one applied, where the call above used the same
    // time for both.
    texts << status.Badge(DateTimeAt(2026, 12, 15, 13, 0), DateTimeAt(2026, 12, 15, 14, 0));
    // A strip whose tray icon has no menu is accepted; its entries are then simply not checked.
    if (QMenu* tray = strip.TrayIcon()->contextMenu())
        for (const QAction* action : tray->actions())
            texts << action->text();
    for (const QString& text : texts)
        EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
}

TEST_F(EnglishWindowsTest, EachWindowAndEachSettingsTabShowsEnglishWholeAndApart) {
    ASSERT_TRUE(Texts.Complete());
    TOrvaneraForm strip;
    TGetVolsList volsList;
    TAlarmSound sound(QString{});
    struct Window {
        const char* Name;
        // A factory, so that each window is built in its own turn and is gone before the next one
        // is made.
        std::function<std::unique_ptr<QWidget>()> Make;
    };
    const Window windows[] = {
        {"camera selection",
         [&] {
             return std::make_unique<TSelectVolForm>(strip.Ini(), volsList, EmptyCatalogue());
         }},
        {"large window",
         [&] {
             return std::make_unique<TLargeImageForm>(strip.Ini());
         }},
        {"browser",
         [&] {
             return std::make_unique<TFileManagerForm>(strip.Ini(), volsList);
         }},
        {"browser's viewer",
         [&] {
             return std::make_unique<TFileManagerViewerForm>(strip.Ini());
         }},
        {"timelapse",
         [&] {
             return std::make_unique<TTimelapseDialog>(
                 strip.Ini(), App.path(), QStringLiteral("cam"), DateTimeAt(2026, 12, 15, 0, 0));
         }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.Name);
        const std::unique_ptr<QWidget> window = w.Make();
        Show(*window);
        CheckTexts(*window, {QStringLiteral("cam")});
    }
    {
        SCOPED_TRACE("level dialog");
        // Declared before the level dialog, which is given a reference to it, so that it is
        // destroyed after the dialog.
        TLargeImageForm large(strip.Ini());
        THistogramForm histogram(strip.Ini(), large);
        Show(histogram);
        CheckTexts(histogram);
    }
    {
        SCOPED_TRACE("bulletin window");
        // The watcher must outlive the bulletin window that is given it, hence this order within
        // the block.
        TSokuhoWatcher watcher({600000, 1000});
        TFunkaSokuhoForm bulletins(strip.Ini(), watcher);
        Show(bulletins);
        CheckTexts(bulletins);
    }
    TOrvaneOptionsForm settings(strip.Ini(), sound);
    Show(settings);
    // Only the current tab's page is visible, so each tab has to be brought forward and checked in
    // turn; a single check would see just the first page shown.
    for (int tab = 0; tab < settings.PageControl1->count(); ++tab) {
        SCOPED_TRACE(settings.PageControl1->tabText(tab).toStdString());
        settings.PageControl1->setCurrentIndex(tab);
        // Lets the pending layout and show events of the new page run before its texts are
        // measured.
        QApplication::processEvents();
        CheckTexts(settings);
    }
}

TEST_F(EnglishWindowsTest, NoticesAndTheActivityLogSpeakEnglish) {
    ASSERT_TRUE(Texts.Complete());
    // An empty receiver is enough, as the texts are asked for directly and no notice has to be
    // delivered.
    TSoundAlarm::TNotice none = [](TSoundFailure, const QString&, bool) {
    };
    TAudioEx audio;
    // The paths need not exist: nothing is played, and the cause is passed in by hand below.
    TSoundAlarm alarm(audio, QStringLiteral("/x/Beep.wma"), none);
    for (const TSoundFailure cause : {TSoundFailure::NoDevice, TSoundFailure::FileMissing,
                                      TSoundFailure::FileUnreadable, TSoundFailure::NoModule})
        EXPECT_FALSE(HasJapanese(alarm.NoticeText(cause, QStringLiteral("/x/a.wav"))));
    // The English minute format is all digits, year first, with padding: hour 14 and minute 2 read
    // "14:02", and no Japanese date characters appear.
    EXPECT_EQ(FormatDateTime(InterfaceMinuteFormat(), DateTimeAt(2026, 12, 15, 14, 2)),
              QStringLiteral("2026-12-15 14:02"));
}
