#pragma once
// The download thread of one camera tile: every period (120 s unless told otherwise) it asks the
// agency for the camera's page, downloads the pictures it has not seen, makes their thumbnails,
// saves them and hands the finished records to the main window.
#include "camera/OrvaneAccessIntake.h"
#include "camera/OrvaneAccessTiming.h"
#include "common/FetchedImages.h"
#include "common/StopSignal.h"
#include "http/HttpClient.h"

#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

class TOrvaneAccess {
public:
    // volName: the camera's catalogue name (its folder name); sno: its number, sent as "OP".
    // Records go to target, or to the FetchedImages global when target is null.
    TOrvaneAccess(QString volName, QString sno, TFetchTiming timing = {},
                  TImageRecList* target = nullptr);
    // Requests the end and waits for it: at once between cycles; in a cycle, a request in flight
    // ends within about a second and no further picture is started.
    ~TOrvaneAccess();
    TOrvaneAccess(const TOrvaneAccess&) = delete;
    TOrvaneAccess& operator=(const TOrvaneAccess&) = delete;

    void Start();
    // Asks the thread to end without waiting for it.
    void Terminate();
    // The next cycle comes period after the last one (at once when that is past), and the
    // cycles after it period apart. Any thread.
    void SetPeriod(std::chrono::milliseconds period);

    // Position and identity of the owning tile, copied into every record. Written by the tile.
    std::atomic<int> Index{0};
    std::atomic<quint64> TileId{0};

private:
    void Execute();
    void AccessNow();
    bool LoadJpg(TImageListRec& rec);
    bool Terminated() const { return FStop.Requested(); }
    std::chrono::milliseconds Period() const { return std::chrono::milliseconds(FPeriodMs.load()); }
    // Asked to end, by its owner or by the program's closing.
    bool Stopping() const;

    const QString FVolName;
    const QString FSNO;
    const TFetchTiming FTiming;
    TImageRecList* const FTarget;
    // Set under FStop's lock, so that the sleeping thread wakes for it.
    std::atomic<long long> FPeriodMs;

    // Made when the thread starts, anew after every cycle; only the thread touches them.
    std::unique_ptr<THttpClient> IdHTTP;
    std::optional<TImageIntake> FIntake;
    // Why the cycle's first new picture could not be downloaded, when that has a short name.
    QString FLoadFailure;

    TStopSignal FStop;
    std::thread FThread;
};
