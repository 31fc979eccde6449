/*
 * Builds and places small controls for a settings page and ties some of them to settings, so that
 * a change by the user is stored at once, without a separate save step.
 */
#include "gui/settings/OptionControls.h"

#include "common/LockedText.h"
#include "common/TextHelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kRowHeight = 21;
} // namespace

// The setting is held by reference for as long as the box lives, so it must outlive the box. Its
// present value is not loaded into the box here.
void BindCheckBox(QCheckBox* box, std::atomic<bool>& setting) {
    QObject::connect(box, &QCheckBox::toggled, box,
                     [&setting](bool checked) { setting = checked; });
}

void BindEdit(QLineEdit* edit, LockedText& setting, bool trim) {
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&setting, trim](const QString& text) {
        setting = trim ? TrimBlanks(text) : text;
    });
}

QLineEdit* LabeledEdit(QWidget* parent, const QString& caption, int labelX, int editX, int y,
                       int editWidth) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(editX, y, editWidth, kRowHeight);
    auto* label = new QLabel(caption, parent);
    // The label fills the space up to the edit: labelX 10 and editX 84 make it 74 wide.
    label->setGeometry(labelX, y, editX - labelX, kRowHeight);
    label->setBuddy(edit);
    return edit;
}

QAction* AddRightButton(QLineEdit* edit, const QIcon& icon) {
    return edit->addAction(icon, QLineEdit::TrailingPosition);
}

QCheckBox* EdgeCheckBox(QGroupBox* group, const QString& caption, int x) {
    auto* box = new QCheckBox(caption, group->parentWidget());
    box->adjustSize();
    // The box is a sibling of the group, so the group's position is added. It is read once: place
    // the group first.
    box->move(group->x() + x, group->y());
    // Covers the group's frame line where it stands.
    box->setAutoFillBackground(true);
    box->raise();
    return box;
}
