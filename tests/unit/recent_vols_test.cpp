/*
 * Checks two small rules for camera names: how the list of recent ones is ordered and limited, and
 * how a mark sets the colour of an entry and whether it can be chosen.
 */
#include "camera/VolMarks.h"
#include "settings/RecentVols.h"

#include <gtest/gtest.h>

TEST(RecentVols, AppendsMovesRepeatsToTheEndIgnoringCaseAndKeepsEight) {
    QStringList list;
    AddRecentVols(list, QStringLiteral("Asama"));
    AddRecentVols(list, QStringLiteral("Sakurajima"));
    AddRecentVols(list, QStringLiteral("ASAMA"));
    // The repeat is found regardless of case, and the newer spelling replaces the older one.
    EXPECT_EQ(list, QStringList({QStringLiteral("Sakurajima"), QStringLiteral("ASAMA")}));

    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        AddRecentVols(nine, QStringLiteral("cam%1").arg(i));
    ASSERT_EQ(nine.size(), MaxRecentVols);
    // The ninth name pushes out the oldest, cam1, which leaves cam2 to cam9.
    EXPECT_EQ(nine.first(), QStringLiteral("cam2"));
    EXPECT_EQ(nine.last(), QStringLiteral("cam9"));

    // A repeat in a full list moves, and nothing else is lost.
    AddRecentVols(nine, QStringLiteral("CAM2"));
    EXPECT_EQ(nine.size(), MaxRecentVols);
    EXPECT_EQ(nine.first(), QStringLiteral("cam3"));
    EXPECT_EQ(nine.last(), QStringLiteral("CAM2"));
}

TEST(VolMarks, ColoursAndChoiceByMark) {
    const QColor text(1, 2, 3);
    EXPECT_EQ(VolMarkColor(VolMarkOpen, text), QColor(255, 0, 0));
    EXPECT_EQ(VolMarkColor(VolMarkRecent, text), QColor(0, 128, 0));
    EXPECT_EQ(VolMarkColor(VolMarkNone, text), text);
    // A mark outside the known values falls back to the normal text colour.
    EXPECT_EQ(VolMarkColor(7, text), text);
    EXPECT_FALSE(VolMarkSelectable(VolMarkOpen));
    EXPECT_TRUE(VolMarkSelectable(VolMarkRecent));
    EXPECT_TRUE(VolMarkSelectable(VolMarkNone));
}
