#pragma once
// What the timelapse dialog keeps between its openings, in section Timelapse of the settings
// file: the format and whether the level correction is applied.
#include "timelapse/TimelapseRequest.h"

class IniFile;

struct TTimelapseChoices {
    TTimelapseFormat Format = TTimelapseFormat::Mp4;
    bool Levels = false;
};

// An unknown format reads as MP4.
TTimelapseChoices ReadTimelapseChoices(const IniFile& ini);
void WriteTimelapseChoices(IniFile& ini, const TTimelapseChoices& choices);
