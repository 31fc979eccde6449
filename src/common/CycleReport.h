#pragma once
// How one download cycle of a tile's fetch thread ended, for the tile to show when its camera
// cannot be reached.
#include "common/DateTime.h"

#include <QString>
#include <QtGlobal>

struct TCycleReport {
    int Index = 0;              // tile position, as on the cycle's records
    quint64 TileId = 0;         // tile identity, as on the cycle's records
    bool Ok = false;            // the camera page answered, and a picture came or none was new
    QString Reason;             // short reason shown under "接続できません"; may be empty
    TDateTime At = 0;           // when the cycle ended, on the agency's clock
    bool SavingStopped = false; // pictures are not saved: too little free space
};
