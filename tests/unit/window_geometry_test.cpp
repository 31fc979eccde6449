// Tile rectangles, window sizes, edge snapping and the menu band's hot rectangles.
#include "strip/MenuBand.h"
#include "strip/WindowGeometry.h"

#include <gtest/gtest.h>

// Checks the strip's layout arithmetic against tables of expected coordinates, without opening a
// window. Tiles are 160 by 133 with 8 pixels around and between them, so they repeat every 168
// pixels across and every 141 down: the fourth starts at 8 + 3 * 168 = 512, or at 8 + 3 * 141 =
// 431 when stacked. The window sizes follow from the same steps, and snapping works on those
// sizes. The tests share no state and can run in any order.
TEST(WindowGeometry, TileRectanglesSideBySideAndStacked) {
    const TTileRects yoko = YokoFrameRects();
    const TTileRects tate = TateFrameRects();
    const TRect expectedYoko[] = {
        {8, 8, 168, 141}, {176, 8, 336, 141}, {344, 8, 504, 141}, {512, 8, 672, 141}};
    const TRect expectedTate[] = {
        {8, 8, 168, 141}, {8, 149, 168, 282}, {8, 290, 168, 423}, {8, 431, 168, 564}};
    // The tables above have four entries, so raising MaxTiles means adding rows to them first.
    for (int i = 0; i < MaxTiles; ++i) {
        EXPECT_EQ(yoko[i], expectedYoko[i]) << "side by side " << i;
        EXPECT_EQ(tate[i], expectedTate[i]) << "stacked " << i;
        EXPECT_EQ(yoko[i].Width(), 160);
        EXPECT_EQ(tate[i].Height(), 133);
    }
    // Index 1 is compared because the first tile has the same rectangle in both directions and
    // would prove nothing.
    EXPECT_EQ(FrameRectsFor(0)[1], yoko[1]);
    EXPECT_EQ(FrameRectsFor(1)[1], tate[1]);
    EXPECT_EQ(FrameRectsFor(7)[1], tate[1]) << "any direction but 0 stacks";
}

TEST(WindowGeometry, RectangleEdges) {
    const TRect r{8, 8, 168, 141};
    EXPECT_TRUE(r.Contains(8, 8)) << "left and top edges are inside";
    EXPECT_TRUE(r.Contains(167, 140));
    EXPECT_FALSE(r.Contains(168, 50)) << "right edge is outside";
    EXPECT_FALSE(r.Contains(50, 141)) << "bottom edge is outside";
    // QRect takes a width and a height, not the far edges: 168 - 8 = 160 and 141 - 8 = 133.
    EXPECT_EQ(r.ToQRect(), QRect(8, 8, 160, 133));
}

TEST(WindowGeometry, WindowSizes) {
    // The paint box has room for four tiles whatever number is shown: 4 * 168 + 8 = 680 across, 4
    // * 141 + 8 = 572 down.
    EXPECT_EQ(PaintBoxSize(0), QSize(680, 149));
    EXPECT_EQ(PaintBoxSize(1), QSize(176, 572));
    struct Row {
        const char* name;
        int direction;
        int tiles;
        QSize size;
    };
    // Only the direction of the row grows: three stacked tiles give 3 * 141 + 8 = 431, while the
    // width stays 176. No tile counts as one, so the window does not shrink to nothing.
    const Row rows[] = {
        {"no tile has the size of one", 0, 0, QSize(176, 149)},
        {"one tile", 0, 1, QSize(176, 149)},
        {"two side by side", 0, 2, QSize(344, 149)},
        {"four side by side", 0, 4, QSize(680, 149)},
        {"no tile stacked", 1, 0, QSize(176, 149)},
        {"three stacked", 1, 3, QSize(176, 431)},
        {"four stacked", 1, 4, QSize(176, 572)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ClientSizeForTiles(row.direction, row.tiles), row.size) << row.name;
}

TEST(WindowGeometry, SnapToWorkArea) {
    const QSize window(176, 149);
    const QRect screen(0, 0, 1920, 1040);
    // This area starts at x = 1920, which catches code that measures from 0 instead of from the
    // area's own edge.
    const QRect rightScreen(1920, 0, 1280, 1024);
    struct Row {
        const char* name;
        QPoint from;
        QRect area;
        QPoint to;
    };
    // The limit of 16 pixels is inclusive. A 176 wide window at x = 1728 ends 16 short of 1920 and
    // moves to 1744, while at 1727 it stays. On the area 180 wide, x = 3 is 3 pixels from the left
    // and 1 from the right; the left is preferred even though the right is nearer, giving 0 and
    // not 4.
    const Row rows[] = {
        {"far from every edge stays", {500, 400}, screen, {500, 400}},
        {"16 px from the left edge snaps", {16, 400}, screen, {0, 400}},
        {"17 px from the left edge stays", {17, 400}, screen, {17, 400}},
        {"past the left edge snaps back", {-10, 400}, screen, {0, 400}},
        {"16 px from the top snaps", {500, 16}, screen, {500, 0}},
        {"right edge within 16 px", {1920 - 176 - 16, 400}, screen, {1920 - 176, 400}},
        {"right edge 17 px away stays", {1920 - 176 - 17, 400}, screen, {1920 - 176 - 17, 400}},
        {"bottom edge within 16 px", {500, 1040 - 149 - 5}, screen, {500, 1040 - 149}},
        {"corner snaps both ways", {5, 1040 - 149 + 3}, screen, {0, 1040 - 149}},
        {"left wins on a narrow area", {3, 0}, QRect(0, 0, 180, 149), {0, 0}},
        {"second screen's left edge", {1930, 300}, rightScreen, {1920, 300}},
        {"second screen's right edge", {3200 - 176 - 2, 300}, rightScreen, {3200 - 176, 300}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SnapToWorkArea(row.from, window, row.area), row.to) << row.name;
}

TEST(MenuBand, ClickActionsByRectangleAndShift) {
    struct Row {
        const char* name;
        int x, y;
        bool shift;
        TMainMenuAction action;
    };
    // Shift changes the result for the empty square and the cross, but not for the plus. The last
    // row, at y = 28, lies inside the band but below the icons, so being in the band is not enough
    // for an action.
    const Row rows[] = {
        {"plus", 16, 15, false, TMainMenuAction::AddCamera},
        {"plus with shift", 16, 15, true, TMainMenuAction::AddCamera},
        {"plus top-left corner is inside", 7, 6, false, TMainMenuAction::AddCamera},
        {"plus right edge is outside", 26, 15, false, TMainMenuAction::None},
        {"empty square without shift", 46, 15, false, TMainMenuAction::None},
        {"empty square with shift", 46, 15, true, TMainMenuAction::ShowFileManager},
        {"gear", 76, 15, false, TMainMenuAction::ShowSettings},
        {"move icon", 128, 15, false, TMainMenuAction::None},
        {"cross", 158, 15, false, TMainMenuAction::Close},
        {"cross with shift", 158, 15, true, TMainMenuAction::Hide},
        {"between icons", 30, 15, false, TMainMenuAction::None},
        {"band right of the picture", 300, 15, false, TMainMenuAction::None},
        {"band below the icons", 16, 28, false, TMainMenuAction::None},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MainMenuAction(row.x, row.y, row.shift), row.action) << row.name;
    // Shift and the cross hide the strip into the tray; without a tray they minimise it.
    EXPECT_EQ(MainMenuToolTip(4, true), QStringLiteral("終了 / Shift: トレイに隠す"));
    // Index 4 is the cross, counting from 0: plus, empty square, gear, move icon, cross.
    EXPECT_EQ(MainMenuToolTip(4, false), QStringLiteral("終了 / Shift: 最小化"));
    EXPECT_TRUE(InMenuBand(0));
    EXPECT_TRUE(InMenuBand(31));
    // The band covers rows 0 to 31, so 32 is the first row outside it.
    EXPECT_FALSE(InMenuBand(32));
}
