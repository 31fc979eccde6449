#pragma once
// What a camera tile shows, in words, for the strip's web page: its camera, its newest saved
// picture, what it says of its connection and its alert level badge.
#include "common/DateTime.h"

#include <QString>

struct TTileSummary {
    QString Camera;
    TDateTime Newest = 0; // the newest saved picture's time (agency time); 0 for none
    QString NewestFile;   // and its file, where the program saved it
    // The lines of a tile without pictures ("接続中…", "接続できません" and its reason) or the
    // badge of one with pictures ("更新なし 45分"), as drawn; empty for none.
    QString State;
    QString LevelText; // empty for no badge
    int Level = 0;     // 1 to 5, 0 for a volcano without levels
    bool operator==(const TTileSummary&) const = default;
};
