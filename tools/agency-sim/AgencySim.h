#pragma once
// A local stand-in for the agency's web site on 127.0.0.1: the camera list page volc_img.php,
// the camera pages answering the form POST "OP=<n>", the pictures under gazo/, the eruption
// bulletin list and pages under funkasokuho/, and control requests under /control/.
// Every camera gets a new picture each interval; the camera page lists the newest ones.
// Control requests (POST, form fields or query): /control/bulletin (volcano, kind; row=upper
// writes its row prefix in capitals, page=noend leaves the end marker off its page,
// time=unreadable prints a time that cannot be read),
// /control/fault (target, kind, times; see SimFaults.h), /control/clear, /control/interval
// (seconds).
#include "SimFaults.h"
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

    // Listens on 127.0.0.1:port (0 = any free port); returns the bound port, or -1.
    int Start(int port = 0);
    void Stop();
    int Port() const;
    // "http://127.0.0.1:<port>/", the folder holding volc_img.php, gazo/ and funkasokuho/.
    std::string BaseUrl() const;

    void SetClock(ClockFunction clock);
    void SetInterval(int seconds);
    void SetPicturesPerPage(int count);
    void SetStallTime(std::chrono::milliseconds time);

    // target as SimFaults.h lists; times < 0 keeps the fault until ClearFaults.
    void InjectFault(const std::string& target, SimFaultKind kind, int times = -1);
    void ClearFaults();

    // The bulletin list ends with this many bare rows (0, the default, for none).
    void SetBulletinFillerRows(int count);
    // Lists a new bulletin at the top, issued now (whole minutes); returns its page's file name.
    std::string IssueBulletin(const std::string& volcano, const std::string& kind = "噴火速報",
                              SimBulletinStyle style = {});

    // The picture file names camera's page lists now, oldest first.
    std::vector<std::string> PictureNames(int camera) const;
    // The JPEG bytes served for a picture file name; empty for a name that is not one of ours.
    static std::string PictureBytes(const std::string& fileName);

    std::vector<SimRequest> Requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> F;
};
