#pragma once
// The eruption bulletin window "噴火速報": polls the agency's bulletin list, lists the
// bulletins, and announces one newer than any seen before with its text, the sound file and by
// showing itself. The downloads run off the interface thread; the steps around them keep their
// order.
#include "bulletin/SokuhoRequests.h"
#include "common/DateTime.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class IniFile;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TAnnouncedBulletins;
class TSoundPlayer;
struct TFeedLine;

// The poll schedule; tests shorten it.
struct TSokuhoTiming {
    int FirstPollMs = 30000;   // from switching polling on to the first poll
    int IntervalUnitMs = 1000; // SokuhoInterval counts in these
};

class TFunkaSokuhoForm : public QWidget {
    Q_OBJECT

public:
    // FormCreate: places the window from section "SokuhoForm" of ini and takes the polling
    // settings. ini and player belong to the caller and must outlive the window.
    TFunkaSokuhoForm(IniFile& ini, TSoundPlayer& player, TSokuhoTiming timing = {},
                     QWidget* parent = nullptr);
    // FormDestroy: abandons a poll under way, frees the rows and writes the position.
    ~TFunkaSokuhoForm() override;

    // The list shows at most this many rows of the page, the first ones; the status bar says so
    // when a page holds more.
    static constexpr int MaxListedRows = 500;

    // The bulletins announced so far, shared with the agency's XML feed: a bulletin announced
    // there adds only its row here. Without it every new bulletin is announced.
    void SetAnnounced(TAnnouncedBulletins* announced) { FAnnounced = announced; }

    // Takes SokuhoEnabled: stops the timer and, with polling on, polls again FirstPollMs later.
    void SetPara();
    // One poll of the list page; finished runs when it has ended, announcement included.
    void GetList(std::function<void()> finished = {});
    // Downloads a bulletin page and shows its text; with notify it may play the sound and show
    // the window.
    void GetInfo(const QString& url, bool notify);
    // Frees the page's rows; the feed's lines stay.
    void ClearList();

    // A line of the agency's XML feed, at the top of the list; it stays there when the page is
    // polled again. A double click shows its text on the detail tab. With replace it takes the
    // place of the newest line of its key that is not a withdrawal, where there is one.
    void AddFeedLine(const TFeedLine& line, bool replace = false);
    // Marks the feed lines of key that are not withdrawals as withdrawn: all, or the newest.
    void MarkFeedWithdrawn(const QString& key, bool newestOnly = false);

    void Button1Click();
    void Button2Click();
    void ListView1DblClick();
    void Timer1Timer();

    // The status line says that the bulletin sound cannot sound, and why.
    void ShowSoundNotice(const QString& text);
    QString SoundNotice() const;

    bool Processing() const { return FProcessing; }
    bool PollingEnabled() const { return FEnabled; }
    int Count() const { return FCount; }
    // Status panels: 0 polling on or off, 1 a poll under way, 2 pages fetched, 3 a cut list.
    QString PanelText(int index) const;

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPlainTextEdit* TitleBox = nullptr;
    QPlainTextEdit* BodyBox = nullptr;
    QTimer Timer1;

Q_SIGNALS:
    // A list poll has ended, with the announcement it made.
    void PollFinished();
    // A bulletin page request has ended, shown or failed.
    void InfoFinished();

private:
    class TNoticePanel;

    void BuildControls();
    void ListReceived(const TSokuhoReply& reply, const std::function<void()>& finished);
    void CheckTopRow(const TSokuhoRec& top);
    // What a bulletin page is asked for: a new bulletin to announce (row: the bulletin, taken as
    // seen once its page was tried), a page to show (a double click), or the late text of the
    // bulletin announced without it (row: that bulletin).
    enum class TInfoMode { Announce, Show, Fill };
    void RequestInfo(const QString& url, TInfoMode mode, std::optional<TSokuhoRec> row,
                     std::function<void()> finished, bool first);
    void InfoReceived(const TSokuhoReply& reply, TInfoMode mode,
                      const std::optional<TSokuhoRec>& row);
    // The row's own name, kind and time on the detail tab.
    void ShowRow(const TSokuhoRec& rec);
    // Sound and window for a new bulletin, unless it was announced already.
    void Announce(const std::optional<TSokuhoRec>& rec);
    // Switches Timer1 on; like the platform's timer it never fires with an interval of 0.
    void EnableTimer();
    // SokuhoInterval in milliseconds, 0 for a value that is not above 0.
    int IntervalMs() const;

    IniFile& FIni;
    TSoundPlayer& FPlayer;
    const TSokuhoTiming FTiming;
    bool FEnabled = false;
    bool FProcessing = false;
    bool FManualPoll = false;
    int FCount = 0;
    QLabel* FPanels[3] = {};
    TNoticePanel* FSoundPanel = nullptr;
    QLabel* FCutPanel = nullptr;
    // The unreadable top row last logged, so that one row is logged once.
    QString FUnreadableTopRow;
    TAnnouncedBulletins* FAnnounced = nullptr;
    // The bulletin announced while its page failed: its text is fetched at the next polls.
    std::optional<TSokuhoRec> FTextPending;
    TSokuhoRequests FRequests;
};
