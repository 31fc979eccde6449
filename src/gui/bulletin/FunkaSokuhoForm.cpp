/*
 * Shows eruption bulletins from two sources in one tree list, with a second tab for the text. Page
 * rows come from the watcher through signals and are thrown away by ClearList; feed lines are
 * pushed in by AddFeedLine and stay. The class of the tree item tells the two apart, so the loops
 * over the list test it with dynamic_cast. Polling and downloading are the watcher's work: the
 * window passes requests on and updates its controls on the signals that ShowWatcher connects.
 */
#include "gui/bulletin/FunkaSokuhoForm.h"

#include "alarm/Notices.h"
#include "common/ErrorLog.h"
#include "feed/FeedLine.h"
#include "gui/widgets/ElidedLabel.h"
#include "gui/widgets/PlainHeaderView.h"
#include "language/InterfaceLanguage.h"
#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

namespace {
const QString kSokuhoSection = QStringLiteral("SokuhoForm");
constexpr int kSokuhoWidth = 387;
constexpr int kSokuhoHeight = 338;
constexpr int kSokuhoTopPanelHeight = 36;
constexpr int kStatusBarHeight = 19;
// The sound notice's line above the status line, there while it has a notice.
constexpr int kNoticeLineHeight = 16;
// Polling state, access, fetch count.
constexpr int kPanelWidths[3] = {60, 70, 40};
constexpr int kKindColumn = 1;
constexpr int kColumnCount = 3;
const QColor kWarningText(0xC0, 0x00, 0x00);
constexpr int kDetailTab = 1;

// The whole row as its tooltip, whatever the columns' widths cut: the columns as they read, then
// the lines more.
void ShowWholeRow(QTreeWidgetItem& item, const QStringList& more = {}) {
    // The texts are read back from the item, so the tooltip has to be made again after a column
    // changes.
    QStringList columns;
    for (int column = 0; column < kColumnCount; ++column)
        columns << item.text(column);
    const QString tip =
        (QStringList{columns.join(QCoreApplication::translate("TFunkaSokuhoForm", "　"))} + more)
            .join(u'\n');
    for (int column = 0; column < kColumnCount; ++column)
        item.setToolTip(column, tip);
}

// A list row owns the bulletin it shows.
class TSokuhoItem : public QTreeWidgetItem {
public:
    // The base class is built before Rec, so rec is still whole when its name, kind and time are
    // copied into the columns; only then is it moved. Giving view to the base appends the row at
    // the end of the list.
    TSokuhoItem(QTreeWidget* view, TSokuhoRec rec)
        : QTreeWidgetItem(view, {rec.VolcName, rec.InfoType,
                                 FormatDateTime(InterfaceMinuteFormat(), rec.DateTime)}),
          Rec(std::move(rec)) {
        ShowWholeRow(*this);
    }
    const TSokuhoRec Rec;
};

// A line of the XML feed, apart from the page's rows: it survives their clearing.
class TFeedItem : public QTreeWidgetItem {
public:
    // The item starts outside any tree; AddFeedLine inserts a new one, and the tree owns it from
    // then on.
    explicit TFeedItem(const TFeedLine& line) { Show(line); }
    // Shows line in place of what the item showed; a withdrawn mark stays.
    void Show(const TFeedLine& line) {
        // The whole line is kept, not just the three columns: Key and Withdrawal serve the
        // searches of the list, Title and Body the detail tab.
        FLine = line;
        setText(0, line.Volcano + FeedLineMark());
        setText(1, line.Kind);
        setText(2, line.Time);
        ShowWholeRow(*this, line.Title);
        // A drill or a test must never pass for a real bulletin.
        for (int column = 0; column < kColumnCount; ++column)
            setForeground(column, line.Drill ? QBrush(QColor(0x80, 0x80, 0x80)) : QBrush());
        // Column 1 has just been rewritten without its mark. The flag is cleared first because
        // MarkWithdrawn returns early while it is set, and the new text would then stay unmarked.
        if (FWithdrawn || line.Withdrawn) {
            FWithdrawn = false;
            MarkWithdrawn();
        }
    }
    void MarkWithdrawn() {
        // Without this, a second withdrawal of the same line would append the mark to the kind
        // twice.
        if (FWithdrawn)
            return;
        FWithdrawn = true;
        setText(1, text(1) + WithdrawnMark());
        ShowWholeRow(*this, FLine.Title);
        for (int column = 0; column < kColumnCount; ++column) {
            QFont struck = font(column);
            struck.setStrikeOut(true);
            setFont(column, struck);
        }
    }
    const TFeedLine& Line() const { return FLine; }

private:
    TFeedLine FLine;
    bool FWithdrawn = false;
};

QString Message(const std::exception& e) {
    return QString::fromUtf8(e.what());
}
} // namespace

// BuildControls has to run before ShowWatcher, which writes into the status panels at once and
// connects handlers that use the list and the text boxes.
TFunkaSokuhoForm::TFunkaSokuhoForm(IniFile& ini, TSokuhoWatcher& watcher, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), Timer1(watcher.Timer1),
      FIni(ini), FWatcher(watcher) {
    setWindowTitle(tr("噴火速報"));
    QFont formFont(QStringLiteral("Tahoma"));
    formFont.setPixelSize(11);
    setFont(formFont);
    setFixedSize(kSokuhoWidth, kSokuhoHeight);
    BuildControls();
    move(ini.ReadInteger(kSokuhoSection, QStringLiteral("Left"), 100),
         ini.ReadInteger(kSokuhoSection, QStringLiteral("Top"), 100));
    ShowWatcher();
}

TFunkaSokuhoForm::~TFunkaSokuhoForm() {
    // ListView1 still exists here: child widgets are deleted later, by the QWidget destructor.
    ClearList();
    FIni.WriteInteger(kSokuhoSection, QStringLiteral("Left"), pos().x());
    FIni.WriteInteger(kSokuhoSection, QStringLiteral("Top"), pos().y());
}

void TFunkaSokuhoForm::BuildControls() {
    Button1 = new QPushButton(tr("試行"), this);
    Button1->setGeometry(224, 5, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TFunkaSokuhoForm::Button1Click);
    Button2 = new QPushButton(tr("閉じる"), this);
    Button2->setGeometry(305, 5, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &TFunkaSokuhoForm::Button2Click);

    PageControl1 = new QTabWidget(this);
    PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 100px; }"));

    ListView1 = new QTreeWidget;
    ListView1->setHeader(new TPlainHeaderView(ListView1));
    ListView1->setColumnCount(kColumnCount);
    ListView1->setHeaderLabels({tr("火山名"), tr("速報種別"), tr("発表日時")});
    // Every column can be widened; the kind, with its marks of drills and withdrawals, takes
    // what the others leave.
    QHeaderView* header = ListView1->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(kKindColumn, QHeaderView::Stretch);
    ListView1->setColumnWidth(0, 120);
    ListView1->setColumnWidth(2, 108);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection stays visible when the list loses the focus.
    QPalette listPalette = ListView1->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        listPalette.setColor(QPalette::Inactive, role, listPalette.color(QPalette::Active, role));
    ListView1->setPalette(listPalette);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TFunkaSokuhoForm::ListView1DblClick);
    PageControl1->addTab(ListView1, tr("速報一覧"));

    auto* detail = new QWidget;
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    TitleBox = new QPlainTextEdit;
    TitleBox->setFrameShape(QFrame::NoFrame);
    TitleBox->setFixedHeight(59);
    TitleBox->setReadOnly(true);
    QPalette titlePalette = TitleBox->palette();
    titlePalette.setColor(QPalette::Base, QColor(0xF9, 0xF9, 0xF9));
    TitleBox->setPalette(titlePalette);
    BodyBox = new QPlainTextEdit;
    BodyBox->setReadOnly(true);
    BodyBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    detailLayout->addWidget(TitleBox);
    detailLayout->addWidget(BodyBox);
    PageControl1->addTab(detail, tr("速報詳細"));

    auto* statusBar1 = new QStatusBar(this);
    statusBar1->setSizeGripEnabled(false);
    statusBar1->setGeometry(0, kSokuhoHeight - kStatusBarHeight, kSokuhoWidth, kStatusBarHeight);
    // Panels 0 to 2 have fixed widths, 60 + 70 + 40 = 170 pixels without spacing. FCutPanel, which
    // callers address as index 3, stretches over the rest of the bar.
    for (int i = 0; i < 3; ++i) {
        FPanels[i] = new QLabel;
        FPanels[i]->setFixedWidth(kPanelWidths[i]);
        statusBar1->addWidget(FPanels[i]);
    }
    FCutPanel = new QLabel;
    statusBar1->addWidget(FCutPanel, 1);
    // The whole width of the window: a notice of a missing sound file names the file.
    FSoundPanel = new TElidedLabel(Qt::ElideMiddle, this);
    FSoundPanel->setContentsMargins(4, 0, 4, 0);
    QPalette warning = FSoundPanel->palette();
    warning.setColor(QPalette::WindowText, kWarningText);
    FSoundPanel->setPalette(warning);
    // No notice is set yet, so this hides the line and gives the tabs their first geometry.
    PlaceNoticeLine();
}

// Without a notice the tabs end at 338 - 19 = 319 and are 319 - 36 = 283 pixels high. With one
// they end at 303 and are 267 high, and the notice fills the 16 pixels between them and the status
// bar.
void TFunkaSokuhoForm::PlaceNoticeLine() {
    const bool shown = !FSoundPanel->text().isEmpty();
    const int bottom = kSokuhoHeight - kStatusBarHeight - (shown ? kNoticeLineHeight : 0);
    PageControl1->setGeometry(0, kSokuhoTopPanelHeight, kSokuhoWidth,
                              bottom - kSokuhoTopPanelHeight);
    FSoundPanel->setGeometry(0, bottom, kSokuhoWidth, kNoticeLineHeight);
    FSoundPanel->setVisible(shown);
}

void TFunkaSokuhoForm::ShowSoundNotice(const QString& text) {
    // The text goes in first, since PlaceNoticeLine decides from it whether the line is there. An
    // empty text takes the line away again.
    FSoundPanel->SetFullText(text);
    PlaceNoticeLine();
}

QString TFunkaSokuhoForm::SoundNotice() const {
    return FSoundPanel->text();
}

// index must be 0 to 3: 3 is the separate FCutPanel, and the others go into the array of three
// without a check.
QString TFunkaSokuhoForm::PanelText(int index) const {
    return index == 3 ? FCutPanel->text() : FPanels[index]->text();
}

// The watcher's findings shown: its rows, the bulletin texts and its status.
void TFunkaSokuhoForm::ShowWatcher() {
    // PanelChanged reports changes from here on, so the texts the watcher already holds are copied
    // once by hand.
    for (int i = 0; i < 4; ++i)
        (i == 3 ? FCutPanel : FPanels[i])->setText(FWatcher.PanelText(i));
    // With this as the context object, Qt drops the connection when the window is destroyed,
    // although the watcher lives on.
    connect(&FWatcher, &TSokuhoWatcher::PanelChanged, this, [this](int index, const QString& text) {
        (index == 3 ? FCutPanel : FPanels[index])->setText(text);
    });
    connect(&FWatcher, &TSokuhoWatcher::ListCleared, this, &TFunkaSokuhoForm::ClearList);
    connect(&FWatcher, &TSokuhoWatcher::RowsListed, this, &TFunkaSokuhoForm::ListRows);
    connect(&FWatcher, &TSokuhoWatcher::InfoCleared, this, [this] {
        TitleBox->clear();
        BodyBox->clear();
    });
    // InfoShown also scrolls the body back to its top; InfoFilled below goes to ShowText alone.
    connect(&FWatcher, &TSokuhoWatcher::InfoShown, this,
            [this](const QStringList& title, const QStringList& body) {
                ShowText(title, body);
                BodyBox->verticalScrollBar()->setValue(0);
            });
    connect(&FWatcher, &TSokuhoWatcher::InfoFilled, this, &TFunkaSokuhoForm::ShowText);
    connect(&FWatcher, &TSokuhoWatcher::RowShown, this, &TFunkaSokuhoForm::ShowRow);
    connect(&FWatcher, &TSokuhoWatcher::DetailRequested, this,
            [this] { PageControl1->setCurrentIndex(kDetailTab); });
    connect(&FWatcher, &TSokuhoWatcher::ShowRequested, this, [this] { show(); });
    // Gives back the button that Button1Click disabled, before the window's own PollFinished goes
    // out, so a receiver finds it enabled.
    connect(&FWatcher, &TSokuhoWatcher::PollFinished, this, [this] {
        Button1->setEnabled(true);
        Q_EMIT PollFinished();
    });
    connect(&FWatcher, &TSokuhoWatcher::InfoFinished, this, &TFunkaSokuhoForm::InfoFinished);
}

// This call and the next three go straight to the watcher; the window follows the results through
// the signals connected in ShowWatcher.
void TFunkaSokuhoForm::SetPara() {
    FWatcher.SetPara();
}

void TFunkaSokuhoForm::GetList(std::function<void()> finished) {
    FWatcher.GetList(std::move(finished));
}

void TFunkaSokuhoForm::GetInfo(const QString& url, bool notify) {
    FWatcher.GetInfo(url, notify);
}

void TFunkaSokuhoForm::Timer1Timer() {
    FWatcher.Timer1Timer();
}

void TFunkaSokuhoForm::Button1Click() {
    // Returns before the button is disabled: a click during a running poll starts nothing and
    // leaves the button as it is.
    if (FWatcher.Processing() || FWatcher.ManualPolling())
        return;
    // Disabled before the poll starts. If PollFinished came while PollNow was still running,
    // disabling afterwards would leave the button dead.
    Button1->setEnabled(false);
    FWatcher.PollNow();
}

void TFunkaSokuhoForm::Button2Click() {
    // Hides without destroying: the rows and connections stay, and the watcher's ShowRequested or
    // an announced bulletin can bring the window back.
    hide();
}

void TFunkaSokuhoForm::ClearList() {
    // Runs from the bottom because taking a row moves the later ones up. With a feed line at 0 and
    // page rows at 1 and 2, it deletes 2, then 1, and keeps 0; counting upwards, it would skip the
    // row that slid from 2 to 1. A taken item belongs to the caller, hence the delete.
    for (int i = ListView1->topLevelItemCount() - 1; i >= 0; --i)
        if (dynamic_cast<TSokuhoItem*>(ListView1->topLevelItem(i)))
            delete ListView1->takeTopLevelItem(i);
}

void TFunkaSokuhoForm::AddFeedLine(const TFeedLine& line, bool replace) {
    if (replace) {
        // Newest first: the first line of the key from the top.
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            // The cast gives null for a page row, which the test below then skips.
            auto* item = dynamic_cast<TFeedItem*>(ListView1->topLevelItem(i));
            if (item && item->Line().Key == line.Key && !item->Line().Withdrawal) {
                // The item keeps its place in the list, its selection and, through Show, an
                // earlier withdrawn mark.
                item->Show(line);
                return;
            }
        }
    }
    // Reached without replace, or when no line of the key was found. Feed lines go in at the top
    // and page rows are appended, so the feed stands above the page, newest line first.
    ListView1->insertTopLevelItem(0, new TFeedItem(line));
}

void TFunkaSokuhoForm::MarkFeedWithdrawn(const QString& key, bool newestOnly) {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        auto* item = dynamic_cast<TFeedItem*>(ListView1->topLevelItem(i));
        if (item && item->Line().Key == key && !item->Line().Withdrawal) {
            // With newestOnly the search ends at the first match from the top even if that line
            // was marked before; older lines of the key are left alone.
            item->MarkWithdrawn();
            if (newestOnly)
                return;
        }
    }
}

void TFunkaSokuhoForm::ListRows(const std::vector<TSokuhoRec>& rows) {
    // Holds back painting until the rows are in, so the list is drawn once and not for each row.
    ListView1->setUpdatesEnabled(false);
    // The constructor hangs each item into ListView1, which owns it, so the pointer is not kept.
    // The rows appear in the order of the vector.
    for (const TSokuhoRec& rec : rows)
        new TSokuhoItem(ListView1, rec);
    ListView1->setUpdatesEnabled(true);
}

void TFunkaSokuhoForm::ShowText(const QStringList& title, const QStringList& body) {
    TitleBox->setPlainText(title.join(QLatin1Char('\n')));
    BodyBox->setPlainText(body.join(QLatin1Char('\n')));
}

void TFunkaSokuhoForm::ShowRow(const TSokuhoRec& rec) {
    // One arg call fills the three places in a single pass, so a percent sign in a name is not
    // taken for a later place.
    TitleBox->setPlainText(tr("%1　%2\n%3")
                               .arg(rec.VolcName, rec.InfoType,
                                    FormatDateTime(InterfaceMinuteFormat(), rec.DateTime)));
    // The old body would otherwise stand under the new row's title.
    BodyBox->clear();
}

void TFunkaSokuhoForm::ShowNotice(const TNotice& notice) {
    // Notices of other kinds leave the window as it is, hidden or on its current tab.
    if (notice.Kind != TNoticeKind::EruptionBulletin)
        return;
    // The feed's line stands at the top of the list; the page's text is on the detail tab.
    if (notice.FromFeed)
        PageControl1->setCurrentIndex(0);
    show();
}

void TFunkaSokuhoForm::ListView1DblClick() {
    try {
        const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
        if (selected.isEmpty())
            return;
        // A page row holds no text, just a URL: the watcher fetches the page and the text arrives
        // through its signals. The false is the notify argument of GetInfo.
        if (const auto* item = dynamic_cast<const TSokuhoItem*>(selected.first()))
            FWatcher.GetInfo(item->Rec.URL, false);
        // A feed line carries its own text, so it is shown at once without a request. An item is
        // of one class or the other, so just one of the two branches can run.
        if (const auto* item = dynamic_cast<const TFeedItem*>(selected.first())) {
            TitleBox->setPlainText(item->Line().Title.join(QLatin1Char('\n')));
            BodyBox->setPlainText(item->Line().Body.join(QLatin1Char('\n')));
            PageControl1->setCurrentIndex(kDetailTab);
        }
    } catch (const std::exception& e) {
        // The exception ends here because Qt does not support exceptions passing from a slot
        // through its event loop.
        WriteErrorLog(QStringLiteral("TFunkaSokuhoForm.ListView1DblClick"), Message(e));
    }
}
