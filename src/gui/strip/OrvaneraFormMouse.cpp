// Mouse input of the main window: the menu band, routing to the tiles, and dragging the window
// by the band's move icon.
#include "common/AppGlobals.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/widgets/Guarded.h"
#include "settings/Settings.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QWindow>

// Turns Qt mouse events into band commands, tile calls and window moves. A press records its
// position and modifiers in FMousePos and FShift, and the click made at the release acts on those,
// so the press decides which icon or tile is meant. InMenuBand separates the band from the tiles,
// whose rectangles come from SelectedRects in the same order as FFrames. FClickPending carries a
// left press to its release, and FDragging marks a window move in between.
void TOrvaneraForm::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    PaintBox1MouseDown(e->modifiers(), pos.x(), pos.y());
    if (e->button() != Qt::LeftButton || AppClosing)
        return;
    FClickPending = true;
    Guarded("TOrvaneraForm.WMNCHITTEST", [&] { StartDrag(pos, e->globalPosition().toPoint()); });
}

void TOrvaneraForm::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    FDragging = false;
    // A click counts when the button is released over the window, wherever it was pressed.
    const bool click = FClickPending && rect().contains(e->position().toPoint());
    FClickPending = false;
    if (click)
        PaintBox1Click();
}

void TOrvaneraForm::mouseDoubleClickEvent(QMouseEvent* e) {
    // The double click acts at the first press; the second press is then recorded as usual.
    if (e->button() == Qt::LeftButton)
        PaintBox1DblClick();
    const QPoint pos = e->position().toPoint();
    PaintBox1MouseDown(e->modifiers(), pos.x(), pos.y());
    // Qt sends press, release, double click, release. The first release has already run the click,
    // so the flag is cleared to keep the last release from running it again.
    FClickPending = false;
}

void TOrvaneraForm::mouseMoveEvent(QMouseEvent* e) {
    // The held button is tested as well as FDragging, so a move with the left button up does not
    // drag the window even if the release never arrived here.
    if (FDragging && (e->buttons() & Qt::LeftButton) && !AppClosing)
        DragTo(e->globalPosition().toPoint());
    const QPoint pos = e->position().toPoint();
    PaintBox1MouseMove(pos.x(), pos.y());
}

void TOrvaneraForm::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    PaintBox1MouseLeave();
}

void TOrvaneraForm::PaintBox1MouseDown(Qt::KeyboardModifiers shift, int x, int y) {
    if (AppClosing)
        return;
    FMousePos = QPoint(x, y);
    FShift = shift;
}

void TOrvaneraForm::PaintBox1MouseMove(int x, int y) {
    if (AppClosing)
        return;
    Guarded("TOrvaneraForm.PaintBox1MouseMove", [&] {
        if (InMenuBand(y)) {
            SetMainMenuMode(true);
            return;
        }
        // Cheap to repeat on every move: SetMainMenuMode returns at once when the mode is
        // unchanged and redraws only on a change.
        SetMainMenuMode(false);
        const TTileRects& rects = SelectedRects();
        for (int i = 0; i < FrameCount(); ++i) {
            const TRect& r = rects[i];
            // Tiles work in their own coordinates: in a tile whose rectangle starts at (10, 30),
            // the window point (25, 50) is passed as (15, 20). The other tiles are told to leave
            // only while their menu mode is on.
            if (r.Contains(x, y))
                FFrames[i]->Move(x - r.Left, y - r.Top);
            else if (FFrames[i]->MenuMode())
                FFrames[i]->Leave();
        }
    });
}

void TOrvaneraForm::PaintBox1MouseLeave() {
    Guarded("TOrvaneraForm.PaintBox1MouseLeave", [&] {
        if (FMenuMode)
            SetMainMenuMode(false);
        for (const auto& frame : FFrames)
            if (frame->MenuMode())
                frame->Leave();
    });
}

void TOrvaneraForm::PaintBox1Click() {
    if (AppClosing)
        return;
    Guarded("TOrvaneraForm.PaintBox1Click", [&] {
        if (InMenuBand(FMousePos.y()))
            MainMenuClick(FMousePos.x(), FMousePos.y());
        else
            CamFrameClick(FMousePos.x(), FMousePos.y());
    });
}

void TOrvaneraForm::PaintBox1DblClick() {
    if (AppClosing)
        return;
    Guarded("TOrvaneraForm.PaintBox1DblClick", [&] {
        // A double click on the band does nothing here; its first click has already run the icon's
        // command, which therefore runs once.
        if (!InMenuBand(FMousePos.y()))
            CamFrameDblClick(FMousePos.x(), FMousePos.y());
    });
}

void TOrvaneraForm::MainMenuClick(int x, int y) {
    // Shift counts as it was at the press, so letting go of the key before the button does not
    // change the action.
    switch (MainMenuAction(x, y, FShift.testFlag(Qt::ShiftModifier))) {
    case TMainMenuAction::AddCamera:
        // Emitted before AddOrvane because directly connected slots finish before the emit
        // returns; a camera chosen there is then in place for AddOrvane.
        Q_EMIT AddCameraRequested();
        AddOrvane();
        break;
    case TMainMenuAction::ShowFileManager:
        Q_EMIT FileManagerRequested();
        break;
    case TMainMenuAction::ShowSettings:
        Q_EMIT SettingsRequested();
        break;
    case TMainMenuAction::Close:
        close();
        break;
    case TMainMenuAction::Hide:
        HideToTray();
        break;
    case TMainMenuAction::None:
        break;
    }
}

void TOrvaneraForm::CamFrameClick(int x, int y) {
    Guarded("TOrvaneraForm.CamFrameClick", [&] {
        const TTileRects& rects = SelectedRects();
        for (int i = 0; i < FrameCount(); ++i) {
            const TRect& r = rects[i];
            if (r.Contains(x, y)) {
                FFrames[i]->Click(FShift, x - r.Left, y - r.Top);
                // Stops at the tile that took the click, so the loop does not read FFrames again
                // after whatever the click did.
                return;
            }
        }
    });
}

void TOrvaneraForm::CamFrameDblClick(int x, int y) {
    Guarded("TOrvaneraForm.CamFrameDblClick", [&] {
        const TTileRects& rects = SelectedRects();
        for (int i = 0; i < FrameCount(); ++i) {
            const TRect& r = rects[i];
            if (r.Contains(x, y))
                FFrames[i]->DblClick(FShift, x - r.Left, y - r.Top);
        }
    });
}

void TOrvaneraForm::ShowMenuToolTip(const QHelpEvent& e) {
    QRect area;
    const QString text = AppClosing ? QString() : ToolTipAt(e.pos().x(), e.pos().y(), area);
    // Empty text, also used while closing, takes down a tip still on screen. Otherwise Qt hides
    // the tip once the mouse leaves area, which is in window coordinates.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(e.globalPos(), text, this, area);
}

// The band and the tiles' menu bars are drawn, not built of widgets: their hot rectangles carry
// the tooltips.
QString TOrvaneraForm::ToolTipAt(int x, int y, QRect& area) const {
    if (InMenuBand(y)) {
        const int index = MainMenuIndexAt(x, y);
        // A negative index means no icon at this point and must not reach FMenuRects.
        if (index < 0)
            return {};
        area = FMenuRects[index].ToQRect();
        return MainMenuToolTip(index, QSystemTrayIcon::isSystemTrayAvailable());
    }
    const TTileRects& rects = SelectedRects();
    for (int i = 0; i < FrameCount(); ++i) {
        const TRect& r = rects[i];
        if (!r.Contains(x, y))
            continue;
        TRect hot;
        const QString text = FFrames[i]->ToolTipAt(x - r.Left, y - r.Top, hot);
        // The tile reports its hot rectangle relative to itself: one at (5, 5) in a tile at (10,
        // 30) becomes (15, 35) in the window.
        area = hot.ToQRect().translated(r.Left, r.Top);
        return text;
    }
    return {};
}

void TOrvaneraForm::StartDrag(QPoint localPos, QPoint globalPos) {
    if (!FMenuRects[MoveIconIndex].Contains(localPos.x(), localPos.y()))
        return;
    // Where the window system places windows itself, it moves the window too.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && windowHandle() &&
        windowHandle()->startSystemMove())
        return;
    FDragging = true;
    FDragStartGlobal = globalPos;
    FDragStartPos = pos();
}

void TOrvaneraForm::DragTo(QPoint globalPos) {
    // Measured from the start of the drag, not from the last move, so snapping adds up no error.
    // With the window at (100, 50) and the press at (130, 60), a mouse at (150, 90) gives (120,
    // 80).
    QPoint target = FDragStartPos + (globalPos - FDragStartGlobal);
    if (FScreenSnap) {
        // The screen under the centre of the target position decides the work area, so the window
        // can cross to another screen; with the centre off every screen, the window's current one
        // is used.
        const QScreen* area = QGuiApplication::screenAt(target + QPoint(width() / 2, height() / 2));
        if (!area)
            area = screen();
        if (area)
            target = SnapToWorkArea(target, size(), area->availableGeometry());
    }
    move(target);
}
