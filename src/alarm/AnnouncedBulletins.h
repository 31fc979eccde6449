#pragma once
// The eruption bulletins already announced, by volcano and time of issue: the bulletin page and
// the agency's XML feed both report an eruption, and the user hears it once. They may word the
// volcano differently ("霧島山", "霧島山（新燃岳）", "霧島山(新燃岳)"): a volcano is known by its
// name before the first bracket. Interface thread only.
#include "common/DateTime.h"

#include <QString>
#include <functional>
#include <vector>

// The volcano's name before its first bracket, full- or half-width, without surrounding blanks.
QString VolcanoBaseName(const QString& volcano);

class TAnnouncedBulletins {
public:
    // Two reports of one volcano whose times lie this close are one bulletin.
    static constexpr double SameBulletinDays = 10.0 / (24 * 60);
    // Entries older than this before the newest are forgotten.
    static constexpr double KeptDays = 1.0;

    struct TEntry {
        QString Volcano;
        TDateTime Time = 0; // agency time
    };

    // True when no bulletin of volcano within SameBulletinDays of time has been announced; the
    // bulletin then counts as announced. Times are agency times.
    bool Claim(const QString& volcano, TDateTime time);
    bool Announced(const QString& volcano, TDateTime time) const;

    const std::vector<TEntry>& Entries() const { return FEntries; }
    // The entries of an earlier run; Changed is not called.
    void Restore(std::vector<TEntry> entries);
    // Called after every change, to keep the stored copy current.
    std::function<void()> Changed;

private:
    void Forget();
    std::vector<TEntry> FEntries;
};
