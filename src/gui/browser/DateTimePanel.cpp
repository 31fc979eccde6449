/*
 * Paints a date and hour as four columns, each showing the previous, current and next value, and
 * steps the column under the mouse when the wheel turns. Everything is drawn into a bitmap first:
 * the frame and unit characters once, then single columns over them as the date changes. An event
 * filter on the paint box copies that bitmap to the screen at each paint event. The broken-down
 * date is what the drawing methods read, so it has to be updated before a column is redrawn.
 */
#include "gui/browser/DateTimePanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace {
// The unit characters in Tahoma, the digits measured in Arial; both 14 pixels high.
QFont PanelFont(const QString& family) {
    QFont font(family);
    // Pixels, not points, so the measured layout does not grow with the screen's font scaling.
    font.setPixelSize(14);
    return font;
}

QString Digits(int value, int width) {
    // Pads with zeros and never cuts: 5 at width 2 gives "05", 999 at width 4 gives "0999".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// A year beyond the ends of the date type is left blank.
QString YearText(int year) {
    return year < kWheelFirstYear || year > kWheelLastYear ? QString() : Digits(year, 4);
}
} // namespace

// The order matters: the layout sizes the bitmap, the base fills it, and only then can the columns
// be drawn over it.
TDateTimePanel::TDateTimePanel(QWidget* paintBox, TDateTime now)
    : FPaintBox(paintBox), FBaseColor(paintBox->palette().color(QPalette::Button)) {
    FPaintBox->installEventFilter(this);
    CalcLayout();
    DrawBase();
    SetDateTime(now);
}

void TDateTimePanel::CalcLayout() {
    const QFontMetrics kanji(PanelFont(QStringLiteral("Tahoma")));
    const QFontMetrics digits(PanelFont(QStringLiteral("Arial")));
    FLayout = CalcWheelLayout({kanji.horizontalAdvance(tr("年")),
                               digits.horizontalAdvance(QStringLiteral("2015")),
                               digits.horizontalAdvance(QStringLiteral("12")), digits.height()});
    FPaintBox->setFixedSize(FLayout.Width, FLayout.Height);
    // A new QImage holds undefined pixels until DrawBase fills it.
    FWorkBitmap = QImage(FLayout.Width, FLayout.Height, QImage::Format_RGB32);
}

void TDateTimePanel::DrawBase() {
    QPainter painter(&FWorkBitmap);
    painter.setPen(FFrameColor);
    painter.setBrush(FBaseColor);
    // The one-pixel outline reaches one pixel past the given size, so the right and bottom edges
    // need the -1 to stay inside the bitmap.
    painter.drawRect(0, 0, FWorkBitmap.width() - 1, FWorkBitmap.height() - 1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.setFont(PanelFont(QStringLiteral("Tahoma")));
    const auto unit = [&](const TRect& column, const QString& text) {
        // Only the left and top place the text; the panel-sized rectangle is just roomy enough not
        // to clip it.
        painter.drawText(QRect(column.Right + 4, FLayout.KanjiTop, FLayout.Width, FLayout.Height),
                         Qt::AlignLeft | Qt::AlignTop, text);
    };
    unit(FLayout.Year, tr("年"));
    unit(FLayout.Month, tr("月"));
    unit(FLayout.Day, tr("日"));
    unit(FLayout.Hour, tr("時"));
    FPaintOK = true;
}

void TDateTimePanel::DrawColumn(const TRect& rect, const QString& before, const QString& current,
                                const QString& after) {
    QPainter painter(&FWorkBitmap);
    // Wipes the old digits but stays inside the column, so the unit character beside it survives.
    painter.fillRect(rect.ToQRect(), FBoxColor);
    painter.setFont(PanelFont(QStringLiteral("Tahoma")));
    const auto line = [&](int top, const QColor& colour, const QString& text) {
        painter.setPen(colour);
        painter.drawText(QRect(rect.Left + 4, top, FLayout.Width, FLayout.Height),
                         Qt::AlignLeft | Qt::AlignTop, text);
    };
    // Rows are one font height apart: with a height of 16 they start 4, 20 and 36 pixels below the
    // column's top.
    line(rect.Top + 4, FInactiveFontColor, before);
    line(rect.Top + FLayout.FontHeight + 4, FActiveFontColor, current);
    line(rect.Top + 2 * FLayout.FontHeight + 4, FInactiveFontColor, after);
}

void TDateTimePanel::DrawYear() {
    DrawColumn(FLayout.Year, YearText(FDate.Year - 1), YearText(FDate.Year),
               YearText(FDate.Year + 1));
}

void TDateTimePanel::DrawMonth() {
    DrawColumn(FLayout.Month, Digits(PrevMonth(FDate.Month), 2), Digits(FDate.Month, 2),
               Digits(NextMonth(FDate.Month), 2));
}

void TDateTimePanel::DrawDay() {
    DrawColumn(FLayout.Day, Digits(PrevDay(FDate), 2), Digits(FDate.Day, 2),
               Digits(NextDay(FDate), 2));
}

void TDateTimePanel::DrawHour() {
    DrawColumn(FLayout.Hour, Digits(PrevHour(FDate.Hour), 2), Digits(FDate.Hour, 2),
               Digits(NextHour(FDate.Hour), 2));
}

void TDateTimePanel::SetDateTime(TDateTime value) {
    // Kept exactly as given until the first wheel step, which rebuilds it from FDate.
    FDateTime = value;
    FDate = WheelDateFrom(value);
    DrawYear();
    DrawMonth();
    DrawDay();
    DrawHour();
    CopyToPaintBox();
}

void TDateTimePanel::MouseWheelUp(QPoint mousePoint, Qt::KeyboardModifiers) {
    Step(mousePoint, true);
}

void TDateTimePanel::MouseWheelDown(QPoint mousePoint, Qt::KeyboardModifiers) {
    Step(mousePoint, false);
}

void TDateTimePanel::Step(QPoint mousePoint, bool toPrevious) {
    // The point must be in the paint box's own coordinates; outside the columns the wheel changes
    // nothing.
    const TWheelColumn column = WheelColumnAt(FLayout, mousePoint.x(), mousePoint.y());
    if (column == TWheelColumn::None)
        return;
    FDate = StepWheelDate(FDate, column, toPrevious);
    switch (column) {
    case TWheelColumn::Year:
        DrawYear();
        break;
    case TWheelColumn::Month:
        DrawMonth();
        break;
    case TWheelColumn::Day:
        DrawDay();
        break;
    case TWheelColumn::Hour:
        DrawHour();
        break;
    case TWheelColumn::None:
        break;
    }
    // The day may have been cut to the new month's length, and the day column's wrap values show
    // that length: it is redrawn with every year or month step.
    if (column == TWheelColumn::Year || column == TWheelColumn::Month)
        DrawDay();
    CopyToPaintBox();
    FDateTime = WheelDateTime(FDate);
}

void TDateTimePanel::CopyToPaintBox() {
    // Only asks for a repaint; the copy happens later in eventFilter, and several requests may
    // merge into one.
    FPaintBox->update();
}

bool TDateTimePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FPaintBox && event->type() == QEvent::Paint) {
        if (FPaintOK) {
            QPainter painter(FPaintBox);
            painter.drawImage(QRect(0, 0, FPaintBox->width(), FPaintBox->height()), FWorkBitmap);
        }
        // Stops the event here, so the widget's own painting never runs over the bitmap.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
