#pragma once
// The eruption bulletin window "噴火速報": polls the agency's bulletin list, lists the
// bulletins, and announces one newer than any seen before with its text, the sound file and by
// showing itself. The downloads run off the interface thread; the steps around them keep their
// order.
#include "bulletin/SokuhoRequests.h"
#include "dates/DateTime.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class IniFile;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TSoundPlayer;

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

    // Takes SokuhoEnabled: stops the timer and, with polling on, polls again FirstPollMs later.
    void SetPara();
    // One poll of the list page; finished runs when it has ended, announcement included.
    void GetList(std::function<void()> finished = {});
    // Downloads a bulletin page and shows its text; with notify it may play the sound and show
    // the window.
    void GetInfo(const QString& url, bool notify);
    void ClearList();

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
    void ListReceived(const QString& listUrl, const TSokuhoReply& reply,
                      const std::function<void()>& finished);
    // issued: the time of the bulletin being announced, taken as seen once its page arrived.
    void RequestInfo(const QString& url, bool notify, TDateTime issued,
                     std::function<void()> finished, bool first);
    void InfoReceived(const TSokuhoReply& reply, bool notify, TDateTime issued);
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
    TSokuhoRequests FRequests;
};
