/*
 * Keeps the full text in the QLabel and elides it anew at each paint, so a resize needs no extra
 * work.
 */
#include "gui/widgets/ElidedLabel.h"

#include <QPainter>

TElidedLabel::TElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), FMode(mode) {}

void TElidedLabel::SetFullText(const QString& text) {
    setText(text);
    setToolTip(text);
}

QString TElidedLabel::ShownText() const {
    return fontMetrics().elidedText(text(), FMode, contentsRect().width());
}

QSize TElidedLabel::minimumSizeHint() const {
    // Height comes from QLabel; the width of 0 lets a layout shrink the label below its text.
    return {0, QLabel::minimumSizeHint().height()};
}

QSize TElidedLabel::sizeHint() const {
    return minimumSizeHint();
}

void TElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ShownText());
}
