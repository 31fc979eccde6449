/*
 * Draws a brightness histogram and a strip with its two bounds, and turns clicks on the strip into
 * a level stretch of the large window's picture. ModifyNow loads the uncorrected picture into
 * FLevels, GetLeftRightPos or the clicks set the bounds, and DoNow writes the result into the
 * large window's work picture. ModifyNow has to come first, since it also allows the two paint
 * boxes to draw. Moving a bound redraws only the strip; the picture waits for DoNow.
 */
#include "gui/viewers/HistogramForm.h"

#include "gui/viewers/LargeImageForm.h"
#include "settings/IniFile.h"

#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <functional>

namespace {
const QString kHistogramSection = QStringLiteral("HistogramForm");
} // namespace

// Shows one of the dialog's drawings once the first histogram exists, and passes clicks on.
class THistogramForm::TPaintBox : public QWidget {
public:
    // The picture comes through a callback asked again at each paint, so the box keeps no copy of
    // its own that could go stale.
    TPaintBox(QWidget* parent, std::function<const QImage&()> picture,
              std::function<bool()> visible)
        : QWidget(parent), FPicture(std::move(picture)), FVisible(std::move(visible)) {}

    std::function<void(Qt::MouseButton, int)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!FVisible())
            return;
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), FPicture());
    }
    // Passes on x only, counted from the box's own left edge. A box without a handler, such as the
    // histogram, does nothing with the click.
    void mousePressEvent(QMouseEvent* event) override {
        if (OnMouseDown)
            OnMouseDown(event->button(), event->position().toPoint().x());
    }

private:
    std::function<const QImage&()> FPicture;
    std::function<bool()> FVisible;
};

THistogramForm::THistogramForm(IniFile& ini, TLargeImageForm& largeImageForm)
    : QDialog(&largeImageForm, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint), FIni(ini),
      FLargeImageForm(largeImageForm) {
    setWindowTitle(tr("ヒストグラム"));
    move(ini.ReadInteger(kHistogramSection, QStringLiteral("Left"), 300),
         ini.ReadInteger(kHistogramSection, QStringLiteral("Top"), 300));

    const auto repaintOK = [this] {
        return FRepaintOK;
    };
    FPaintBox1 = new TPaintBox(
        this, [this]() -> const QImage& { return FLevels.HistogramPicture(); }, repaintOK);
    FPaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    FPaintBox1->setGeometry(16, 16, TManualLevels::Width, TManualLevels::HistogramHeight);
    FPaintBox2 = new TPaintBox(
        this, [this]() -> const QImage& { return FLevels.RangePicture(); }, repaintOK);
    FPaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    FPaintBox2->setGeometry(16, 116, TManualLevels::Width, TManualLevels::RangeHeight);
    FPaintBox2->OnMouseDown = [this](Qt::MouseButton button, int x) {
        PaintBox2MouseDown(button, x);
    };

    FLabel1 = new QLabel(tr("左クリック"), this);
    FLabel2 = new QLabel(tr("右クリック"), this);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    FLabel2->setObjectName(QStringLiteral("Label2"));
    Button1 = new QPushButton(tr("閉じる"), this);
    Button4 = new QPushButton(QStringLiteral("Auto"), this);
    Button5 = new QPushButton(tr("リセット"), this);
    Button3 = new QPushButton(tr("更新"), this);
    // Needs the labels and all four buttons to exist, as it measures their texts.
    LayOut();
    // Tab goes Button1, Button3, Button4, Button5, unlike the column on screen, where Button3
    // stands last.
    setTabOrder(Button1, Button3);
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, Button5);
    // Closing only hides the dialog: it stays registered, so automatic correction goes on using
    // it.
    connect(Button1, &QPushButton::clicked, this, &QWidget::hide);
    connect(Button3, &QPushButton::clicked, this, &THistogramForm::DoNow);
    connect(Button4, &QPushButton::clicked, this, &THistogramForm::GetLeftRightPos);
    connect(Button5, &QPushButton::clicked, this, &THistogramForm::Button5Click);

    // Comes last because the large window may run the level steps once it knows the dialog, and
    // those repaint both boxes.
    FLargeImageForm.SetHistogramForm(this);
}

// The places of the design, grown where the font needs more room: the labels stay under the
// two ends of the strip and the buttons keep their column, so no text runs into another.
void THistogramForm::LayOut() {
    constexpr int stripLeft = 16;
    constexpr int stripRight = stripLeft + TManualLevels::Width;
    constexpr int labelTop = 128;
    constexpr int buttonLeft = 288;
    constexpr int buttonGap = 6;
    FLabel1->adjustSize();
    FLabel2->adjustSize();
    FLabel1->move(stripLeft, labelTop);
    FLabel2->move(stripRight - FLabel2->width(), labelTop);

    const QFontMetrics metrics = fontMetrics();
    const int textPadding = 2 * (style()->pixelMetric(QStyle::PM_ButtonMargin) +
                                 style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    int buttonWidth = 75;
    int buttonHeight = 25;
    const QList<QPushButton*> column = {Button1, Button4, Button5, Button3};
    for (const QPushButton* b : column) {
        buttonWidth = std::max(buttonWidth, metrics.horizontalAdvance(b->text()) + textPadding);
        buttonHeight = std::max(buttonHeight, metrics.height() + 8);
    }
    int top = 16;
    for (QPushButton* b : column) {
        b->setGeometry(buttonLeft, top, buttonWidth, buttonHeight);
        // Otherwise Enter pressed in the dialog could click one of these buttons.
        b->setAutoDefault(false);
        top += buttonHeight + buttonGap;
    }
    const int labelBottom = labelTop + std::max(FLabel1->height(), FLabel2->height());
    // With buttons 25 high the loop leaves top at 16 + 4 * 31 = 140, and 140 - 6 + 15 gives the
    // minimum height 149; 288 + 75 + 15 gives the minimum width 378. Buttons 28 high end at top =
    // 152 and need 161, so the window grows.
    setFixedSize(std::max(378, buttonLeft + buttonWidth + 15),
                 std::max({149, labelBottom + 3, top - buttonGap + 15}));
}

// Unregisters first; the large window tests its pointer before using the dialog, so from here on
// it skips the level steps.
THistogramForm::~THistogramForm() {
    FLargeImageForm.SetHistogramForm(nullptr);
    SavePosition();
}

void THistogramForm::SavePosition() {
    FIni.WriteInteger(kHistogramSection, QStringLiteral("Left"), pos().x());
    FIni.WriteInteger(kHistogramSection, QStringLiteral("Top"), pos().y());
}

void THistogramForm::ModifyNow() {
    try {
        FLevels.ModifyNow(FLargeImageForm.UncorrectedBitmap());
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("ModifyNow: ") + QString::fromUtf8(e.what()));
        return;
    }
    // Reached only on success: if the first histogram fails, the boxes stay blank.
    FRepaintOK = true;
    FPaintBox1->repaint();
    FPaintBox2->repaint();
}

void THistogramForm::GetLeftRightPos() {
    FLevels.GetLeftRightPos();
    FPaintBox2->repaint();
}

// Changes the large window's work picture in place, through a non-const reference. After a failure
// the large window is not repainted from here.
void THistogramForm::DoNow() {
    try {
        FLevels.DoNow(FLargeImageForm.WorkBitmap());
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("THistogramForm.DoNow: ") + QString::fromUtf8(e.what()));
        return;
    }
    FLargeImageForm.RepaintNow();
}

void THistogramForm::DrawRange() {
    FPaintBox2->repaint();
}

// Buttons other than left and right change no bound; the strip is merely drawn again.
void THistogramForm::PaintBox2MouseDown(Qt::MouseButton button, int x) {
    if (button == Qt::LeftButton)
        FLevels.ClickLeft(x);
    else if (button == Qt::RightButton)
        FLevels.ClickRight(x);
    DrawRange();
}

// Only the bounds go back; a stretch already written stays in the large window until DoNow runs.
void THistogramForm::Button5Click() {
    FLevels.Reset();
    DrawRange();
}

void THistogramForm::ShowMessage(const QString& text) {
    QMessageBox::information(this, windowTitle(), text);
}
