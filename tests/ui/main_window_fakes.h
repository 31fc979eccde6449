#pragma once
// A stand-in camera tile that records what the main window asks of it, and helpers that drive
// the main window with mouse events.
#include "common/HandOver.h"
#include "gui/strip/OrvaneraForm.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TFakeTile : public TTileInterface {
public:
    // calls collects "name: call" lines of every tile, in the order they happen.
    TFakeTile(QString name, int index, const TRect& rect, const TTileContext& context,
              QStringList* calls, QRgb colour)
        : Index(index), Rect(rect), FName(std::move(name)), FContext(context), FCalls(calls),
          FColour(colour) {}
    ~TFakeTile() override { Log(QStringLiteral("destroyed")); }

    quint64 TileId() const override { return FId; }
    QString VolName() const override { return FName; }

    // Like a tile with a picture: draws into its new rectangle and asks for a repaint. Without
    // a picture it draws nothing and asks for nothing.
    void Reset(int index, const TRect& rect) override {
        Index = index;
        Rect = rect;
        Log(QStringLiteral("Reset %1").arg(index));
        if (!HasPicture)
            return;
        QPainter(FContext.WorkBitmap).fillRect(rect.ToQRect(), FColour);
        FContext.Host->PostRedraw();
    }
    void QueueImage(PImageListRec rec) override {
        Queue.push_back(std::move(rec));
        if (OnQueued)
            OnQueued();
    }
    void ReportCycle(const TCycleReport& report) override { Reports.push_back(report); }
    void SetFetchPeriod(std::chrono::milliseconds period) override { Periods.push_back(period); }
    void SetAlertLevel(const QString& text, int) override { Level = text; }

    bool MenuMode() const override { return Menu; }
    void Move(int x, int y) override {
        Log(QStringLiteral("Move %1,%2").arg(x).arg(y));
        Menu = y > TileHeight - 40;
    }
    void Leave() override {
        Log(QStringLiteral("Leave"));
        Menu = false;
    }
    void Click(Qt::KeyboardModifiers, int x, int y) override {
        Log(QStringLiteral("Click %1,%2").arg(x).arg(y));
    }
    void DblClick(Qt::KeyboardModifiers, int x, int y) override {
        Log(QStringLiteral("DblClick %1,%2").arg(x).arg(y));
    }
    QString ToolTipAt(int x, int y, TRect& area) const override {
        area = {x - 1, y - 1, x + 1, y + 1};
        return FName + QStringLiteral(" tip %1,%2").arg(x).arg(y);
    }
    TTileSummary Summary() const override { return {FName, 0, {}, {}, Level, 0}; }
    bool CanLarge() const override { return Large; }
    void SetCanLarge(bool value) override { Large = value; }

    std::vector<PImageListRec> Queue;
    std::vector<TCycleReport> Reports;
    std::vector<std::chrono::milliseconds> Periods;
    QString Level;
    std::function<void()> OnQueued; // after a record was queued
    int Index;
    TRect Rect;
    bool Menu = false;
    bool Large = false;
    bool HasPicture = true;

private:
    void Log(const QString& text) {
        if (FCalls)
            FCalls->append(FName + QStringLiteral(": ") + text);
    }

    const quint64 FId = NewTileId();
    const QString FName;
    const TTileContext FContext;
    QStringList* FCalls;
    const QRgb FColour;
};

// Opens a fake tile in the window and returns it.
inline TFakeTile* AddFakeTile(TOrvaneraForm& form, const QString& name, QStringList* calls,
                              QRgb colour = qRgb(0, 200, 0)) {
    TFakeTile* made = nullptr;
    form.AddFrame([&](int index, const TRect& rect, const TTileContext& context) {
        auto tile = std::make_unique<TFakeTile>(name, index, rect, context, calls, colour);
        made = tile.get();
        return tile;
    });
    return made;
}

inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint local,
                      Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      QPoint global = QPoint(-1, -1)) {
    if (global == QPoint(-1, -1))
        global = widget.mapToGlobal(local);
    // A move carries the buttons held; a press the button pressed; a release none.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(local), QPointF(global), changed, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}

// A left click: press at from, release at to.
inline void ClickAt(QWidget& widget, QPoint from, QPoint to,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
}

inline void HoverAt(QWidget& widget, QPoint at) {
    SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton);
}
