#pragma once
// The date-time wheel panel: turns a paint box into a selector of year, month, day and hour,
// stepped with the mouse wheel. A plain object: it draws into a picture of its own, and takes
// over the paint box's size and painting.
#include "browser/DateWheel.h"
#include "dates/AgencyTime.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>

class QWidget;

class TDateTimePanel : public QObject {
    Q_OBJECT

public:
    // Sizes the paint box from the fonts and starts at now on the agency's clock, which names the
    // saved pictures' folders. The paint box must outlive the panel.
    explicit TDateTimePanel(QWidget* paintBox, TDateTime now = AgencyNow());

    // One wheel step away from the user at point (paint box coordinates): the column under it
    // steps to its previous value. A point in no column does nothing.
    void MouseWheelUp(QPoint mousePoint, Qt::KeyboardModifiers shift);
    // One wheel step toward the user: the next value.
    void MouseWheelDown(QPoint mousePoint, Qt::KeyboardModifiers shift);
    // The selected moment: year, month, day and hour, at minute 0 (after creation: now, with its
    // minutes and seconds).
    TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime value);

    const TWheelLayout& Layout() const { return FLayout; }
    const QImage& WorkBitmap() const { return FWorkBitmap; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CalcLayout();
    void DrawBase();
    void DrawColumn(const TRect& rect, const QString& before, const QString& current,
                    const QString& after);
    void DrawYear();
    void DrawMonth();
    void DrawDay();
    void DrawHour();
    void Step(QPoint mousePoint, bool toPrevious);
    void CopyToPaintBox();

    QWidget* FPaintBox;
    QImage FWorkBitmap;
    TWheelLayout FLayout;
    const QColor FFrameColor{0, 0, 255};
    QColor FBaseColor;
    const QColor FBoxColor{Qt::white};
    const QColor FActiveFontColor{Qt::black};
    const QColor FInactiveFontColor{128, 128, 128};
    bool FPaintOK = false;
    TDateTime FDateTime = 0;
    TWheelDate FDate;
};
