#include "gui/bulletin/FunkaSokuhoForm.h"

#include "alarm/AnnouncedBulletins.h"
#include "alarm/SoundPlayer.h"
#include "bulletin/SokuhoPages.h"
#include "common/ActivityLog.h"
#include "common/AppGlobals.h"
#include "common/ErrorLog.h"
#include "feed/FeedLine.h"
#include "gui/widgets/PlainHeaderView.h"
#include "http/HttpReplyLines.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

namespace {
const QString kSokuhoSection = QStringLiteral("SokuhoForm");
constexpr int kSokuhoWidth = 387;
constexpr int kSokuhoHeight = 338;
constexpr int kSokuhoTopPanelHeight = 36;
constexpr int kStatusBarHeight = 19;
// Polling state, access, fetch count; the rest of the line is the sound's.
constexpr int kPanelWidths[3] = {60, 70, 40};
const QColor kWarningText(0xC0, 0x00, 0x00);
constexpr int kDetailTab = 1;

// A list row owns the bulletin it shows.
class TSokuhoItem : public QTreeWidgetItem {
public:
    TSokuhoItem(QTreeWidget* view, TSokuhoRec rec)
        : QTreeWidgetItem(view, {rec.VolcName, rec.InfoType,
                                 FormatDateTime(QStringLiteral("yyyy/MM/dd hh:mm"), rec.DateTime)}),
          Rec(std::move(rec)) {}
    const TSokuhoRec Rec;
};

// A line of the XML feed, apart from the page's rows: it survives their clearing.
class TFeedItem : public QTreeWidgetItem {
public:
    explicit TFeedItem(const TFeedLine& line) { Show(line); }
    // Shows line in place of what the item showed; a withdrawn mark stays.
    void Show(const TFeedLine& line) {
        FLine = line;
        setText(0, line.Volcano + FeedLineMark);
        setText(1, line.Kind);
        setText(2, line.Time);
        const QString tip = line.Title.join(QLatin1Char('\n'));
        for (int column = 0; column < 3; ++column) {
            setToolTip(column, tip);
            // A drill or a test must never pass for a real bulletin.
            setForeground(column, line.Drill ? QBrush(QColor(0x80, 0x80, 0x80)) : QBrush());
        }
        if (FWithdrawn || line.Withdrawn) {
            FWithdrawn = false;
            MarkWithdrawn();
        }
    }
    void MarkWithdrawn() {
        if (FWithdrawn)
            return;
        FWithdrawn = true;
        setText(1, text(1) + WithdrawnMark);
        for (int column = 0; column < 3; ++column) {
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

// A status panel whose text ends in an ellipsis where it does not fit; the whole text is its
// tooltip.
class TFunkaSokuhoForm::TNoticePanel : public QLabel {
public:
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return minimumSizeHint(); }
    void SetNotice(const QString& text) {
        setText(text);
        setToolTip(text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

TFunkaSokuhoForm::TFunkaSokuhoForm(IniFile& ini, TSoundPlayer& player, TSokuhoTiming timing,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), FIni(ini), FPlayer(player),
      FTiming(timing) {
    setWindowTitle(QStringLiteral("噴火速報"));
    QFont formFont(QStringLiteral("Tahoma"));
    formFont.setPixelSize(11);
    setFont(formFont);
    setFixedSize(kSokuhoWidth, kSokuhoHeight);
    BuildControls();
    move(ini.ReadInteger(kSokuhoSection, QStringLiteral("Left"), 100),
         ini.ReadInteger(kSokuhoSection, QStringLiteral("Top"), 100));
    connect(&Timer1, &QTimer::timeout, this, &TFunkaSokuhoForm::Timer1Timer);
    SetPara();
}

TFunkaSokuhoForm::~TFunkaSokuhoForm() {
    ClearList();
    FIni.WriteInteger(kSokuhoSection, QStringLiteral("Left"), pos().x());
    FIni.WriteInteger(kSokuhoSection, QStringLiteral("Top"), pos().y());
}

void TFunkaSokuhoForm::BuildControls() {
    Button1 = new QPushButton(QStringLiteral("試行"), this);
    Button1->setGeometry(224, 5, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TFunkaSokuhoForm::Button1Click);
    Button2 = new QPushButton(QStringLiteral("閉じる"), this);
    Button2->setGeometry(305, 5, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &TFunkaSokuhoForm::Button2Click);

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(0, kSokuhoTopPanelHeight, kSokuhoWidth,
                              kSokuhoHeight - kSokuhoTopPanelHeight - kStatusBarHeight);
    PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 100px; }"));

    ListView1 = new QTreeWidget;
    ListView1->setHeader(new TPlainHeaderView(ListView1));
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels(
        {QStringLiteral("火山名"), QStringLiteral("速報種別"), QStringLiteral("発表日時")});
    ListView1->setColumnWidth(0, 120);
    ListView1->setColumnWidth(1, 68);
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
    PageControl1->addTab(ListView1, QStringLiteral("速報一覧"));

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
    PageControl1->addTab(detail, QStringLiteral("速報詳細"));

    auto* statusBar1 = new QStatusBar(this);
    statusBar1->setSizeGripEnabled(false);
    statusBar1->setGeometry(0, kSokuhoHeight - kStatusBarHeight, kSokuhoWidth, kStatusBarHeight);
    for (int i = 0; i < 3; ++i) {
        FPanels[i] = new QLabel;
        FPanels[i]->setFixedWidth(kPanelWidths[i]);
        statusBar1->addWidget(FPanels[i]);
    }
    // Takes the width of its short text; the sound notice takes the rest.
    FCutPanel = new QLabel;
    statusBar1->addWidget(FCutPanel);
    FSoundPanel = new TNoticePanel;
    QPalette warning = FSoundPanel->palette();
    warning.setColor(QPalette::WindowText, kWarningText);
    FSoundPanel->setPalette(warning);
    statusBar1->addWidget(FSoundPanel, 1);
}

void TFunkaSokuhoForm::ShowSoundNotice(const QString& text) {
    FSoundPanel->SetNotice(text);
}

QString TFunkaSokuhoForm::SoundNotice() const {
    return FSoundPanel->text();
}

QString TFunkaSokuhoForm::PanelText(int index) const {
    return index == 3 ? FCutPanel->text() : FPanels[index]->text();
}

int TFunkaSokuhoForm::IntervalMs() const {
    const qint64 ms = qint64(Settings().SokuhoInterval) * FTiming.IntervalUnitMs;
    return static_cast<int>(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max()));
}

void TFunkaSokuhoForm::EnableTimer() {
    if (Timer1.interval() > 0)
        Timer1.start();
}

void TFunkaSokuhoForm::SetPara() {
    if (Timer1.isActive())
        Timer1.stop();
    if (Settings().SokuhoEnabled) {
        FEnabled = true;
        Timer1.setInterval(FTiming.FirstPollMs);
        if (!FProcessing)
            EnableTimer();
        FPanels[0]->setText(QStringLiteral("動作中"));
    } else {
        FEnabled = false;
        Timer1.setInterval(IntervalMs());
        FPanels[0]->setText(QStringLiteral("停止中"));
    }
}

void TFunkaSokuhoForm::Timer1Timer() {
    // A manual poll restarts the countdown when it ends.
    if (FProcessing || FManualPoll)
        return;
    Timer1.stop();
    if (AppClosing)
        return;
    FProcessing = true;
    FPanels[1]->setText(QStringLiteral("アクセス中"));
    GetList([this] {
        FProcessing = false;
        Timer1.setInterval(IntervalMs());
        if (FEnabled)
            EnableTimer();
        FPanels[1]->clear();
        Q_EMIT PollFinished();
    });
}

void TFunkaSokuhoForm::Button1Click() {
    if (FProcessing || FManualPoll)
        return;
    Button1->setEnabled(false);
    FManualPoll = true;
    GetList([this] {
        if (Timer1.isActive()) {
            Timer1.stop();
            Timer1.start();
        }
        FManualPoll = false;
        Button1->setEnabled(true);
        Q_EMIT PollFinished();
    });
}

void TFunkaSokuhoForm::Button2Click() {
    hide();
}

void TFunkaSokuhoForm::ClearList() {
    for (int i = ListView1->topLevelItemCount() - 1; i >= 0; --i)
        if (dynamic_cast<TSokuhoItem*>(ListView1->topLevelItem(i)))
            delete ListView1->takeTopLevelItem(i);
}

void TFunkaSokuhoForm::AddFeedLine(const TFeedLine& line, bool replace) {
    if (replace) {
        // Newest first: the first line of the key from the top.
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            auto* item = dynamic_cast<TFeedItem*>(ListView1->topLevelItem(i));
            if (item && item->Line().Key == line.Key && !item->Line().Withdrawal) {
                item->Show(line);
                return;
            }
        }
    }
    ListView1->insertTopLevelItem(0, new TFeedItem(line));
}

void TFunkaSokuhoForm::MarkFeedWithdrawn(const QString& key, bool newestOnly) {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        auto* item = dynamic_cast<TFeedItem*>(ListView1->topLevelItem(i));
        if (item && item->Line().Key == key && !item->Line().Withdrawal) {
            item->MarkWithdrawn();
            if (newestOnly)
                return;
        }
    }
}

void TFunkaSokuhoForm::GetList(std::function<void()> finished) {
    const QString listUrl = Settings().SokuhoURL;
    FRequests.Get(
        listUrl, [this] { ClearList(); },
        [this, finished = std::move(finished)](const TSokuhoReply& reply) {
            ListReceived(reply, finished);
        },
        false,
        [listUrl](TSokuhoReply& reply) {
            reply.List = SokuhoListPage(reply.Body, listUrl, MaxListedRows);
            reply.Body.clear();
        });
}

void TFunkaSokuhoForm::ListReceived(const TSokuhoReply& reply,
                                    const std::function<void()>& finished) {
    bool announcing = false;
    // A poll still under way when the program closes is dropped.
    if (!AppClosing) {
        try {
            if (!reply.Ok)
                throw std::runtime_error(reply.Error.toStdString());
            ++FCount;
            FPanels[2]->setText(QString::number(FCount));
            AddLog(QStringLiteral("噴火速報取得試行(%1)").arg(FCount));
            const std::vector<TSokuhoRec>& rows = reply.List.Rows;
            ListView1->setUpdatesEnabled(false);
            for (const TSokuhoRec& rec : rows)
                new TSokuhoItem(ListView1, rec);
            ListView1->setUpdatesEnabled(true);
            FCutPanel->setText(reply.List.Cut ? QStringLiteral("%1件まで表示").arg(MaxListedRows)
                                              : QString());
            if (!rows.empty())
                CheckTopRow(rows.front());
            // The page lists the newest bulletin first.
            if (!rows.empty() && rows.front().DateTime > Settings().LastDateTime) {
                const TSokuhoRec& newest = rows.front();
                if (newest.URL.isEmpty()) {
                    Settings().LastDateTime = newest.DateTime;
                    ShowRow(newest);
                    PageControl1->setCurrentIndex(kDetailTab);
                    Announce(newest);
                } else {
                    RequestInfo(newest.URL, TInfoMode::Announce, newest, finished, true);
                    announcing = true;
                }
            } else if (FTextPending) {
                // The page of the bulletin announced without its text, once more.
                RequestInfo(FTextPending->URL, TInfoMode::Fill, FTextPending, finished, true);
                announcing = true;
            }
        } catch (const std::exception& e) {
            WriteErrorLog(QStringLiteral("TFunkaSokuhoForm.GetList"), Message(e));
        }
    }
    if (!announcing && finished)
        finished();
}

// A top row whose time cannot be read can never be announced: the user must learn why.
void TFunkaSokuhoForm::CheckTopRow(const TSokuhoRec& top) {
    if (top.DateTime != 0) {
        FUnreadableTopRow.clear();
        return;
    }
    const QString row = top.VolcName + QLatin1Char(' ') + top.InfoType + QLatin1Char(' ') + top.URL;
    if (row == FUnreadableTopRow)
        return;
    FUnreadableTopRow = row;
    WriteErrorLog(QStringLiteral("TFunkaSokuhoForm.GetList"),
                  QStringLiteral("The time of the newest bulletin cannot be read: ") + row);
}

void TFunkaSokuhoForm::GetInfo(const QString& url, bool notify) {
    RequestInfo(url, notify ? TInfoMode::Announce : TInfoMode::Show, std::nullopt, {}, false);
}

void TFunkaSokuhoForm::RequestInfo(const QString& url, TInfoMode mode,
                                   std::optional<TSokuhoRec> row, std::function<void()> finished,
                                   bool first) {
    if (url.isEmpty()) {
        if (finished)
            finished();
        return;
    }
    FRequests.Get(
        url,
        [this, mode] {
            // The row shown for a bulletin whose text is late stays until the text is there.
            if (mode == TInfoMode::Fill)
                return;
            TitleBox->clear();
            BodyBox->clear();
        },
        [this, mode, row = std::move(row),
         finished = std::move(finished)](const TSokuhoReply& reply) {
            InfoReceived(reply, mode, row);
            Q_EMIT InfoFinished();
            if (finished)
                finished();
        },
        first,
        [](TSokuhoReply& reply) {
            reply.Info = SokuhoInfo(ReplyToLines(reply.Body));
            reply.Body.clear();
        });
}

void TFunkaSokuhoForm::InfoReceived(const TSokuhoReply& reply, TInfoMode mode,
                                    const std::optional<TSokuhoRec>& row) {
    if (AppClosing)
        return;
    const bool announcing = mode == TInfoMode::Announce && row;
    try {
        if (!reply.Ok) {
            // Its first failure was logged when it was announced.
            if (mode == TInfoMode::Fill)
                return;
            if (!announcing)
                throw std::runtime_error(reply.Error.toStdString());
            // A bulletin whose page fails must not stay silent: the row says what was issued,
            // and its text follows when a later poll gets the page.
            WriteErrorLog(QStringLiteral("TFunkaSokuhoForm.GetInfo"), reply.Error);
            if (row->DateTime > Settings().LastDateTime)
                Settings().LastDateTime = row->DateTime;
            ShowRow(*row);
            PageControl1->setCurrentIndex(kDetailTab);
            FTextPending = row;
            Announce(row);
            return;
        }
        if (announcing) {
            if (row->DateTime > Settings().LastDateTime)
                Settings().LastDateTime = row->DateTime;
            FTextPending.reset();
        }
        const TSokuhoInfo& info = reply.Info;
        if (mode == TInfoMode::Fill) {
            // Late text for the row already announced; nothing sounds or shows again.
            FTextPending.reset();
            if (!info.Body.isEmpty()) {
                TitleBox->setPlainText(info.Title.join(QLatin1Char('\n')));
                BodyBox->setPlainText(info.Body.join(QLatin1Char('\n')));
            }
            return;
        }
        TitleBox->setPlainText(info.Title.join(QLatin1Char('\n')));
        BodyBox->setPlainText(info.Body.join(QLatin1Char('\n')));
        if (!info.Body.isEmpty()) {
            BodyBox->verticalScrollBar()->setValue(0);
            if (mode == TInfoMode::Announce)
                Announce(row);
            else
                show();
        } else if (announcing) {
            // A page in a markup this window cannot read must not silence the alarm: the row
            // itself says what was issued.
            WriteErrorLog(QStringLiteral("TFunkaSokuhoForm.GetInfo"),
                          QStringLiteral("No bulletin text found in ") + row->URL);
            ShowRow(*row);
            Announce(row);
        }
        PageControl1->setCurrentIndex(kDetailTab);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TFunkaSokuhoForm.GetInfo"), Message(e));
    }
}

void TFunkaSokuhoForm::ShowRow(const TSokuhoRec& rec) {
    TitleBox->setPlainText(rec.VolcName + QStringLiteral("　") + rec.InfoType + QLatin1Char('\n') +
                           FormatDateTime(QStringLiteral("yyyy/MM/dd hh:mm"), rec.DateTime));
    BodyBox->clear();
}

// The sound and the window, once per bulletin: the agency's XML feed may have announced the same
// eruption already, and then this bulletin adds only its row.
void TFunkaSokuhoForm::Announce(const std::optional<TSokuhoRec>& rec) {
    if (rec && FAnnounced && !FAnnounced->Claim(rec->VolcName, rec->DateTime))
        return;
    if (Settings().SoundEnabled)
        FPlayer.PlayFile(Settings().SoundFile);
    show();
}

void TFunkaSokuhoForm::ListView1DblClick() {
    try {
        const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
        if (selected.isEmpty())
            return;
        if (const auto* item = dynamic_cast<const TSokuhoItem*>(selected.first()))
            GetInfo(item->Rec.URL, false);
        if (const auto* item = dynamic_cast<const TFeedItem*>(selected.first())) {
            TitleBox->setPlainText(item->Line().Title.join(QLatin1Char('\n')));
            BodyBox->setPlainText(item->Line().Body.join(QLatin1Char('\n')));
            PageControl1->setCurrentIndex(kDetailTab);
        }
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TFunkaSokuhoForm.ListView1DblClick"), Message(e));
    }
}
