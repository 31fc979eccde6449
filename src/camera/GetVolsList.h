#pragma once
// The catalogue of the agency's volcano cameras, loaded once at start-up from the camera list
// page and kept for the run. Used on the interface thread only; the download itself (Download)
// may run on any thread.
#include "camera/VolsListParser.h"
#include "http/HttpClient.h"

#include <memory>
#include <vector>

// What one download of the camera list page gave.
struct TCatalogueLoad {
    bool ClientMade = true; // false: no HTTP client could be made, nothing was asked
    std::vector<TVolsListRec> Entries;
};

class TGetVolsList {
public:
    using THttpFactory = void (*)(std::unique_ptr<THttpClient>&);

    // Downloads and reads the camera list page; request and page failures go to the error log.
    // Any thread.
    static TCatalogueLoad Download(THttpFactory factory);
    // Appends the entries of a download.
    void Take(const TCatalogueLoad& load);

    // Downloads the camera list page and appends one entry per camera line. False only when no
    // HTTP client could be made (the loading window then shows "!!!"); request and page failures
    // go to the error log.
    bool AccessNow();
    // The same with another client factory, for tests of a factory that fails.
    bool AccessNow(THttpFactory factory);

    int Count() const { return static_cast<int>(FList.size()); }
    // nullptr when index is not in 0 .. Count() - 1.
    PVolsListRec GetItem(int index);
    const TVolsListRec* GetItem(int index) const;
    // SNO of the first entry whose Name equals text exactly; -1 when there is none.
    int GetVolNo(const QString& text) const;

private:
    std::vector<std::unique_ptr<TVolsListRec>> FList;
};
