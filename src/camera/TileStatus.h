#pragma once
// What a tile says about its camera's connection: the lines of a tile that has no picture yet,
// and the small badge of a tile whose pictures have stopped coming.
#include "common/CycleReport.h"

#include <QString>
#include <QStringList>

class TTileStatus {
public:
    // Pictures older than this count as no longer coming.
    static constexpr int StaleMinutes = 30;

    void Apply(const TCycleReport& report);

    // Centred lines of a tile without pictures: "接続中…" until the first cycle ends,
    // "接続できません" and its reason after a failed one, nothing after a good one.
    QStringList EmptyTileLines() const;
    // Badge of a tile with pictures, empty for none: "⚠ hh:mm" (the last good cycle, on the
    // agency's clock like the caption) while the last cycle failed after a good one, else
    // "保存停止: 空き容量不足" while the last cycle found too little free space to save, else
    // "更新なし N分" while the newest picture is more than StaleMinutes older than now.
    QString Badge(TDateTime newest, TDateTime now) const;

private:
    bool FReported = false;
    bool FOk = false;
    QString FReason;
    TDateTime FLastGood = 0;
    bool FSavingStopped = false;
};
