#pragma once
// Faults injected into the simulator's answers, per target. Targets:
//   "list"            the camera list page (GET volc_img.php)
//   "camera:N"        the camera page of camera N (POST OP=N)
//   "pictures:N"      every picture of camera N
//   "picture:NAME"    the picture gazo/NAME
//   "bulletins"       the bulletin list page
//   "bulletin:FILE"   the bulletin page funkasokuho/FILE
//   "feed"            the XML feed developer/xml/feed/eqvol.xml
//   "report:FILE"     the report developer/xml/data/FILE
//   "reports"         every report of the feed
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

enum class SimFaultKind {
    NotFound,    // status 404
    ServerError, // status 500
    Unavailable, // status 503
    Reset,       // the connection is reset (the client sees ECONNRESET)
    Stall,       // no answer until the stall time has passed
    ShortBody,   // the real body cut to 999 bytes
    NotJpeg,     // 2000 bytes of text instead of the real body
    EmptyBody,   // status 200 with nothing in the body
    HugeBody,    // status 200 with 40 MB of zero bytes instead of the real body
};

// "404", "500", "503", "reset", "stall", "short", "notjpeg", "empty", "huge".
std::optional<SimFaultKind> ParseSimFaultKind(const std::string& text);

class SimFaultTable {
public:
    // times < 0: until cleared; 0 removes the target's fault.
    void Add(const std::string& target, SimFaultKind kind, int times);
    void Clear();
    // The fault of the first target that has one, used up once.
    std::optional<SimFaultKind> Take(const std::vector<std::string>& targets);

private:
    struct Entry {
        SimFaultKind Kind;
        int Remaining;
    };
    std::mutex FLock;
    std::map<std::string, Entry> FEntries;
};
