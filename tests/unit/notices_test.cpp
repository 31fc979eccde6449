// The table of notices as the centre carries it out: for each kind of event, which of the tray
// message, the alarm sound, the window and the status line happen.
#include "TestSupport.h"
#include "alarm/NoticeCentre.h"
#include "alarm/SoundPlayer.h"
#include "common/ActivityLog.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

namespace {
// Plays nothing and keeps the file names asked for, so a test can check both how often a sound was
// started and which one.
class CountingPlayer : public TSoundPlayer {
public:
    void PlayFile(const QString& filename) override { Played << filename; }
    QStringList Played;
};

// Counts and not flags, so that something done twice for one notice fails the test as well.
struct Happened {
    int Tray = 0;
    int Sound = 0;
    int Window = 0;
    int Status = 0;
    int Alarm = 0;
    int Logged = 0;
};

// Sends one notice of the given kind through a fresh centre and counts what came of it. A new
// centre for each call matters: a bulletin's message still standing in an old one would hold back
// the next notice's tray message. The lambdas are connected without a receiver and so run directly
// inside the emitting call, which makes the counts complete once Notify returns.
Happened NotifyOnce(TNoticeKind kind) {
    CountingPlayer player;
    TNoticeCentre centre(player);
    Happened happened;
    QObject::connect(&centre, &TNoticeCentre::TrayMessage,
                     [&](const QString& title, const QString& text) {
                         EXPECT_EQ(title, QStringLiteral("題"));
                         EXPECT_EQ(text, QStringLiteral("本文"));
                         ++happened.Tray;
                     });
    QObject::connect(&centre, &TNoticeCentre::RaiseWindow, [&](const TNotice& notice) {
        EXPECT_EQ(notice.Kind, kind);
        ++happened.Window;
    });
    QObject::connect(&centre, &TNoticeCentre::StatusLine, [&](const TNotice& notice) {
        EXPECT_EQ(notice.Text, QStringLiteral("本文"));
        ++happened.Status;
    });
    QObject::connect(&centre, &TNoticeCentre::Alarm, [&](const TNotice& notice) {
        EXPECT_EQ(notice.Text, QStringLiteral("本文"));
        ++happened.Alarm;
    });
    // The log is shared by the whole process and may hold lines from earlier notices, so only the
    // growth during this call is counted.
    const qsizetype logged = TheActivityLog().lines().size();
    centre.Notify({kind, QStringLiteral("題"), QStringLiteral("本文"), false});
    happened.Logged = static_cast<int>(TheActivityLog().lines().size() - logged);
    if (happened.Logged > 0) {
        EXPECT_TRUE(TheActivityLog().lines().back().endsWith(QStringLiteral("題: 本文")));
    }
    happened.Sound = static_cast<int>(player.Played.size());
    // The sound played must be the file named in the settings at the time of the notice.
    if (!player.Played.isEmpty()) {
        EXPECT_EQ(player.Played.front(), Settings().SoundFile.get());
    }
    return happened;
}
} // namespace

// Checks each row twice, first the rule looked up for the kind and then what the centre really
// does with it, so a right table carried out wrongly fails too.
TEST(NoticeCentre, EachKindOfEventDoesWhatItsRowOfTheTableSays) {
    // These settings are global. The test sets both, because the Sound column holds only with the
    // sound switched on, and puts values back at its end for the tests that follow.
    Settings().SoundEnabled = true;
    Settings().SoundFile = QStringLiteral("/sounds/alarm.wav");
    struct Row {
        const char* Name;
        TNoticeKind Kind;
        bool Tray, Sound, Window, Status, Log;
    };
    const Row rows[] = {
        {"an eruption bulletin: everything but the status line and the log",
         TNoticeKind::EruptionBulletin, true, true, true, false, false},
        {"a drill: listed only", TNoticeKind::DrillListed, false, false, false, false, false},
        {"a silent alarm: the tray and the bulletin window's status line",
         TNoticeKind::SoundFailure, true, false, false, true, false},
        {"saving stopped: the tray", TNoticeKind::FreeSpaceLow, true, false, false, false, false},
        {"saving again: logged where it happens", TNoticeKind::SavingResumed, false, false, false,
         false, false},
        {"camera activity: nothing yet", TNoticeKind::CameraActivity, false, false, false, false,
         false},
        {"a browser of the web page: the activity log", TNoticeKind::WebClient, false, false, false,
         false, true},
    };
    // A kind added to kNoticeKinds without a row here fails at once instead of going untested.
    ASSERT_EQ(std::size(rows), std::size(kNoticeKinds)) << "every kind has its row";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TNoticeRule rule = NoticeRuleOf(row.Kind);
        EXPECT_EQ(rule, (TNoticeRule{row.Tray, row.Sound, row.Window, row.Status, row.Log}));
        const Happened happened = NotifyOnce(row.Kind);
        EXPECT_EQ(happened.Tray, row.Tray ? 1 : 0);
        EXPECT_EQ(happened.Sound, row.Sound ? 1 : 0);
        EXPECT_EQ(happened.Window, row.Window ? 1 : 0);
        EXPECT_EQ(happened.Status, row.Status ? 1 : 0);
        // There is no column for the alarm signal: it goes with the rule's sound, here with the
        // sound enabled.
        EXPECT_EQ(happened.Alarm, row.Sound ? 1 : 0) << "the web page's alarm";
        EXPECT_EQ(happened.Logged, row.Log ? 1 : 0);
    }
    // With the sound switched off, a bulletin still shows everything else.
    Settings().SoundEnabled = false;
    // The switch silences only the local player. The alarm signal is still sent, so it must not
    // depend on SoundEnabled.
    const Happened quiet = NotifyOnce(TNoticeKind::EruptionBulletin);
    EXPECT_EQ(quiet.Sound, 0);
    EXPECT_EQ(quiet.Tray, 1);
    EXPECT_EQ(quiet.Window, 1);
    EXPECT_EQ(quiet.Alarm, 1) << "the browsers sound it all the same";
    Settings().SoundEnabled = true;
    Settings().SoundFile = QString();
}

namespace {
// A player whose sound fails as it starts, telling of it before it returns, as the alarm sound
// does when there is no sound device.
class FailingPlayer : public TSoundPlayer {
public:
    // Calls back into the centre while the centre is still inside Notify for the bulletin, so
    // Notify has to cope with being entered again.
    void PlayFile(const QString&) override {
        if (Centre)
            Centre->Notify({TNoticeKind::SoundFailure, QStringLiteral("Orvana"),
                            QStringLiteral("サウンドを再生できません"), false});
    }
    // Set after construction, because the centre takes the player in its constructor and so cannot
    // exist first. Until then PlayFile does nothing.
    TNoticeCentre* Centre = nullptr;
};

// Keeps the tray texts and status texts in order of arrival. The connections capture this, so the
// record must not be copied or moved while the centre can still send signals.
struct TrayRecord {
    explicit TrayRecord(TNoticeCentre& centre) {
        QObject::connect(&centre, &TNoticeCentre::TrayMessage,
                         [this](const QString&, const QString& text) { Shown << text; });
        QObject::connect(&centre, &TNoticeCentre::StatusLine,
                         [this](const TNotice& notice) { Status << notice.Text; });
    }
    QStringList Shown;
    QStringList Status;
};

TNotice Bulletin(const char* text) {
    return {TNoticeKind::EruptionBulletin, QStringLiteral("噴火速報"), QString::fromUtf8(text),
            true};
}
} // namespace

// A tray shows one message at a time: the bulletin's must not be replaced by the notice of its
// own sound failing, told while the sound starts.
TEST(NoticeCentre, ABulletinsTrayMessageStandsItsTimeBeforeASoundNoticeFollowsIt) {
    // Without this the centre would not start the sound, and the failure this test is about would
    // never be told.
    Settings().SoundEnabled = true;
    FailingPlayer player;
    TNoticeCentre centre(player, 200);
    player.Centre = &centre;
    TrayRecord tray(centre);

    centre.Notify(Bulletin("桜島　12:04　噴火が発生"));
    // Notify has returned and no events have run since: the failure notice was told during the
    // call, yet only the bulletin is on the tray.
    EXPECT_EQ(tray.Shown, QStringList{QStringLiteral("桜島　12:04　噴火が発生")});
    EXPECT_EQ(tray.Status, QStringList{QStringLiteral("サウンドを再生できません")})
        << "the status line says so at once";
    // The held notice comes later, from the event loop, so the test has to let events run until it
    // arrives.
    ASSERT_TRUE(WaitForEvents([&] { return tray.Shown.size() == 2; }));
    EXPECT_EQ(tray.Shown.back(), QStringLiteral("サウンドを再生できません"));
}

// Two notices arrive while the first bulletin stands and are held back. The second bulletin passes
// both, and then they follow one at a time in the order they came, which makes four messages.
TEST(NoticeCentre, NoticesDuringABulletinsMessageFollowItInTurnAndBulletinsNeverWait) {
    Settings().SoundEnabled = false;
    CountingPlayer player;
    TNoticeCentre centre(player, 200);
    TrayRecord tray(centre);

    centre.Notify(Bulletin("桜島"));
    centre.Notify({TNoticeKind::FreeSpaceLow, {}, QStringLiteral("空き容量不足"), false});
    centre.Notify({TNoticeKind::SoundFailure, {}, QStringLiteral("サウンドなし"), false});
    EXPECT_EQ(tray.Shown, QStringList{QStringLiteral("桜島")});
    centre.Notify(Bulletin("浅間山"));
    EXPECT_EQ(tray.Shown, QStringList({QStringLiteral("桜島"), QStringLiteral("浅間山")}))
        << "a second bulletin shows at once";
    ASSERT_TRUE(WaitForEvents([&] { return tray.Shown.size() == 3; }));
    EXPECT_EQ(tray.Shown.back(), QStringLiteral("空き容量不足"));
    // Only the sound failure has a status line. It was written when the notice came, not when its
    // tray message was shown.
    EXPECT_EQ(tray.Status, QStringList{QStringLiteral("サウンドなし")});
    ASSERT_TRUE(WaitForEvents([&] { return tray.Shown.size() == 4; }));
    EXPECT_EQ(tray.Shown.back(), QStringLiteral("サウンドなし"));

    // With no bulletin's message standing, a notice shows at once again.
    centre.Notify({TNoticeKind::FreeSpaceLow, {}, QStringLiteral("空き容量不足"), false});
    // The message before this one was an ordinary notice, which does not hold the tray, so the
    // fifth appears within the call, without waiting for events.
    EXPECT_EQ(tray.Shown.size(), 5);
    Settings().SoundEnabled = true;
}
