#pragma once
// The eruption bulletin window "噴火速報": lists the bulletins of the agency's bulletin page that
// its watcher reads and the lines of the XML feed, and shows a bulletin's text. It shows itself
// for a bulletin that the alarm announces.
#include "bulletin/SokuhoWatcher.h"
#include "common/DateTime.h"

#include <QWidget>
#include <functional>
#include <optional>

class IniFile;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TElidedLabel;
struct TFeedLine;
struct TNotice;

class TFunkaSokuhoForm : public QWidget {
    Q_OBJECT

public:
    // FormCreate: places the window from section "SokuhoForm" of ini and shows what watcher
    // finds. ini and watcher belong to the caller and must outlive the window.
    TFunkaSokuhoForm(IniFile& ini, TSokuhoWatcher& watcher, QWidget* parent = nullptr);
    // FormDestroy: frees the rows and writes the position.
    ~TFunkaSokuhoForm() override;

    // The list shows at most this many rows of the page, the first ones; the status bar says so
    // when a page holds more.
    static constexpr int MaxListedRows = TSokuhoWatcher::MaxListedRows;

    // The watcher's: takes SokuhoEnabled, polls, downloads a bulletin page.
    void SetPara();
    void GetList(std::function<void()> finished = {});
    void GetInfo(const QString& url, bool notify);
    void Timer1Timer();
    // Frees the page's rows; the feed's lines stay.
    void ClearList();

    // A line of the agency's XML feed, at the top of the list; it stays there when the page is
    // polled again. A double click shows its text on the detail tab. With replace it takes the
    // place of the newest line of its key that is not a withdrawal, where there is one.
    void AddFeedLine(const TFeedLine& line, bool replace = false);
    // Marks the feed lines of key that are not withdrawals as withdrawn: all, or the newest.
    void MarkFeedWithdrawn(const QString& key, bool newestOnly = false);
    // An announced bulletin: the window shows itself, on its list for one of the feed.
    void ShowNotice(const TNotice& notice);

    void Button1Click();
    void Button2Click();
    void ListView1DblClick();

    // A line of its own above the status line says that the bulletin sound cannot sound, and
    // why.
    void ShowSoundNotice(const QString& text);
    QString SoundNotice() const;

    bool Processing() const { return FWatcher.Processing(); }
    bool PollingEnabled() const { return FWatcher.PollingEnabled(); }
    int Count() const { return FWatcher.Count(); }
    // Status panels: 0 polling on or off, 1 a poll under way, 2 pages fetched, 3 a cut list.
    QString PanelText(int index) const;

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPlainTextEdit* TitleBox = nullptr;
    QPlainTextEdit* BodyBox = nullptr;
    // The watcher's poll timer.
    QTimer& Timer1;

Q_SIGNALS:
    // A list poll has ended, with the announcement it made.
    void PollFinished();
    // A bulletin page request has ended, shown or failed.
    void InfoFinished();

private:
    void BuildControls();
    // The tabs down to the sound notice's line, or to the status line without a notice.
    void PlaceNoticeLine();
    void ShowWatcher();
    void ListRows(const std::vector<TSokuhoRec>& rows);
    void ShowText(const QStringList& title, const QStringList& body);
    // The row's own name, kind and time on the detail tab.
    void ShowRow(const TSokuhoRec& rec);

    IniFile& FIni;
    TSokuhoWatcher& FWatcher;
    QLabel* FPanels[3] = {};
    TElidedLabel* FSoundPanel = nullptr;
    QLabel* FCutPanel = nullptr;
};
