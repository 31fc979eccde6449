/*
 * Collects a window's texts into a flat list, with the room each one needs and has where that can
 * be measured. ShownTexts walks the window and its visible children, and handles each by its
 * widget class; TextWidth measures a text in the widget's own font after DrawnText has taken out
 * the mnemonic marks. A test can then look for a language with HasJapanese, or for cut texts by
 * comparing Needed with Given.
 */
#pragma once
// The texts a window shows, read off its widgets, and where they stand: for the tests of the
// interface's languages.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <vector>

// Text keeps its "&" marks, while Needed is measured without them. Needed above Given means the
// text is cut; a Needed of 0 means its width was not measured. Widget is not owned and is valid
// only while the window's widgets live.
struct TShownText {
    QString Where; // the widget's class and object, for the failure message
    QString Text;
    QRect Area;     // in the window's coordinates; empty for texts that take no fixed place
    int Needed = 0; // the width the text needs there
    int Given = 0;  // the width it has
    const QWidget* Widget = nullptr;
};

// Matches when a single character falls in the ranges for CJK punctuation, kana, common ideographs
// or full-width and half-width forms. Chinese text therefore matches too, and so does a full-width
// Latin letter.
inline bool HasJapanese(const QString& text) {
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{303f}\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff00}-"
                       "\\x{ffef}]"));
    return japanese.match(text).hasMatch();
}

// A text as drawn: without the mnemonic's "&".
inline QString DrawnText(QString text) {
    // The doubled "&&" stands for a real ampersand and is set aside first, or the removal would
    // take it as well: "Save && E&xit" becomes "Save & Exit".
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The widest line decides, since a text with line breaks is drawn as several lines.
inline int TextWidth(const QWidget& widget, const QString& text) {
    int widest = 0;
    for (const QString& line : DrawnText(text).split(QLatin1Char('\n')))
        widest = std::max(widest, widget.fontMetrics().horizontalAdvance(line));
    return widest;
}

// Every text of window and of its visible children: titles, captions, tooltips, tabs, headers,
// list and menu entries. The texts of edits are the user's data and are left out.
inline std::vector<TShownText> ShownTexts(const QWidget& window) {
    std::vector<TShownText> texts;
    // Blank texts are dropped here, so callers may pass an unset tooltip or title without
    // checking.
    const auto add = [&](const QWidget* w, const QString& text, QRect area = {}, int needed = 0,
                         int given = 0) {
        if (!text.trimmed().isEmpty())
            texts.push_back({QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                                 w->objectName(),
                             text, area, needed, given, w});
    };
    const auto inWindow = [&](const QWidget* w, const QRect& local) {
        return QRect(w->mapTo(&window, local.topLeft()), local.size());
    };
    const auto actions = [&](const QWidget* w, const QList<QAction*>& list) {
        for (const QAction* action : list) {
            add(w, action->text());
            // An action without a tooltip of its own returns one made from its text; the
            // comparison keeps that from being listed twice. Menus are followed one level down,
            // not into their submenus.
            if (action->toolTip() != action->text() &&
                action->toolTip() != DrawnText(action->text()))
                add(w, action->toolTip());
            if (action->menu())
                for (const QAction* sub : action->menu()->actions())
                    add(w, sub->text());
        }
    };
    add(&window, window.windowTitle());
    QList<const QWidget*> widgets{&window};
    // isVisibleTo asks whether a child would show if window were shown, so window itself may still
    // be hidden. Pages behind the current tab are left out, and so are child windows such as
    // dialogs and menus.
    for (const QWidget* child : window.findChildren<QWidget*>())
        if (child->isVisibleTo(&window) && child->isWindow() == false)
            widgets << child;
    for (const QWidget* w : widgets) {
        add(w, w->toolTip());
        actions(w, w->actions());
        // The order of the casts matters: a tool button is also an abstract button, so the
        // icon-only case has to come before the general one.
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            // Wrapped and rich texts have no single line width to compare, so their Needed is 0
            // and they never count as cut.
            const bool fixed = !label->wordWrap() && label->textFormat() != Qt::RichText;
            add(w, label->text(), inWindow(w, label->rect()),
                fixed ? TextWidth(*label, label->text()) : 0, label->contentsRect().width());
        } else if (const auto* tool = qobject_cast<const QToolButton*>(w);
                   tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            // Its text is a name for its icon, not drawn.
            add(w, tool->text());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            // Everything in the button beside its text. A check box or radio button replaces the
            // margins with its indicator and spacing: with 16 and 6, a text of 80 needs 102.
            int chrome = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
            if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
                chrome =
                    button->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, button) +
                    button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, button);
            if (!button->icon().isNull())
                chrome += button->iconSize().width() + 4;
            add(w, button->text(), inWindow(w, button->rect()),
                TextWidth(*button, button->text()) + chrome, button->width());
        } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
            // The title takes only the top line of the box, so Area covers that strip and not the
            // group's contents.
            const int height = group->fontMetrics().height();
            add(w, group->title(), inWindow(w, QRect(0, 0, group->width(), height)),
                TextWidth(*group, group->title()) + 16, group->width());
        } else if (const auto* bar = qobject_cast<const QTabBar*>(w)) {
            // A QTabWidget's captions arrive here too, through the tab bar it holds as a child.
            // Each tab is measured against its own rectangle, not the whole bar.
            for (int i = 0; i < bar->count(); ++i)
                add(w, bar->tabText(i), inWindow(w, bar->tabRect(i)),
                    TextWidth(*bar, bar->tabText(i)) + 8, bar->tabRect(i).width());
        } else if (const auto* tree = qobject_cast<const QTreeWidget*>(w)) {
            // Measured in the header's font, which can differ from the tree's. Area stays empty,
            // so only the widths can be checked for these.
            for (int column = 0; column < tree->columnCount(); ++column)
                if (!tree->isColumnHidden(column))
                    add(w, tree->headerItem()->text(column), {},
                        TextWidth(*tree->header(), tree->headerItem()->text(column)) + 8,
                        tree->header()->sectionSize(column));
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            // All entries are listed, not just the current one, but without widths.
            for (int i = 0; i < combo->count(); ++i)
                add(w, combo->itemText(i));
        } else if (const auto* menu = qobject_cast<const QMenu*>(w)) {
            add(w, menu->title());
        } else if (qobject_cast<const QToolBar*>(w)) {
            // Their actions, above.
        }
    }
    return texts;
}
