/*
 * Steps a bounded position by buttons, by its own up and down keys or by those of an associated
 * edit. All three go through Step, which asks, clamps, stores, shows and then signals, so a slot
 * on Changed already finds the new position in place.
 */
#include "gui/widgets/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

TUpDown::TUpDown(int min, int max, int increment, int position, QWidget* parent)
    : QWidget(parent), FMin(min), FMax(max), FIncrement(increment),
      FPosition(std::clamp(position, min, max)) {
    setFocusPolicy(Qt::TabFocus);
    const auto makeButton = [this](Qt::ArrowType arrow, int steps) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, steps] { Step(steps); });
        return button;
    };
    UpButton = makeButton(Qt::UpArrow, 1);
    DownButton = makeButton(Qt::DownArrow, -1);
}

void TUpDown::SetPosition(int position) {
    FPosition = std::clamp(position, FMin, FMax);
    ShowPosition();
}

void TUpDown::SetAssociate(QLineEdit* edit) {
    FAssociate = edit;
    edit->installEventFilter(this);
    ShowPosition();
}

void TUpDown::Step(int steps) {
    const int wanted = FPosition + steps * FIncrement;
    // Changing sees the unclamped value. With bounds 0 to 10, increment 3 and position 9, a step
    // up asks about 12, then stores and signals 10; another asks about 13 and ends below without a
    // signal.
    if (Changing && !Changing(wanted))
        return;
    const int position = std::clamp(wanted, FMin, FMax);
    if (position == FPosition)
        return;
    FPosition = position;
    ShowPosition();
    Q_EMIT Changed(FPosition);
}

void TUpDown::ShowPosition() {
    if (FAssociate)
        FAssociate->setText(QString::number(FPosition));
}

bool TUpDown::StepKey(int key) {
    if (key == Qt::Key_Up)
        Step(1);
    else if (key == Qt::Key_Down)
        Step(-1);
    else
        return false;
    return true;
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    // Returning true for up and down keeps those keys from the edit; other keys go on to it as
    // usual.
    if (watched == FAssociate && event->type() == QEvent::KeyPress)
        return StepKey(static_cast<QKeyEvent*>(event)->key());
    return QWidget::eventFilter(watched, event);
}

void TUpDown::keyPressEvent(QKeyEvent* event) {
    if (!StepKey(event->key()))
        QWidget::keyPressEvent(event);
}

void TUpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    UpButton->setGeometry(0, 0, width(), half);
    DownButton->setGeometry(0, half, width(), height() - half);
}
