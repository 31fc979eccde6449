#pragma once
// Large saved-picture trees made quickly, for the tests and the benchmark of the retention pass
// and the image folder's count: tile pictures every two minutes, thirty to an hour folder, the
// cameras taking turns. The files are sparse: they take their size without filling the disk.
#include "common/DateTime.h"

#include <QString>
#include <QtGlobal>

struct TPictureTree {
    int Cameras = 4;
    qint64 Pictures = 0;
    qint64 BytesEach = 64 * 1024;
    TDateTime Start = 0; // the first picture's time; each camera's next one two minutes later
};

// Writes the tree into imageFolder (made when missing); false when a file could not be made.
bool MakePictureTree(const QString& imageFolder, const TPictureTree& tree);

// The time of picture index of a tree (0 is the first).
TDateTime PictureTreeTime(const TPictureTree& tree, qint64 index);

// The process's peak resident size so far, in bytes, and its reset to the size now (Linux only;
// -1 and false elsewhere).
qint64 PeakResidentBytes();
bool ResetPeakResident();
