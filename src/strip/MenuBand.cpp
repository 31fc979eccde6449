/*
 * Holds the hot rectangles of both menus and turns a point on the band into an index, and that
 * index into an action. MainMenuToolTip and MainMenuAction switch on positions in the
 * MainMenuRects table, so reordering it means changing both.
 */
#include "strip/MenuBand.h"

#include <QCoreApplication>

const std::array<TRect, MainMenuCount>& MainMenuRects() {
    static const std::array<TRect, MainMenuCount> rects{{
        {7, 6, 26, 25},
        {37, 6, 56, 25},
        {67, 6, 86, 25},
        {119, 6, 138, 25},
        {149, 6, 168, 25},
    }};
    return rects;
}

const std::array<TRect, TileMenuCount>& TileMenuRects() {
    // Entries 6 and 9 overlap in row 10, so the order in which a search tries them matters there.
    static const std::array<TRect, TileMenuCount> rects{{
        {27, 17, 46, 36},
        {50, 17, 69, 36},
        {3, 17, 22, 36},
        {73, 17, 92, 36},
        {3, 3, 22, 13},
        {137, 3, 156, 13},
        {27, 5, 132, 11},
        {114, 17, 133, 36},
        {137, 17, 156, 36},
        {24, 10, 135, 13},
    }};
    return rects;
}

int MainMenuIndexAt(int x, int y) {
    const auto& rects = MainMenuRects();
    // Right and bottom edges are outside: in row 6, x 7 to 25 gives 0, and 26 falls in the gap and
    // gives -1.
    for (int i = 0; i < MainMenuCount; ++i)
        if (rects[i].Contains(x, y))
            return i;
    return -1;
}

QString MainMenuToolTip(int index, bool tray) {
    switch (index) {
    case 0:
        return QCoreApplication::translate("TMenuBand", "カメラを追加");
    case 1:
        return QCoreApplication::translate("TMenuBand", "Shift: ファイル管理");
    case 2:
        return QCoreApplication::translate("TMenuBand", "設定");
    case 3:
        return QCoreApplication::translate("TMenuBand", "移動");
    case 4:
        // tray changes only this text; MainMenuAction returns Hide in both cases.
        return tray ? QCoreApplication::translate("TMenuBand", "終了 / Shift: トレイに隠す")
                    : QCoreApplication::translate("TMenuBand", "終了 / Shift: 最小化");
    default:
        return {};
    }
}

TMainMenuAction MainMenuAction(int x, int y, bool shift) {
    switch (MainMenuIndexAt(x, y)) {
    case 0:
        return TMainMenuAction::AddCamera;
    case 1:
        return shift ? TMainMenuAction::ShowFileManager : TMainMenuAction::None;
    case 2:
        return TMainMenuAction::ShowSettings;
    case 4:
        return shift ? TMainMenuAction::Hide : TMainMenuAction::Close;
    // Takes in both the move icon (3) and a point on no icon (-1).
    default:
        return TMainMenuAction::None;
    }
}
