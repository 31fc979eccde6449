#pragma once
// A local stand-in for the agency's web site on 127.0.0.1 (or another loopback address): the
// camera list page volc_img.php,
// the camera pages answering the form POST "OP=<n>", the pictures under gazo/, the eruption
// bulletin list and pages under funkasokuho/, the XML feed developer/xml/feed/eqvol.xml (with
// Last-Modified, ETag and 304 answers) and its reports under developer/xml/data/, and control
// requests under /control/. Fault targets of the feed: "feed", "report:FILE".
// Every camera gets a new picture each interval; the camera page lists the newest ones. The feed's
// entry ids and report names carry a token of their own for each simulator made, so that those of
// a simulator started again never repeat the ones a program handled before, as the agency's never
// do.
// Control requests (POST, form fields or query): /control/bulletin (volcano, kind; row=upper
// writes its row prefix in capitals, page=noend leaves the end marker off its page,
// time=unreadable prints a time that cannot be read), /control/report (type VFVO56 or VFVO50,
// volcano, status 通常|訓練|試験, infotype 発表|訂正|取消, level 0-5: a report in the XML feed),
// /control/fault (target, kind, times; see SimFaults.h), /control/redirect (target, location,
// times: the target answers 302 to location), /control/fill (entries, watched: that many more
// entries in the feed, one a minute up to now, every entries/watched-th an eruption bulletin or
// warning), /control/clear (faults and redirects), /control/interval (seconds).
#include "SimFaults.h"
#include "SimFeed.h"
#include "SimPages.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One request as the simulator received it (control requests are not recorded).
struct SimRequest {
    std::string Method;
    std::string Path;
    std::string Body;
    std::map<std::string, std::string> Headers; // names in lower case
    std::string Header(const std::string& lowerName) const;
    bool HasHeader(const std::string& lowerName) const;
};

class AgencySim {
public:
    using ClockFunction = std::function<std::time_t()>;

    AgencySim();
    ~AgencySim(); // stops the server
    AgencySim(const AgencySim&) = delete;
    AgencySim& operator=(const AgencySim&) = delete;

    // Listens on host:port (0 = any free port; host a loopback address); returns the bound
    // port, or -1.
    int Start(int port = 0, const std::string& host = "127.0.0.1");
    void Stop();
    int Port() const;
    // "http://<host>:<port>/", the folder holding volc_img.php, gazo/ and funkasokuho/.
    std::string BaseUrl() const;

    void SetClock(ClockFunction clock);
    void SetInterval(int seconds);
    void SetPicturesPerPage(int count);
    void SetStallTime(std::chrono::milliseconds time);

    // target as SimFaults.h lists; times < 0 keeps the fault until ClearFaults.
    void InjectFault(const std::string& target, SimFaultKind kind, int times = -1);
    // The target (as for faults) answers "302 Found" to location instead; times as for faults.
    void Redirect(const std::string& target, const std::string& location, int times = -1);
    // Ends every fault and redirect.
    void ClearFaults();

    // The bulletin list ends with this many bare rows (0, the default, for none).
    void SetBulletinFillerRows(int count);
    // Lists a new bulletin at the top, issued now (whole minutes); returns its page's file name.
    std::string IssueBulletin(const std::string& volcano, const std::string& kind = "噴火速報",
                              SimBulletinStyle style = {});

    // Adds a report to the XML feed, issued now; returns its entry's id.
    std::string IssueReport(SimReportOrder order);
    // The file under developer/xml/data/ of the feed entry id (the target "report:FILE" of
    // faults and redirects); empty for none.
    std::string ReportFile(const std::string& id) const;
    // Adds a feed entry with any title, link and report text: with an empty link the text is
    // served under developer/xml/data/ and linked from there. Returns the entry's id.
    std::string AddFeedEntry(const std::string& title, const std::string& link,
                             const std::string& body);
    // Adds entries more feed entries, one a minute up to now, the oldest first: every
    // (entries / watched)-th an eruption bulletin or eruption warning (in turn, each of a volcano
    // of the catalogue), the others earthquake reports that are never asked for. The feed then
    // holds them all.
    void FillFeed(int entries, int watched);
    // Serves body in place of the feed; an empty body serves the feed again.
    void SetRawFeed(const std::string& body);
    // BaseUrl() + "developer/xml/feed/eqvol.xml".
    std::string FeedUrl() const;

    // The picture file names camera's page lists now, oldest first.
    std::vector<std::string> PictureNames(int camera) const;
    // The JPEG bytes served for a picture file name; empty for a name that is not one of ours.
    static std::string PictureBytes(const std::string& fileName);

    std::vector<SimRequest> Requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> F;
};
