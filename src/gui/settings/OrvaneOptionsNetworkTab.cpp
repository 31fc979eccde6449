// The ネットワーク tab: the agency's addresses, the user agent with its pick list, and the proxy.
#include "gui/settings/OrvaneOptionsForm.h"

#include "gui/settings/OptionControls.h"
#include "gui/widgets/Guarded.h"
#include "gui/widgets/PlainHeaderView.h"
#include "settings/OptionValues.h"
#include "settings/Settings.h"
#include "settings/UserAgents.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTreeWidget>
#include <QValidator>

namespace {
constexpr int kAgentColumn = 1;

// Digits of a port from 0 to 65535: a keystroke that would leave anything else is refused.
class TPortValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // QLineEdit takes back an edit judged Invalid. With no Intermediate state, each step of typing
    // must itself be a port: 6, 65, 655, 6553, 65535.
    State validate(QString& input, int&) const override {
        return IsPortText(input) ? Acceptable : Invalid;
    }
};
} // namespace

QWidget* TOrvaneOptionsForm::BuildNetworkTab() {
    auto* tab = new QWidget;
    TSettings& s = Settings();

    auto* groupBox2 = new QGroupBox(tr("アクセス"), tab);
    groupBox2->setGeometry(8, 4, 418, 104);
    HomeURLBox = LabeledEdit(groupBox2, QStringLiteral("HomeURL:"), 10, 74, 18, 334);
    BindEdit(HomeURLBox, s.HomeURL, false);
    ImageURLBox = LabeledEdit(groupBox2, QStringLiteral("ImageURL:"), 10, 74, 45, 334);
    BindEdit(ImageURLBox, s.ImageURL, true);
    UserAgentBox = LabeledEdit(groupBox2, QStringLiteral("UserAgent:"), 10, 74, 72, 334);
    BindEdit(UserAgentBox, s.UserAgent, false);
    UserAgentBoxRightButton =
        AddRightButton(UserAgentBox, style()->standardIcon(QStyle::SP_ArrowDown));
    connect(UserAgentBoxRightButton, &QAction::triggered, this,
            &TOrvaneOptionsForm::RightButtonClick);

    auto* groupBox5 = new QGroupBox(QStringLiteral(" "), tab);
    groupBox5->setGeometry(8, 116, 418, 84);
    CheckBox3 = EdgeCheckBox(groupBox5, QStringLiteral("Proxy"), 10);
    BindCheckBox(CheckBox3, s.ProxyEnabled);
    CheckBox4 = EdgeCheckBox(groupBox5, QStringLiteral("Basic Auth"), 210);
    BindCheckBox(CheckBox4, s.ProxyAuthEnabled);
    LabeledEdit2 = LabeledEdit(groupBox5, QStringLiteral("Server:"), 10, 74, 22, 200);
    BindEdit(LabeledEdit2, s.ProxyServer, true);
    LabeledEdit4 = LabeledEdit(groupBox5, QStringLiteral("Port:"), 290, 324, 22, 84);
    // The edit does not take ownership of a validator; making it the parent is what frees the
    // object.
    LabeledEdit4->setValidator(new TPortValidator(LabeledEdit4));
    // The setting is a number, so the text goes through PortFromText rather than BindEdit. It is
    // stored at each change: typing 8080 stores 8, 80, 808 and 8080 in turn.
    connect(LabeledEdit4, &QLineEdit::textChanged, this,
            [](const QString& text) { Settings().ProxyPort = PortFromText(text); });
    LabeledEdit5 = LabeledEdit(groupBox5, QStringLiteral("UserName:"), 10, 74, 50, 130);
    BindEdit(LabeledEdit5, s.ProxyUsername, true);
    LabeledEdit6 = LabeledEdit(groupBox5, QStringLiteral("Password:"), 214, 274, 50, 134);
    LabeledEdit6->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk shown for each letter. text() still returns the
    // password itself.
    LabeledEdit6->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    BindEdit(LabeledEdit6, s.ProxyPassword, true);

    BuildUserAgentList(tab);
    return tab;
}

void TOrvaneOptionsForm::BuildUserAgentList(QWidget* tab) {
    // A child of the tab, not of the address group, because the list opens below that group's
    // lower edge: the group ends at 108 and the list starts at 117.
    ListView1 = new QTreeWidget(tab);
    ListView1->setHeader(new TPlainHeaderView(ListView1));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({tr("ブラウザ"), tr("ユーザエージェント")});
    ListView1->setColumnWidth(0, 56);
    ListView1->setColumnWidth(1, 300);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows go in the order of UserAgentRows(), since RightButtonClick uses the index from
    // FindUserAgentRow as a row of this list.
    for (const TUserAgentRow& row : UserAgentRows())
        new QTreeWidgetItem(ListView1,
                            {QString::fromLatin1(row.Browser), QString::fromLatin1(row.Agent)});
    ListView1->installEventFilter(this);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this,
            &TOrvaneOptionsForm::ListView1SelectItem);
}

void TOrvaneOptionsForm::RightButtonClick() {
    Guarded("TOrvaneOptionsForm.RightButtonClick", [this] {
        // The arrow is a toggle: a second click puts the open list away.
        if (!ListView1->isHidden()) {
            ListView1->hide();
            return;
        }
        const int count = ListView1->topLevelItemCount();
        if (count == 0)
            return;
        // Without this, an agent typed by hand would leave the earlier pick selected, and clicking
        // that row again would change no selection and do nothing. The empty selection signalled
        // here makes ListView1SelectItem return early.
        ListView1->clearSelection();
        const int row = FindUserAgentRow(UserAgentBox->text());
        // Selecting passes through ListView1SelectItem, which hides the list again.
        if (row >= 0)
            ListView1->setCurrentItem(ListView1->topLevelItem(row));
        ListView1->show();
        ListView1->raise();
        // With no match the list scrolls to its last row: for 5 rows and row = -1 that is index 4.
        // The check for an empty list above keeps the index from being negative.
        ListView1->scrollToItem(ListView1->topLevelItem(row >= 0 ? row : count - 1));
        // Escape and FocusOut reach eventFilter through the list, so it must hold the focus for
        // either to close it.
        ListView1->setFocus(Qt::OtherFocusReason);
    });
}

void TOrvaneOptionsForm::ListView1SelectItem() {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return;
    ListView1->hide();
    const QString agent = selected.first()->text(kAgentColumn);
    UserAgentBox->setText(agent);
    // Stored here as well, because setText signals no change when the box already shows this
    // agent.
    Settings().UserAgent = agent;
}

bool TOrvaneOptionsForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ListView1) {
        // ListView1KeyDown: Escape closes the list, not the dialog.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            ListView1->hide();
            // true ends the key here. A FocusOut is passed on below, so that the list still
            // handles its own loss of focus.
            return true;
        }
        // ListView1Exit: the focus moved to another control; switching windows keeps the list.
        if (e->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason &&
            static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            ListView1->hide();
    }
    return QWidget::eventFilter(watched, e);
}
