#pragma once
// The watcher of the agency's bulletin list page: polls it on its timer while polling is on,
// reads the rows, and finds a bulletin newer than any seen before, whose page it downloads. What
// it finds goes out as signals: the rows and the texts for the bulletin window, a new bulletin
// for the alarm. The downloads run off the interface thread; the steps around them keep their
// order. Interface thread only.
#include "bulletin/SokuhoRequests.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

// The poll schedule; tests shorten it.
struct TSokuhoTiming {
    int FirstPollMs = 30000;   // from switching polling on to the first poll
    int IntervalUnitMs = 1000; // SokuhoInterval counts in these
};

class TSokuhoWatcher : public QObject {
    Q_OBJECT

public:
    // The list shows at most this many rows of the page, the first ones.
    static constexpr int MaxListedRows = 500;

    // Takes the polling settings (SetPara).
    explicit TSokuhoWatcher(TSokuhoTiming timing = {}, QObject* parent = nullptr);
    // Abandons a poll under way.
    ~TSokuhoWatcher() override;

    // Takes SokuhoEnabled: stops the timer and, with polling on, polls again FirstPollMs later.
    void SetPara();
    // One poll of the list page; finished runs when it has ended, announcement included.
    void GetList(std::function<void()> finished = {});
    // Downloads a bulletin page and shows its text; with notify a new bulletin is announced.
    void GetInfo(const QString& url, bool notify);
    // A poll asked for by the user ("試行"), beside the timer's; the countdown starts again when
    // it ends. Nothing happens while a poll is under way.
    void PollNow();
    void Timer1Timer();

    bool Processing() const { return FProcessing; }
    bool ManualPolling() const { return FManualPoll; }
    bool PollingEnabled() const { return FEnabled; }
    int Count() const { return FCount; }
    // Status panels: 0 polling on or off, 1 a poll under way, 2 pages fetched, 3 a cut list.
    QString PanelText(int index) const;

    QTimer Timer1;

Q_SIGNALS:
    // A poll's list arrives: the page's rows shown so far go.
    void ListCleared();
    // The rows of the page, the newest first.
    void RowsListed(const std::vector<TSokuhoRec>& rows);
    void PanelChanged(int index, const QString& text);
    // A bulletin page request goes out: the texts shown go.
    void InfoCleared();
    // A bulletin's text; scrolled to its top.
    void InfoShown(const QStringList& title, const QStringList& body);
    // The text that came late for a bulletin announced without it.
    void InfoFilled(const QStringList& title, const QStringList& body);
    // The row's own name, kind and time in place of a text that could not be had.
    void RowShown(const TSokuhoRec& rec);
    // The detail tab is to be shown, or the window with a page asked for.
    void DetailRequested();
    void ShowRequested();
    // A bulletin newer than any seen before: rec is null for a page asked for with notify alone.
    void Announce(const std::optional<TSokuhoRec>& rec);
    // A list poll has ended, with the announcement it made.
    void PollFinished();
    // A bulletin page request has ended, shown or failed.
    void InfoFinished();

private:
    void SetPanel(int index, const QString& text);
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
    // Switches Timer1 on; like the platform's timer it never fires with an interval of 0.
    void EnableTimer();
    // SokuhoInterval in milliseconds, 0 for a value that is not above 0.
    int IntervalMs() const;

    const TSokuhoTiming FTiming;
    bool FEnabled = false;
    bool FProcessing = false;
    bool FManualPoll = false;
    int FCount = 0;
    QString FPanels[4];
    // The unreadable top row last logged, so that one row is logged once.
    QString FUnreadableTopRow;
    // The bulletin announced while its page failed: its text is fetched at the next polls.
    std::optional<TSokuhoRec> FTextPending;
    TSokuhoRequests FRequests;
};
