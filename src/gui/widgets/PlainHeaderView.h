#pragma once
// A list header that measures its captions in its own font. Qt's header measures them in bold,
// which makes it load the bold face of the CJK font, about 3 MB of a program that otherwise
// never draws bold Japanese text; both faces have the same line height, so the header keeps its
// size.
#include <QHeaderView>

class TPlainHeaderView : public QHeaderView {
public:
    explicit TPlainHeaderView(QWidget* parent);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};
