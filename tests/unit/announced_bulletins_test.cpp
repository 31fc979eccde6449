// One eruption reported by the bulletin page and by the XML feed is announced once.
#include "alarm/AnnouncedBulletins.h"

#include <gtest/gtest.h>

namespace {
// Times count in days, so a minute is 1/1440.
constexpr double Minute = 1.0 / (24 * 60);
const double T = 45413.5; // 2024-05-01 12:00

QString Asama() {
    return QStringLiteral("浅間山");
}
} // namespace

TEST(AnnouncedBulletins, ASecondReportWithinTenMinutesOfTheSameVolcanoIsNotAnnounced) {
    TAnnouncedBulletins announced;
    int changes = 0;
    announced.Changed = [&] {
        ++changes;
    };
    EXPECT_TRUE(announced.Claim(Asama(), T));
    // Spaces around the name do not matter, and exactly ten minutes still counts as the same
    // eruption.
    EXPECT_FALSE(announced.Claim(QStringLiteral(" 浅間山 "), T + 10 * Minute));
    // The window reaches back as well: the slower source may carry the earlier time.
    EXPECT_FALSE(announced.Claim(Asama(), T - 9 * Minute));
    EXPECT_TRUE(announced.Claim(QStringLiteral("桜島"), T)) << "another volcano";
    // Passes although T + 10 was refused a moment ago: a refused claim leaves no entry that would
    // lengthen the window. It does not call Changed either, hence three changes.
    EXPECT_TRUE(announced.Claim(Asama(), T + 11 * Minute)) << "a later eruption";
    EXPECT_EQ(changes, 3);
}

TEST(AnnouncedBulletins, RestoredEntriesCountAndOldOnesAreForgotten) {
    TAnnouncedBulletins announced;
    // The entry two days older than the newest is dropped on restoring, so its time can be claimed
    // again below.
    announced.Restore({{Asama(), T - 2.0}, {Asama(), T}});
    EXPECT_EQ(announced.Entries().size(), 1u);
    EXPECT_FALSE(announced.Claim(Asama(), T + 5 * Minute));
    EXPECT_TRUE(announced.Claim(Asama(), T - 2.0)) << "forgotten";
}

// The bulletin page and the feed may word one volcano differently.
TEST(AnnouncedBulletins, AVolcanoIsKnownByItsNameBeforeTheFirstBracket) {
    TAnnouncedBulletins announced;
    EXPECT_TRUE(announced.Claim(QStringLiteral("霧島山"), T));
    EXPECT_FALSE(announced.Claim(QStringLiteral("霧島山（新燃岳）"), T + Minute));
    EXPECT_FALSE(announced.Claim(QStringLiteral("霧島山(新燃岳)"), T + 2 * Minute));
    // With nested brackets the name still ends at the first one.
    EXPECT_TRUE(announced.Claim(QStringLiteral("草津白根山（白根山（湯釜付近））"), T));
    EXPECT_FALSE(announced.Claim(QStringLiteral("草津白根山"), T));
    EXPECT_EQ(VolcanoBaseName(QStringLiteral(" 霧島山 （新燃岳）")), QStringLiteral("霧島山"));
}
