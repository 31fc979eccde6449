#pragma once
// The free-space guard: no picture is saved while the image folder's file system has less free
// space than MinFreeMB megabytes, so that the program never fills the disk. Pictures are still
// shown; saving starts again by itself once there is room. Asked by the tiles' download threads
// and the hourly archiver before each save.
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

class TFreeSpaceGuard {
public:
    struct TDeps {
        // Free bytes of the folder's file system; none when unknown (saving goes on).
        std::function<std::optional<qint64>(const QString& folder)> FreeBytes;
        std::function<std::chrono::steady_clock::time_point()> Clock;
        // The limit in megabytes; 0 never stops saving.
        std::function<int()> MinFreeMB;
        // The free space is read at most once per interval.
        std::chrono::milliseconds Interval{std::chrono::minutes(1)};
    };
    // Called on the thread whose check changed the state: saving stopped (true) or started again,
    // with the free bytes read (-1 when unknown).
    using TChange = std::function<void(bool stopped, qint64 freeBytes)>;

    // Reads the file system, the steady clock and the setting MinFreeMB; so do deps left empty.
    TFreeSpaceGuard();
    explicit TFreeSpaceGuard(TDeps deps, TChange onChange = {});

    // Before saving into imageFolder; false while saving is stopped. Any thread. The stop is
    // written to the error log once, when it begins.
    bool MaySave(const QString& imageFolder);
    bool Stopped() const { return FStopped.load(); }

private:
    TDeps FDeps;
    TChange FOnChange;
    std::mutex FLock;
    bool FChecked = false;
    std::chrono::steady_clock::time_point FLastCheck;
    QString FFolder;
    int FMinFreeMB = 0;
    std::atomic<bool> FStopped{false};
};

// The guard that saving asks; null while there is none, and pictures are then always saved.
extern std::atomic<TFreeSpaceGuard*> PictureSaveGuard;
// PictureSaveGuard's answer, true without a guard.
bool MaySavePicture(const QString& imageFolder);
