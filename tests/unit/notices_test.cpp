// The table of notices as the centre carries it out: for each kind of event, which of the tray
// message, the alarm sound, the window and the status line happen.
#include "TestSupport.h"
#include "alarm/NoticeCentre.h"
#include "alarm/SoundPlayer.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

namespace {
class CountingPlayer : public TSoundPlayer {
public:
    void PlayFile(const QString& filename) override { Played << filename; }
    QStringList Played;
};

struct Happened {
    int Tray = 0;
    int Sound = 0;
    int Window = 0;
    int Status = 0;
};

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
    centre.Notify({kind, QStringLiteral("題"), QStringLiteral("本文"), false});
    happened.Sound = static_cast<int>(player.Played.size());
    if (!player.Played.isEmpty()) {
        EXPECT_EQ(player.Played.front(), Settings().SoundFile.get());
    }
    return happened;
}
} // namespace

TEST(NoticeCentre, EachKindOfEventDoesWhatItsRowOfTheTableSays) {
    Settings().SoundEnabled = true;
    Settings().SoundFile = QStringLiteral("/sounds/alarm.wav");
    struct Row {
        const char* Name;
        TNoticeKind Kind;
        bool Tray, Sound, Window, Status;
    };
    const Row rows[] = {
        {"an eruption bulletin: everything but the status line", TNoticeKind::EruptionBulletin,
         true, true, true, false},
        {"a drill: listed only", TNoticeKind::DrillListed, false, false, false, false},
        {"a silent alarm: the tray and the bulletin window's status line",
         TNoticeKind::SoundFailure, true, false, false, true},
        {"saving stopped: the tray", TNoticeKind::FreeSpaceLow, true, false, false, false},
        {"saving again: the log only", TNoticeKind::SavingResumed, false, false, false, false},
        {"camera activity: nothing yet", TNoticeKind::CameraActivity, false, false, false, false},
        {"a web client: nothing yet", TNoticeKind::WebClient, false, false, false, false},
    };
    ASSERT_EQ(std::size(rows), std::size(kNoticeKinds)) << "every kind has its row";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TNoticeRule rule = NoticeRuleOf(row.Kind);
        EXPECT_EQ(rule, (TNoticeRule{row.Tray, row.Sound, row.Window, row.Status}));
        const Happened happened = NotifyOnce(row.Kind);
        EXPECT_EQ(happened.Tray, row.Tray ? 1 : 0);
        EXPECT_EQ(happened.Sound, row.Sound ? 1 : 0);
        EXPECT_EQ(happened.Window, row.Window ? 1 : 0);
        EXPECT_EQ(happened.Status, row.Status ? 1 : 0);
    }
    // With the sound switched off, a bulletin still shows everything else.
    Settings().SoundEnabled = false;
    const Happened quiet = NotifyOnce(TNoticeKind::EruptionBulletin);
    EXPECT_EQ(quiet.Sound, 0);
    EXPECT_EQ(quiet.Tray, 1);
    EXPECT_EQ(quiet.Window, 1);
    Settings().SoundEnabled = true;
    Settings().SoundFile = QString();
}
