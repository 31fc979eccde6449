// The ログ tab: every line of the activity log, and "クリア" to empty it.
#include "gui/settings/OrvaneOptionsForm.h"

#include "common/ActivityLog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kLogTopPanelHeight = 41;
} // namespace

QWidget* TOrvaneOptionsForm::BuildLogTab() {
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* panel = new QWidget;
    panel->setFixedHeight(kLogTopPanelHeight);
    Button2 = new QPushButton(tr("クリア"), panel);
    Button2->setGeometry(PageControl1->width() - 92, 8, 75, 25);
    // Shown only while this tab is the active one.
    Button2->hide();
    connect(Button2, &QPushButton::clicked, this, &TOrvaneOptionsForm::Button2Click);
    column->addWidget(panel);

    Memo1 = new QPlainTextEdit;
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The box drops its oldest lines as the log does.
    Memo1->setMaximumBlockCount(static_cast<int>(ActivityLog::MaxLines));
    column->addWidget(Memo1, 1);

    ActivityLog& log = TheActivityLog();
    for (const QString& line : log.lines())
        Memo1->appendPlainText(line);
    connect(&log, &ActivityLog::lineAdded, Memo1, &QPlainTextEdit::appendPlainText);
    connect(&log, &ActivityLog::cleared, Memo1, &QPlainTextEdit::clear);
    return tab;
}

void TOrvaneOptionsForm::Button2Click() {
    TheActivityLog().clear();
}
