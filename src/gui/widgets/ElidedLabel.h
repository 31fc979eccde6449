#pragma once
// A one-line label whose text ends (or is cut in the middle) with an ellipsis where it does not
// fit; the whole text is its tooltip. It asks for no width of its own, so that a long text never
// widens its window.
#include <QLabel>

class TElidedLabel : public QLabel {
public:
    explicit TElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    // Sets the text and, for a text that may be cut, the same as its tooltip.
    void SetFullText(const QString& text);
    // The text as drawn at the label's width.
    QString ShownText() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Qt::TextElideMode FMode;
};
