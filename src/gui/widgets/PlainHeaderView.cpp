/*
 * Sizes a header section from a style option filled with the view's own font metrics, unless the
 * model supplies a size hint.
 */
#include "gui/widgets/PlainHeaderView.h"

#include <QStyleOptionHeader>

TPlainHeaderView::TPlainHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

QSize TPlainHeaderView::sectionSizeFromContents(int logicalIndex) const {
    // The style may change the font when it polishes the widget, so this precedes reading the
    // metrics.
    ensurePolished();
    const QVariant hint = model()->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
    if (hint.isValid())
        return hint.toSize();
    // The program's lists have neither icons nor sort indicators in their headers.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    option.fontMetrics = fontMetrics();
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}
