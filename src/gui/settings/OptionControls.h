#pragma once
// Small pieces the settings dialog is built from: controls bound to a setting, labelled edits,
// edits with a button inside and check boxes on the top edge of a group.
#include <QIcon>
#include <QString>
#include <atomic>

class LockedText;
class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QWidget;

// The box writes its state into the setting whenever it changes.
void BindCheckBox(QCheckBox* box, std::atomic<bool>& setting);
// The edit writes its text into the setting whenever it changes, trimmed of blanks when trim is
// set.
void BindEdit(QLineEdit* edit, LockedText& setting, bool trim);
// A label at labelX and an edit of editWidth at editX, on the row at y; the edit is returned.
QLineEdit* LabeledEdit(QWidget* parent, const QString& caption, int labelX, int editX, int y,
                       int editWidth);
// A button with icon at the right end inside the edit.
QAction* AddRightButton(QLineEdit* edit, const QIcon& icon);
// A check box standing on the top edge of group, at x from the group's left.
QCheckBox* EdgeCheckBox(QGroupBox* group, const QString& caption, int x);
