// The main window's mouse input: band clicks with and without Shift, routing to the tiles,
// dragging by the move icon with edge snapping.
#include "TestSupport.h"
#include "common/AppGlobals.h"
#include "main_window_fakes.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Sends made-up mouse, tooltip and tray events to a shown main window and checks what comes out:
// signals for the window's own icons, lines in a log for its tiles. Tiles added with AddFakeTile
// write the calls they receive into calls, in their own coordinates, so one list shows which tile
// got what and in which order. The first tile starts at (8, 8), the next one 168 px further right.
// The window is shown before a test body runs, and calls is declared before form so that it
// outlives the tiles writing to it.
class MainWindowInput : public ::testing::Test {
protected:
    MainWindowInput() {
        form = std::make_unique<TOrvaneraForm>();
        form->show();
    }

    TempAppPath app;
    QStringList calls;
    std::unique_ptr<TOrvaneraForm> form;
};

TEST_F(MainWindowInput, BandIconsActOnClick) {
    QSignalSpy add(form.get(), &TOrvaneraForm::AddCameraRequested);
    QSignalSpy files(form.get(), &TOrvaneraForm::FileManagerRequested);
    QSignalSpy settings(form.get(), &TOrvaneraForm::SettingsRequested);
    QSignalSpy closed(form.get(), &TOrvaneraForm::Closed);
    struct Row {
        const char* name;
        QPoint at;
        Qt::KeyboardModifiers modifiers;
        int add, files, settings;
    };
    // The expected counts add up from row to row, because the spies live through the whole table:
    // files goes to 1 at the Shift click and stays 1 after it. Moving or dropping a row means
    // working out the later counts again.
    const Row rows[] = {
        {"plus adds a camera", {16, 15}, Qt::NoModifier, 1, 0, 0},
        {"empty square alone does nothing", {46, 15}, Qt::NoModifier, 1, 0, 0},
        {"empty square with Shift opens the browser", {46, 15}, Qt::ShiftModifier, 1, 1, 0},
        {"gear opens the settings", {76, 15}, Qt::NoModifier, 1, 1, 1},
        {"move icon does nothing on click", {128, 15}, Qt::NoModifier, 1, 1, 1},
        {"between the icons nothing", {30, 15}, Qt::NoModifier, 1, 1, 1},
    };
    for (const Row& row : rows) {
        ClickAt(*form, row.at, row.at, row.modifiers);
        EXPECT_EQ(add.count(), row.add) << row.name;
        EXPECT_EQ(files.count(), row.files) << row.name;
        EXPECT_EQ(settings.count(), row.settings) << row.name;
    }
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainWindowInput, BandAndTileIconsNameWhatTheyDoOnHover) {
    // The tile answers for its own icons, in its own coordinates.
    AddFakeTile(*form, QStringLiteral("B"), &calls);
    struct Row {
        QPoint at;
        QString tip; // empty: no tooltip
    };
    // A tile's tip is in tile coordinates: (100, 100) less the tile's origin (8, 8) gives 92,92.
    // Both rows without a tip follow one that shows a tip, so they also check that the old one
    // goes away.
    const Row rows[] = {
        {{16, 15}, QStringLiteral("カメラを追加")},
        {{46, 15}, QStringLiteral("Shift: ファイル管理")},
        {{76, 15}, QStringLiteral("設定")},
        {{128, 15}, QStringLiteral("移動")},
        {{158, 15},
         QSystemTrayIcon::isSystemTrayAvailable() ? QStringLiteral("終了 / Shift: トレイに隠す")
                                                  : QStringLiteral("終了 / Shift: 最小化")},
        {{30, 15}, QString()},
        {{100, 100}, QStringLiteral("B tip 92,92")},
        {{38, 130}, QStringLiteral("B tip 30,122")},
        {{172, 100}, QString()},
    };
    for (const Row& row : rows) {
        HoverAt(*form, row.at);
        QHelpEvent help(QEvent::ToolTip, row.at, form->mapToGlobal(row.at));
        QApplication::sendEvent(form.get(), &help);
        const std::string at =
            QStringLiteral("%1,%2").arg(row.at.x()).arg(row.at.y()).toStdString();
        if (row.tip.isEmpty()) {
            // Qt takes a tooltip down after a short delay, so its going has to be waited for.
            EXPECT_TRUE(WaitForEvents([] { return !QToolTip::isVisible(); })) << at;
        } else {
            EXPECT_TRUE(QToolTip::isVisible()) << at;
            EXPECT_EQ(QToolTip::text(), row.tip) << at;
        }
    }
}

TEST_F(MainWindowInput, ShiftCrossHidesWithoutClosing) {
    // The offscreen platform has no tray: the window is minimised, so it can still be reached.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    QSignalSpy closed(form.get(), &TOrvaneraForm::Closed);
    ClickAt(*form, QPoint(158, 15), QPoint(158, 15), Qt::ShiftModifier);
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(AppClosing);
}

TEST_F(MainWindowInput, CrossClosesAndRecordsFourSlots) {
    AddFakeTile(*form, QStringLiteral("B"), &calls);
    AddFakeTile(*form, QStringLiteral("C"), &calls);
    QSignalSpy closed(form.get(), &TOrvaneraForm::Closed);
    ClickAt(*form, QPoint(158, 15), QPoint(158, 15));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(AppClosing);
    EXPECT_FALSE(form->isVisible());
    // The list is filled up to four entries: two open tiles give B, C and two empty names.
    EXPECT_EQ(form->IniFrameList(),
              QStringList({QStringLiteral("B"), QStringLiteral("C"), QString(), QString()}));
    // Once closing, the band and the tiles take no more input.
    calls.clear();
    // On an open window these two would turn MenuMode on and give the first tile a click at 42,92.
    // Lines logged up to the close were cleared above and do not count.
    HoverAt(*form, QPoint(16, 15));
    ClickAt(*form, QPoint(50, 100), QPoint(50, 100));
    EXPECT_FALSE(form->MenuMode());
    EXPECT_TRUE(calls.isEmpty()) << calls.join(QLatin1Char(';')).toStdString();
}

TEST_F(MainWindowInput, TrayMenuOpensTheWindowsOrEndsTheProgram) {
    ASSERT_NE(form->TrayIcon(), nullptr);
    QMenu* menu = form->TrayIcon()->contextMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    // The code below picks entries by position, so the count is asserted first. A new menu entry
    // changes the 7 and shifts the indices after it.
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items[0]->text(), QStringLiteral("開く"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_TRUE(items[5]->isSeparator());
    EXPECT_EQ(items[6]->text(), QStringLiteral("終了"));

    struct WindowItem {
        int item;
        const char* text;
        void (TOrvaneraForm::*signal)();
    };
    for (const WindowItem& w :
         {WindowItem{2, "設定", &TOrvaneraForm::SettingsRequested},
          WindowItem{3, "ファイルマネージャ", &TOrvaneraForm::FileManagerRequested},
          WindowItem{4, "噴火速報", &TOrvaneraForm::SokuhoRequested}}) {
        EXPECT_EQ(items[w.item]->text(), QString::fromUtf8(w.text));
        QSignalSpy requested(form.get(), w.signal);
        items[w.item]->trigger();
        EXPECT_EQ(requested.count(), 1) << w.text;
    }

    form->hide();
    items[0]->trigger();
    EXPECT_TRUE(form->isVisible());
    // Nothing here has shown the tray icon, and opening the window from the menu does not show it
    // either.
    EXPECT_FALSE(form->TrayIcon()->isVisible());

    QSignalSpy closed(form.get(), &TOrvaneraForm::Closed);
    items[6]->trigger();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(AppClosing);
}

TEST_F(MainWindowInput, TrayActivationShowsTheHiddenStrip) {
    using Reason = QSystemTrayIcon::ActivationReason;
    struct Row {
        const char* name;
        std::vector<Reason> reasons;
        bool shown;
    };
    // The third row needs an activation to show the window, not to toggle it: with a toggle,
    // Trigger would show it and DoubleClick would hide it again.
    const Row rows[] = {
        {"a single activation, all a StatusNotifierItem host sends",
         {QSystemTrayIcon::Trigger},
         true},
        {"a double click", {QSystemTrayIcon::DoubleClick}, true},
        {"a host that sends both for one double click",
         {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick},
         true},
        {"the context menu opening", {QSystemTrayIcon::Context}, false},
    };
    form->TrayIcon()->show();
    for (const Row& row : rows) {
        // Without hiding it first, the Context row would find the window still shown by the row
        // before.
        form->hide();
        for (Reason reason : row.reasons)
            Q_EMIT form->TrayIcon()->activated(reason);
        EXPECT_EQ(form->isVisible(), row.shown) << row.name;
        EXPECT_FALSE(form->isMinimized()) << row.name;
        EXPECT_TRUE(form->TrayIcon()->isVisible()) << row.name << ": the tray icon stays";
    }
}

TEST_F(MainWindowInput, MinimisingWithoutTrayKeepsTheWindowMinimised) {
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "a system tray is present";
    form->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(form->isVisible()) << "still reachable without a tray";
}

TEST_F(MainWindowInput, ClicksGoToTheTileAtThePressPosition) {
    AddFakeTile(*form, QStringLiteral("A"), &calls);
    AddFakeTile(*form, QStringLiteral("B"), &calls);
    QSignalSpy add(form.get(), &TOrvaneraForm::AddCameraRequested);

    // ClickAt takes the press and then the release position. The first click reaches the tile as
    // its press: 50 - 8 = 42 and 100 - 8 = 92. The second is released over A but goes to B, whose
    // left edge is at 176: 200 - 176 = 24. The last is released beyond the window's right edge,
    // which cancels it.
    ClickAt(*form, QPoint(50, 100), QPoint(60, 120));
    ClickAt(*form, QPoint(200, 60), QPoint(50, 100));
    ClickAt(*form, QPoint(16, 15), QPoint(16, 15));
    ClickAt(*form, QPoint(172, 100), QPoint(172, 100));
    ClickAt(*form, QPoint(50, 100), QPoint(400, 100));
    EXPECT_EQ(calls,
              QStringList({QStringLiteral("A: Click 42,92"), QStringLiteral("B: Click 24,52")}))
        << "the band above a tile takes the click, the gap and a release off the window none";
    EXPECT_EQ(add.count(), 1);
}

TEST_F(MainWindowInput, DoubleClicksGoToTheTileButNotFromTheBand) {
    AddFakeTile(*form, QStringLiteral("A"), &calls);
    QSignalSpy add(form.get(), &TOrvaneraForm::AddCameraRequested);
    for (QPoint at : {QPoint(50, 100), QPoint(16, 15)}) {
        // Qt sends MouseButtonDblClick in place of the second press, and a release still follows.
        // That second release must not count as another click, on the tile or on the plus icon.
        SendMouse(*form, QEvent::MouseButtonPress, at);
        SendMouse(*form, QEvent::MouseButtonRelease, at);
        SendMouse(*form, QEvent::MouseButtonDblClick, at);
        SendMouse(*form, QEvent::MouseButtonRelease, at);
    }
    EXPECT_EQ(calls,
              QStringList({QStringLiteral("A: Click 42,92"), QStringLiteral("A: DblClick 42,92")}));
    EXPECT_EQ(add.count(), 1) << "the first click of a double click acts, the second does not";
}

TEST_F(MainWindowInput, MovesGoToTheTileUnderTheMouseAndLeaveTheOthers) {
    AddFakeTile(*form, QStringLiteral("A"), &calls);
    AddFakeTile(*form, QStringLiteral("B"), &calls);
    // Crossing from A to B tells A of the leaving before B gets its first move. The third hover
    // stays within B and gives a move alone.
    HoverAt(*form, QPoint(50, 130));
    HoverAt(*form, QPoint(200, 130));
    HoverAt(*form, QPoint(250, 60));
    EXPECT_EQ(calls,
              QStringList({QStringLiteral("A: Move 42,122"), QStringLiteral("A: Leave"),
                           QStringLiteral("B: Move 24,122"), QStringLiteral("B: Move 74,52")}));

    // B remains the tile under the mouse while the pointer is in the band, and gets its Leave when
    // the mouse goes out of the window.
    HoverAt(*form, QPoint(250, 130));
    calls.clear();
    HoverAt(*form, QPoint(250, 20));
    EXPECT_TRUE(form->MenuMode());
    EXPECT_TRUE(calls.isEmpty()) << "the band's rows tell the tiles nothing";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.get(), &leave);
    EXPECT_FALSE(form->MenuMode());
    EXPECT_EQ(calls, QStringList({QStringLiteral("B: Leave")}));
}

TEST_F(MainWindowInput, DraggingTheMoveIconMovesTheWindowAndSnaps) {
    const QRect area = form->screen()->availableGeometry();
    form->move(area.x() + 200, area.y() + 200);
    const QPoint start = form->pos();
    const QPoint grip(128, 15);
    const QPoint gripGlobal = start + grip;
    // The local position stays at the grip in the three events, as it does when a window follows
    // the mouse, so the distance has to come from the global positions.
    auto drag = [&](QPoint by) {
        SendMouse(*form, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::NoModifier,
                  gripGlobal);
        SendMouse(*form, QEvent::MouseMove, grip, Qt::LeftButton, Qt::NoModifier, gripGlobal + by);
        SendMouse(*form, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoModifier,
                  gripGlobal + by);
    };

    drag(QPoint(50, 30));
    EXPECT_EQ(form->pos(), start + QPoint(50, 30));

    form->move(start);
    // The window starts 200 px from the left edge, and a drag of -188 leaves 12, which snaps to 0.
    // The vertical move of 40 is kept as it is.
    drag(QPoint(-(200 - 12), 40));
    EXPECT_EQ(form->pos(), QPoint(area.x(), start.y() + 40)) << "12 px from the left edge snaps";

    form->move(start);
    form->SetScreenSnap(false);
    drag(QPoint(-(200 - 12), 40));
    EXPECT_EQ(form->pos(), QPoint(area.x() + 12, start.y() + 40)) << "no snapping when off";

    form->move(start);
    const QPoint plus(16, 15);
    SendMouse(*form, QEvent::MouseButtonPress, plus, Qt::LeftButton, Qt::NoModifier, start + plus);
    SendMouse(*form, QEvent::MouseMove, plus, Qt::LeftButton, Qt::NoModifier,
              start + plus + QPoint(60, 60));
    SendMouse(*form, QEvent::MouseButtonRelease, plus, Qt::LeftButton, Qt::NoModifier,
              start + plus + QPoint(60, 60));
    EXPECT_EQ(form->pos(), start) << "only the move icon drags the window";
}
} // namespace
