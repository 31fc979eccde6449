#pragma once
// The eruption bulletins announced, kept in section Feed of the settings file (key Announced)
// so that a restart announces none of them again, whether the bulletin page or the feed told of
// it. Every change is written into the settings object at once. Interface thread only.
#include "alarm/AnnouncedBulletins.h"

class IniFile;

class TAnnouncedMemory {
public:
    // Reads the list; damaged records are passed over and logged.
    explicit TAnnouncedMemory(IniFile& ini);
    TAnnouncedMemory(const TAnnouncedMemory&) = delete;
    TAnnouncedMemory& operator=(const TAnnouncedMemory&) = delete;

    TAnnouncedBulletins& Announced() { return FAnnounced; }

private:
    void Store();

    IniFile& FIni;
    TAnnouncedBulletins FAnnounced;
};
