/*
 * Decides before a save whether the disk has room, and remembers the answer between readings of
 * the free space. One lock covers the reading, the remembered state and the telling of a change,
 * so threads that ask together share one reading.
 */
#include "store/FreeSpaceGuard.h"

#include "common/ErrorLog.h"
#include "settings/Settings.h"
#include "store/FreeSpace.h"

std::atomic<TFreeSpaceGuard*> PictureSaveGuard{nullptr};

TFreeSpaceGuard::TFreeSpaceGuard() : TFreeSpaceGuard(TDeps{}) {}

TFreeSpaceGuard::TFreeSpaceGuard(TDeps deps, TChange onChange)
    : FDeps(std::move(deps)), FOnChange(std::move(onChange)) {
    if (!FDeps.FreeBytes)
        FDeps.FreeBytes = FreeBytesOf;
    if (!FDeps.Clock)
        FDeps.Clock = [] {
            return std::chrono::steady_clock::now();
        };
    if (!FDeps.MinFreeMB)
        FDeps.MinFreeMB = [] {
            return Settings().MinFreeMB.load();
        };
}

bool TFreeSpaceGuard::MaySave(const QString& imageFolder) {
    // Held while telling of a change too, so that a stop and the start after it are told in
    // their order.
    std::lock_guard lock(FLock);
    const int minFreeMB = FDeps.MinFreeMB();
    const auto now = FDeps.Clock();
    // A changed folder or limit is read at once, since the remembered answer was for the old ones.
    const bool due = !FChecked || now - FLastCheck >= FDeps.Interval || imageFolder != FFolder ||
                     minFreeMB != FMinFreeMB;
    if (!due)
        return !FStopped;
    FChecked = true;
    FLastCheck = now;
    FFolder = imageFolder;
    FMinFreeMB = minFreeMB;
    qint64 freeBytes = -1;
    bool stopped = false;
    // A limit of 0 or an unknown free space counts as room, and so also ends an earlier stop. The
    // product is taken in 64 bits: 4096 MB is 4294967296 bytes, more than an int holds.
    if (minFreeMB > 0) {
        const std::optional<qint64> free = FDeps.FreeBytes(imageFolder);
        freeBytes = free.value_or(-1);
        stopped = free && *free < static_cast<qint64>(minFreeMB) * kBytesPerMB;
    }
    if (stopped == FStopped)
        return !stopped;
    FStopped = stopped;
    if (stopped)
        WriteErrorLog(QStringLiteral("TFreeSpaceGuard.MaySave"),
                      QStringLiteral("Pictures are not saved while %1 has less than %2 MB free "
                                     "(%3 MB)")
                          .arg(imageFolder)
                          .arg(minFreeMB)
                          .arg(freeBytes / kBytesPerMB));
    // FLock is held here, so the callback must not call MaySave of this guard, which would
    // deadlock; Stopped() takes no lock.
    if (FOnChange)
        FOnChange(stopped, freeBytes);
    return !stopped;
}

bool MaySavePicture(const QString& imageFolder) {
    TFreeSpaceGuard* guard = PictureSaveGuard.load();
    return !guard || guard->MaySave(imageFolder);
}
