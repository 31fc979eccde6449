// The bulletin window and its watcher, joined to the alarm as the program joins them, against the
// simulated agency site, with a player that records what it was asked to play.
#include "AgencySim.h"
#include "TestSupport.h"
#include "alarm/Alarm.h"
#include "alarm/AnnouncedBulletins.h"
#include "alarm/NoticeCentre.h"
#include "alarm/SoundPlayer.h"
#include "app/AlarmLinks.h"
#include "common/ActivityLog.h"
#include "common/AppGlobals.h"
#include "feed/FeedLine.h"
#include "gui/bulletin/FunkaSokuhoForm.h"
#include "gui/widgets/ElidedLabel.h"
#include "settings/HttpSettings.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <gtest/gtest.h>

namespace {
// Keeps the file names in the order they were asked for, so a test can check both how often and
// what was played without a sound device.
class RecordingPlayer : public TSoundPlayer {
public:
    void PlayFile(const QString& filename) override { Played << filename; }
    QStringList Played;
};

// Volcano, kind and time of one row. A row that does not exist gives an empty list, so a
// comparison fails instead of dereferencing null.
QStringList RowTexts(const QTreeWidget& list, int row) {
    const QTreeWidgetItem* item = list.topLevelItem(row);
    return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList{};
}

// A bulletin travels from Sim through Watcher to Alarm, which works with Announced and Notices,
// and ends at Player and the window. Notices is built from Player, and Alarm from Announced and
// Notices, so the order of the members matters. The window is a local of each test and so goes
// before the Watcher it was given.
class SokuhoFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(Sim.Start(), 0);
        // The simulator asks for the time through this callback, so a test moves the site's clock
        // by assigning to Now.
        Sim.SetClock([this] { return Now.load(); });
        SetHttpTimeouts(5000, 5000);
        TSettings& s = Settings();
        s.SokuhoURL = QString::fromStdString(Sim.BaseUrl()) + QStringLiteral("funkasokuho/");
        // Off before the window is made, so its timer stays idle unless a test switches polling on
        // first or calls SetPara later.
        s.SokuhoEnabled = false;
        s.SokuhoInterval = 180;
        s.SoundEnabled = true;
        s.SoundFile = App.file(QStringLiteral("Beep.wma"));
        // Zero is older than any bulletin, so the first one found counts as new.
        s.LastDateTime = 0;
    }
    // These values belong to the whole process; left changed, they would reach tests that run
    // later.
    void TearDown() override {
        TSettings& s = Settings();
        s.SokuhoURL = QString();
        s.SokuhoEnabled = false;
        s.SokuhoInterval = 180;
        s.SoundEnabled = true;
        s.SoundFile = QString();
        s.LastDateTime = 0;
        // Left true, it would stop the timers of windows made by later tests before they poll.
        AppClosing = false;
        SetHttpTimeouts(20000, 20000);
    }

    // The first number of the timing is the delay before the first timer poll in milliseconds. The
    // default of 600000 is ten minutes, so during a test only "試行" polls; tests of the timer
    // itself pass 20. The alarm is joined before any events run, so no poll can end unheard. A
    // second call replaces Watcher, so the window of an earlier call must be gone by then.
    std::unique_ptr<TFunkaSokuhoForm> MakeForm(TSokuhoTiming timing = {600000, 1000}) {
        Watcher = std::make_unique<TSokuhoWatcher>(timing);
        auto form = std::make_unique<TFunkaSokuhoForm>(Ini, *Watcher);
        JoinBulletinAlarm(*Watcher, Alarm, Notices, *form);
        return form;
    }
    // "試行", waited for to its end.
    static void Try(TFunkaSokuhoForm& form) {
        // The spy is in place before the click, so the signal cannot slip by between the two.
        QSignalSpy finished(&form, &TFunkaSokuhoForm::PollFinished);
        form.Button1Click();
        // A failed assertion leaves this helper but not the test that called it; a caller that
        // must stop wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(finished.wait(30000));
    }
    // Reads the file anew at each call, so counts taken from it cover the test up to that moment.
    QString ErrorLog() const {
        return QString::fromUtf8(ReadWholeFile(App.file(QStringLiteral("TesmoraError.log"))));
    }
    // The whole path has to match: "/funkasokuho/" counts requests for the list and not those for
    // the bulletin pages below it.
    int PageRequests(const std::string& path) const {
        int count = 0;
        for (const SimRequest& request : Sim.Requests())
            count += request.Path == path ? 1 : 0;
        return count;
    }

    TempAppPath App;
    IniFile Ini{App.file(QStringLiteral("Tesmora.ini"))};
    AgencySim Sim;
    RecordingPlayer Player;
    TAnnouncedBulletins Announced;
    TNoticeCentre Notices{Player};
    TAlarm Alarm{Announced, Notices};
    std::unique_ptr<TSokuhoWatcher> Watcher;
    // 12:05:17 in Japan. Bulletins show minutes only, so one issued now reads 12:05, and one
    // issued after adding 60 reads 12:06. Atomic, so the simulator's callback may read it from
    // another thread while a test changes it.
    std::atomic<std::time_t> Now{JapanTime(2024, 5, 1, 12, 5) + 17};
};
} // namespace

TEST_F(SokuhoFormTest, WindowLayoutAndItsStoredPlace) {
    // Written before the window is made, which takes its place from here.
    Ini.WriteInteger(QStringLiteral("SokuhoForm"), QStringLiteral("Left"), 150);
    Ini.WriteInteger(QStringLiteral("SokuhoForm"), QStringLiteral("Top"), 160);
    auto form = MakeForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("噴火速報"));
    EXPECT_EQ(form->size(), QSize(387, 338));
    EXPECT_EQ(form->pos(), QPoint(150, 160));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Button1->text(), QStringLiteral("試行"));
    EXPECT_EQ(form->Button1->geometry(), QRect(224, 5, 75, 25));
    EXPECT_EQ(form->Button2->text(), QStringLiteral("閉じる"));
    EXPECT_EQ(form->Button2->geometry(), QRect(305, 5, 75, 25));
    EXPECT_EQ(form->PageControl1->tabText(0), QStringLiteral("速報一覧"));
    EXPECT_EQ(form->PageControl1->tabText(1), QStringLiteral("速報詳細"));
    const QTreeWidgetItem* header = form->ListView1->headerItem();
    EXPECT_EQ(header->text(0), QStringLiteral("火山名"));
    EXPECT_EQ(header->text(1), QStringLiteral("速報種別"));
    EXPECT_EQ(header->text(2), QStringLiteral("発表日時"));
    EXPECT_EQ(form->TitleBox->height(), 59);
    EXPECT_EQ(form->PanelText(0), QStringLiteral("停止中"));
    EXPECT_TRUE(form->PanelText(1).isEmpty());
    EXPECT_TRUE(form->PanelText(2).isEmpty());
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_EQ(form->Count(), 0);

    form->move(170, 180);
    // The place is read back after the window is gone, so it must be stored by its destruction at
    // the latest.
    form.reset();
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("SokuhoForm"), QStringLiteral("Left"), 0), 170);
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("SokuhoForm"), QStringLiteral("Top"), 0), 180);
}

TEST_F(SokuhoFormTest, TheColumnsCanBeWidenedTheKindTakesTheRestAndARowShowsWholeInItsTip) {
    auto form = MakeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTreeWidget& list = *form->ListView1;
    const QHeaderView& header = *list.header();
    // True when the three columns together are exactly as wide as the visible list: no gap at the
    // right and nothing to scroll to.
    const auto filled = [&] {
        return header.sectionSize(0) + header.sectionSize(1) + header.sectionSize(2) ==
               list.viewport()->width();
    };
    EXPECT_EQ(header.sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(header.sectionResizeMode(2), QHeaderView::Interactive);
    EXPECT_TRUE(filled()) << "no empty space right of the columns";
    EXPECT_GT(header.sectionSize(1), 120) << "the kind has the room the others leave";
    const int kind = header.sectionSize(1);
    list.header()->resizeSection(0, 90);
    EXPECT_TRUE(filled());
    // The volcano's column goes from 120 to 90, and the kind's column takes the 30 set free.
    EXPECT_EQ(header.sectionSize(1), kind + 30);

    // A line from the feed goes into the same list as the rows of the page, marked ［XML］ after the
    // volcano.
    TFeedLine line;
    line.Key = QStringLiteral("噴火速報|訓練|1");
    line.Volcano = QStringLiteral("霧島山（新燃岳）");
    line.Kind = QStringLiteral("【訓練】噴火速報（取消）");
    line.Time = QStringLiteral("2024/05/01 12:05");
    line.Drill = true;
    line.Title = {QStringLiteral("霧島山（新燃岳）　噴火速報"), QStringLiteral("訓練です")};
    form->AddFeedLine(line);
    // The three cells joined by full-width spaces, then each title line on a line of its own.
    const QString whole =
        QStringLiteral("霧島山（新燃岳）［XML］　【訓練】噴火速報（取消）　2024/05/01 12:05\n"
                       "霧島山（新燃岳）　噴火速報\n訓練です");
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(list.topLevelItem(0)->toolTip(column), whole) << column;
    // The row is found by its key; the withdrawn mark joins the kind, and the tip has to be made
    // again to show it.
    form->MarkFeedWithdrawn(line.Key);
    EXPECT_TRUE(list.topLevelItem(0)->toolTip(1).startsWith(
        QStringLiteral("霧島山（新燃岳）［XML］　【訓練】噴火速報（取消）【取消済】　")))
        << list.topLevelItem(0)->toolTip(1).toStdString();

    // A row of the page shows whole too.
    Sim.IssueBulletin("霧島山（新燃岳）");
    ASSERT_NO_FATAL_FAILURE(Try(*form));
    // The feed's line keeps row 0 through the poll, and the page's row, of the same minute, comes
    // after it.
    const QTreeWidgetItem* row = list.topLevelItem(1);
    ASSERT_NE(row, nullptr);
    // A row of the page has no title lines, so its tip is just the three cells joined.
    EXPECT_EQ(row->toolTip(0), RowTexts(list, 1).join(QStringLiteral("　")));
}

TEST_F(SokuhoFormTest, ASoundNoticeHasTheWindowsWholeWidthAboveTheStatusLine) {
    auto form = MakeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Taken before the notice appears, to show afterwards that the tabs gave up height for it.
    const int tabsHeight = form->PageControl1->height();
    // Finds the panel by the text it was given, which is the full text even when the label shows
    // it shortened.
    const auto panelOf = [&](const QString& text) -> TElidedLabel* {
        for (auto* label : form->findChildren<TElidedLabel*>())
            if (label->text() == text)
                return label;
        return nullptr;
    };
    const QString device = QStringLiteral("サウンドを再生できません: 出力デバイスを開けません");
    form->ShowSoundNotice(device);
    EXPECT_EQ(form->SoundNotice(), device);
    TElidedLabel* panel = panelOf(device);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->ShownText(), device) << "shown whole";
    // The panel's place in window coordinates, so it can be compared with the window and the tabs
    // whatever its parent is.
    const QRect shown(panel->mapTo(form.get(), QPoint(0, 0)), panel->size());
    EXPECT_EQ(shown.width(), form->width());
    EXPECT_TRUE(form->rect().contains(shown));
    EXPECT_LE(form->PageControl1->geometry().bottom(), shown.top()) << "the list stays whole";
    EXPECT_LT(form->PageControl1->height(), tabsHeight);
    EXPECT_EQ(form->PanelText(0), QStringLiteral("停止中"));

    // Too long even for the whole width: cut in the middle, so that the file's name shows, and
    // whole in its tooltip.
    const QString file =
        QStringLiteral("サウンドファイルがありません: /home/user/とても長いフォルダの名前/"
                       "さらに長いフォルダの名前/alarm.wav（代わりに Beep.wma を再生します）");
    form->ShowSoundNotice(file);
    // The second notice replaces the text in the same panel; a second panel would take more height
    // from the list.
    ASSERT_EQ(panelOf(file), panel);
    EXPECT_EQ(panel->toolTip(), file);
    EXPECT_TRUE(panel->ShownText().contains(QStringLiteral("…")));
    EXPECT_TRUE(panel->ShownText().endsWith(QStringLiteral("再生します）")));
}

TEST_F(SokuhoFormTest, FirstTimerPollAnnouncesTheTopmostBulletin) {
    Sim.IssueBulletin("浅間山");
    Settings().SokuhoEnabled = true;
    auto form = MakeForm({20, 1000});
    EXPECT_EQ(form->PanelText(0), QStringLiteral("動作中"));
    EXPECT_EQ(form->Timer1.interval(), 20);
    // A timer fires only while events are processed, so the poll cannot begin before wait() and
    // its end cannot be missed.
    QSignalSpy finished(form.get(), &TFunkaSokuhoForm::PollFinished);
    ASSERT_TRUE(finished.wait(30000));

    EXPECT_EQ(form->Count(), 1);
    EXPECT_EQ(form->PanelText(2), QStringLiteral("1"));
    // The access message has to be gone once the poll is over.
    EXPECT_TRUE(form->PanelText(1).isEmpty());
    EXPECT_TRUE(TheActivityLog().lines().last().endsWith(QStringLiteral(" - 噴火速報取得試行(1)")));
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(RowTexts(*form->ListView1, 0),
              QStringList({QStringLiteral("浅間山"), QStringLiteral("噴火速報"),
                           QStringLiteral("2024/05/01 12:05")}));
    // This text is from the bulletin's own page; were the page unreadable, the box would hold the
    // row's volcano, kind and time instead.
    EXPECT_EQ(form->TitleBox->toPlainText(),
              QStringLiteral("火山名　浅間山　噴火速報\n令和６年５月１日１２時０５分　気象庁発表"));
    EXPECT_TRUE(
        form->BodyBox->toPlainText().startsWith(QStringLiteral("＊＊（本　文）＊＊\n浅間山で")));
    EXPECT_EQ(Player.Played, QStringList{Settings().SoundFile.get()});
    EXPECT_TRUE(form->isVisible());
    // Tab 1 is the detail page: an announcement brings its text to the front.
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    // The announced time is remembered, and later polls announce only what is newer.
    EXPECT_EQ(Settings().LastDateTime.load(), DateTimeAt(2024, 5, 1, 12, 5));
    // Later polls come SokuhoInterval seconds after the end of the previous one.
    EXPECT_TRUE(form->Timer1.isActive());
    // SokuhoInterval is in seconds and the timer in milliseconds: 180 becomes 180000.
    EXPECT_EQ(form->Timer1.interval(), 180000);
}

TEST_F(SokuhoFormTest, EqualTimeIsNotAnnouncedAMinuteNewerIs) {
    Sim.IssueBulletin("浅間山");
    auto form = MakeForm();
    Try(*form);
    ASSERT_EQ(Player.Played.size(), 1);
    // Hidden, so that its being visible later can only come from a new announcement.
    form->hide();

    Try(*form);
    // The top row still reads 12:05, the time already remembered, so it is not new; the fetch is
    // counted all the same.
    EXPECT_EQ(Player.Played.size(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Count(), 2);

    Now = Now + 60;
    Sim.IssueBulletin("桜島");
    Try(*form);
    EXPECT_EQ(Player.Played.size(), 2);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->TitleBox->toPlainText().contains(QStringLiteral("桜島")));
    EXPECT_EQ(Settings().LastDateTime.load(), DateTimeAt(2024, 5, 1, 12, 6));
}

TEST_F(SokuhoFormTest, TwoNewBulletinsAnnounceOnlyTheTopmostAndListBoth) {
    // IssueBulletin returns the name of the page's file, which the request counts at the end need.
    const std::string older = Sim.IssueBulletin("浅間山");
    Now = Now + 60;
    const std::string newer = Sim.IssueBulletin("桜島", "噴火速報（訓練）");
    auto form = MakeForm();
    Try(*form);
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(RowTexts(*form->ListView1, 0),
              QStringList({QStringLiteral("桜島"), QStringLiteral("噴火速報（訓練）"),
                           QStringLiteral("2024/05/01 12:06")}));
    EXPECT_EQ(form->ListView1->topLevelItem(1)->text(0), QStringLiteral("浅間山"));
    EXPECT_EQ(Player.Played.size(), 1);
    EXPECT_TRUE(form->TitleBox->toPlainText().contains(QStringLiteral("桜島")));
    // Only the page of the announced bulletin is fetched; the older one is listed from its row
    // alone.
    EXPECT_EQ(PageRequests("/funkasokuho/" + newer), 1);
    EXPECT_EQ(PageRequests("/funkasokuho/" + older), 0);
}

TEST_F(SokuhoFormTest, APageWithoutRowsCountsTheFetchAndAnnouncesNothing) {
    auto form = MakeForm();
    // No bulletin has been issued yet: the page arrives but has no rows, which is a successful
    // fetch and not an error.
    Try(*form);
    EXPECT_EQ(form->Count(), 1);
    EXPECT_EQ(form->PanelText(2), QStringLiteral("1"));
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 0);

    Sim.IssueBulletin("浅間山");
    // One answer without a body, although a bulletin exists.
    Sim.InjectFault("bulletins", SimFaultKind::EmptyBody, 1);
    Try(*form);
    EXPECT_EQ(form->Count(), 2);
    EXPECT_TRUE(TheActivityLog().lines().last().endsWith(QStringLiteral("噴火速報取得試行(2)")));
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 0);
    EXPECT_TRUE(Player.Played.isEmpty());
    EXPECT_FALSE(form->isVisible());
    // Unchanged, so the bulletin that was missed still counts as new for a later poll.
    EXPECT_EQ(Settings().LastDateTime.load(), 0.0);
}

TEST_F(SokuhoFormTest, ARowPrefixInCapitalsIsStillARow) {
    SimBulletinStyle style;
    // Rows must be recognised whatever the case of their letters; one passed over would be a
    // bulletin that makes no sound.
    style.UpperCaseRow = true;
    Sim.IssueBulletin("浅間山", "噴火速報", style);
    auto form = MakeForm();
    Try(*form);
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(form->ListView1->topLevelItem(0)->text(0), QStringLiteral("浅間山"));
    EXPECT_EQ(Player.Played.size(), 1);
}

TEST_F(SokuhoFormTest, ANewBulletinWhosePageYieldsNoTextIsStillAnnouncedWithItsRow) {
    SimBulletinStyle style;
    // Without its end marker the text cannot be cut out of the page, though the page itself
    // arrives.
    style.EndMarker = false;
    Sim.IssueBulletin("浅間山", "噴火速報", style);
    auto form = MakeForm();
    Try(*form);
    EXPECT_EQ(Player.Played, QStringList{Settings().SoundFile.get()});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    // The row stands in for the missing text: volcano and kind on the first line, the time on the
    // second.
    EXPECT_EQ(form->TitleBox->toPlainText(), QStringLiteral("浅間山　噴火速報\n2024/05/01 12:05"));
    EXPECT_EQ(Settings().LastDateTime.load(), DateTimeAt(2024, 5, 1, 12, 5));
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFunkaSokuhoForm.GetInfo:")), 1)
        << ErrorLog().toStdString();

    // Announced once: the next poll adds nothing, and logs nothing more.
    form->hide();
    Try(*form);
    EXPECT_EQ(Player.Played.size(), 1);
    EXPECT_FALSE(form->isVisible());
    // Looks for the class name alone, wider than the check above, so an error from another of its
    // methods would show too.
    EXPECT_EQ(ErrorLog().count(QStringLiteral("TFunkaSokuhoForm")), 1);
}

TEST_F(SokuhoFormTest, ATopRowWhoseTimeCannotBeReadIsLoggedOnce) {
    SimBulletinStyle style;
    style.UnreadableTime = true;
    Sim.IssueBulletin("浅間山", "噴火速報", style);
    auto form = MakeForm();
    Try(*form);
    // The same unreadable row is met a second time, which must not add a second line to the log.
    Try(*form);
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 1);
    // Without a readable time the row cannot be compared with the last announcement, so it is
    // listed but makes no sound.
    EXPECT_TRUE(Player.Played.isEmpty());
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFunkaSokuhoForm.GetList:")), 1)
        << ErrorLog().toStdString();
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("浅間山")));
}

TEST_F(SokuhoFormTest, AListOfAMillionRowsIsReadOffTheInterfaceAndCutTo500) {
    Sim.IssueBulletin("浅間山");
    Sim.SetBulletinFillerRows(1000000);
    // The simulator writes the whole page before its first byte goes out, which takes long on a
    // loaded machine under the sanitizers; the read time-out is not what this test is about.
    SetHttpTimeouts(5000, 30000);
    auto form = MakeForm();
    // The longest time the event loop goes without running a 10 ms timer while the poll runs.
    QElapsedTimer sinceTick;
    sinceTick.start();
    // Each tick measures the time since the one before and the largest stays; a blocked event loop
    // delays the next tick and so shows as a long gap.
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    ticker.start(10);
    QSignalSpy finished(form.get(), &TFunkaSokuhoForm::PollFinished);
    form->Button1Click();
    ASSERT_TRUE(finished.wait(120000));
    ticker.stop();
    // Ticks are due every 10 ms; the limit of a second leaves room for a slow machine, yet reading
    // a million rows here would be expected to exceed it.
    EXPECT_LT(longestGap, 1000) << "the page was read on the interface thread";

    EXPECT_EQ(form->ListView1->topLevelItemCount(), TFunkaSokuhoForm::MaxListedRows);
    // The cut takes rows from the end, so the real bulletin stays on top of the filler.
    EXPECT_EQ(form->ListView1->topLevelItem(0)->text(0), QStringLiteral("浅間山"));
    EXPECT_EQ(form->PanelText(3), QStringLiteral("500件まで表示"));
    EXPECT_EQ(Player.Played.size(), 1) << "the newest bulletin is still announced";

    Sim.SetBulletinFillerRows(0);
    Try(*form);
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 1);
    // The note about the cut list goes away once a poll finds a list that fits.
    EXPECT_TRUE(form->PanelText(3).isEmpty());
}

// A bulletin whose page fails must not stay silent: it sounds once with its row at once, and its
// text follows when a later poll gets the page.
TEST_F(SokuhoFormTest, ABulletinWhosePageFailsSoundsOnceAtOnceAndItsTextFollows) {
    const std::string file = Sim.IssueBulletin("浅間山");
    // The first three requests for the page fail and the fourth is answered, which fixes the
    // number of polls below.
    Sim.InjectFault("bulletin:" + file, SimFaultKind::Unavailable, 3);
    auto form = MakeForm();
    Try(*form);
    EXPECT_EQ(Player.Played.size(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_EQ(form->TitleBox->toPlainText(), QStringLiteral("浅間山　噴火速報\n2024/05/01 12:05"));
    // The time moves on although the page failed; otherwise the next poll would take the same
    // bulletin for new and sound again.
    EXPECT_EQ(Settings().LastDateTime.load(), DateTimeAt(2024, 5, 1, 12, 5));

    // The page keeps failing, then answers: no second sound, and the text arrives.
    form->hide();
    Try(*form);
    Try(*form);
    EXPECT_TRUE(form->BodyBox->toPlainText().isEmpty());
    Try(*form);
    EXPECT_TRUE(form->BodyBox->toPlainText().contains(QStringLiteral("浅間山")))
        << form->BodyBox->toPlainText().toStdString();
    EXPECT_EQ(Player.Played.size(), 1);
    EXPECT_FALSE(form->isVisible()) << "the late text does not show the window again";
    // One request in each of four polls: three that failed and the one that brought the text.
    EXPECT_EQ(PageRequests("/funkasokuho/" + file), 4);
    Try(*form);
    EXPECT_EQ(PageRequests("/funkasokuho/" + file), 4) << "once it has come, it is not asked again";
    // Three failures for the same page make a single line in the log.
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFunkaSokuhoForm.GetInfo:")), 1)
        << ErrorLog().toStdString();
}

TEST_F(SokuhoFormTest, AFailedListDownloadIsLoggedAndLeavesTheListEmpty) {
    Sim.IssueBulletin("浅間山");
    Settings().SoundEnabled = false;
    auto form = MakeForm();
    Try(*form);
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 1);
    EXPECT_TRUE(Player.Played.isEmpty()) << "sound switched off";
    EXPECT_TRUE(form->isVisible()) << "announced all the same";
    // Taken after the successful poll, so that the failed one can be shown to add no line.
    const qsizetype logLines = TheActivityLog().lines().size();

    Sim.InjectFault("bulletins", SimFaultKind::ServerError, 1);
    Try(*form);
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("-TFunkaSokuhoForm.GetList:")));
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 0);
    // Unlike a page without rows, a failed download is not counted, and the rows of the poll
    // before do not stay.
    EXPECT_EQ(form->Count(), 1);
    EXPECT_EQ(form->PanelText(2), QStringLiteral("1"));
    EXPECT_EQ(TheActivityLog().lines().size(), logLines);
}

TEST_F(SokuhoFormTest, DoubleClickShowsAnOlderBulletinWithoutSound) {
    Sim.IssueBulletin("浅間山");
    Now = Now + 60;
    Sim.IssueBulletin("桜島");
    auto form = MakeForm();
    Try(*form);
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 2);
    // The announcement left the detail tab in front; going back makes the double click's own
    // switch visible.
    form->PageControl1->setCurrentIndex(0);

    // The handler works on the selected row, here the older bulletin of 12:05.
    form->ListView1->topLevelItem(1)->setSelected(true);
    QSignalSpy shown(form.get(), &TFunkaSokuhoForm::InfoFinished);
    form->ListView1DblClick();
    ASSERT_TRUE(shown.wait(30000));
    EXPECT_TRUE(form->TitleBox->toPlainText().contains(QStringLiteral("浅間山")));
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_EQ(Player.Played.size(), 1);
    // Still 12:06: showing an older bulletin must not move the time back, or the newer one would
    // be announced again.
    EXPECT_EQ(Settings().LastDateTime.load(), DateTimeAt(2024, 5, 1, 12, 6));
}

TEST_F(SokuhoFormTest, TryRestartsTheCountdownAndLeavesTheStatusAlone) {
    Settings().SokuhoEnabled = true;
    auto form = MakeForm();
    ASSERT_TRUE(form->Timer1.isActive());
    const int before = form->Timer1.remainingTime();
    // The server takes a second over the list: without a restart the countdown would be lower.
    Sim.SetStallTime(std::chrono::seconds(1));
    Sim.InjectFault("bulletins", SimFaultKind::Stall, 1);
    QSignalSpy finished(form.get(), &TFunkaSokuhoForm::PollFinished);
    form->Button1Click();
    // Disabled from the click until the poll ends, so a second click cannot start another.
    EXPECT_FALSE(form->Button1->isEnabled());
    // The access message belongs to timer polls; one started by "試行" leaves the panel empty.
    EXPECT_TRUE(form->PanelText(1).isEmpty());
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_TRUE(form->Timer1.isActive());
    // If 600000 ms were left before, a countdown that ran on through the one-second stall would
    // have at most 599000 left, below the limit of 599500. A restarted one is above it.
    EXPECT_GT(form->Timer1.remainingTime(), before - 500);
    EXPECT_EQ(form->PanelText(0), QStringLiteral("動作中"));
    EXPECT_FALSE(form->Processing());
}

TEST_F(SokuhoFormTest, PollingSwitchedOffKeepsTheTimerOffButTryStillPolls) {
    auto form = MakeForm();
    EXPECT_FALSE(form->PollingEnabled());
    // Even while off, the timer already holds the regular interval of 180 seconds.
    EXPECT_EQ(form->Timer1.interval(), 180000);
    Try(*form);
    EXPECT_EQ(form->Count(), 1);
    EXPECT_FALSE(form->Timer1.isActive());

    // Switched on later, the first poll comes the first-poll delay after.
    Settings().SokuhoEnabled = true;
    // Changed settings have no effect on the timer until SetPara takes them over.
    form->SetPara();
    EXPECT_TRUE(form->Timer1.isActive());
    // The delay of the first poll, not the regular 180000 that the timer held before.
    EXPECT_EQ(form->Timer1.interval(), 600000);
    EXPECT_EQ(form->PanelText(0), QStringLiteral("動作中"));
    Settings().SokuhoEnabled = false;
    form->SetPara();
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_EQ(form->PanelText(0), QStringLiteral("停止中"));
}

TEST_F(SokuhoFormTest, AnIntervalOfZeroNeverFires) {
    Settings().SokuhoEnabled = true;
    Settings().SokuhoInterval = 0;
    auto form = MakeForm({20, 1000});
    QSignalSpy finished(form.get(), &TFunkaSokuhoForm::PollFinished);
    // The first poll still comes, as its delay of 20 ms does not depend on SokuhoInterval.
    ASSERT_TRUE(finished.wait(30000));
    // A QTimer with interval 0 fires each time the event loop is idle, so zero has to leave the
    // timer stopped rather than reach it.
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_EQ(form->Count(), 1);
}

TEST_F(SokuhoFormTest, ClosingProgramStopsTheTimerWithoutAPoll) {
    Settings().SokuhoEnabled = true;
    auto form = MakeForm({20, 1000});
    // Set after the timer is armed but before events run, so the timer itself has to notice it
    // when it fires.
    AppClosing = true;
    ASSERT_TRUE(WaitForEvents([&] { return !form->Timer1.isActive(); }));
    EXPECT_FALSE(form->Processing());
    // No request of any kind reached the site, neither for the list nor for a page.
    EXPECT_TRUE(Sim.Requests().empty());
}

TEST_F(SokuhoFormTest, StalledListServerLeavesTheWindowResponsiveAndTheExitPrompt) {
    Sim.IssueBulletin("浅間山");
    Sim.SetStallTime(std::chrono::seconds(60));
    Sim.InjectFault("bulletins", SimFaultKind::Stall);
    // The stall and the time-outs are both 60 seconds, far above the 15 allowed at the end, so
    // neither can end the poll in time to pass the test by itself.
    SetHttpTimeouts(60000, 60000);
    Settings().SokuhoEnabled = true;
    auto form = MakeForm({20, 1000});
    QSignalSpy finished(form.get(), &TFunkaSokuhoForm::PollFinished);
    // Waits until the request has reached the server, so the checks below surely run in the middle
    // of a poll.
    ASSERT_TRUE(WaitForEvents([&] { return PageRequests("/funkasokuho/") == 1; }));
    EXPECT_TRUE(form->Processing());
    EXPECT_EQ(form->PanelText(1), QStringLiteral("アクセス中"));
    // The timer rests while a poll runs and is armed again at its end, so polls do not overlap.
    EXPECT_FALSE(form->Timer1.isActive());

    // The interface goes on while the server stalls.
    bool ticked = false;
    QTimer::singleShot(10, [&] { ticked = true; });
    EXPECT_TRUE(WaitForEvents([&] { return ticked; }, 10000));
    // "試行" is refused during a timer poll, and "適用" does not arm the timer during one.
    form->Button1Click();
    // A poll started by "試行" would have disabled the button; still enabled, it shows that the
    // click was refused.
    EXPECT_TRUE(form->Button1->isEnabled());
    form->SetPara();
    EXPECT_FALSE(form->Timer1.isActive());
    // Neither the refused click nor the settings taken over has ended the running poll.
    EXPECT_TRUE(form->Processing());
    form->show();
    form->Button2Click();
    EXPECT_FALSE(form->isVisible()) << "閉じる hides the window";

    QElapsedTimer exit;
    exit.start();
    // The window goes first, as it was made with a reference to the watcher; the poll is still
    // running at this point.
    form.reset();
    Watcher.reset();
    EXPECT_LT(exit.elapsed(), 15000) << "the poll is abandoned, not waited for";
    // An abandoned poll reports no end, and it leaves no line in the error log either.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().toStdString();
}
