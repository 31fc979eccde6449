#pragma once
// What `tesmora --summary` is asked to write: the keogram or the day sheet of a camera's agency
// day, into a PNG file of the user's.
#include <QDate>
#include <QString>

struct TDaySummaryRequest {
    QString ImageFolder; // empty for the one of the settings
    QString Camera;
    QDate Day;          // the agency's date
    bool Sheet = false; // the day sheet instead of the keogram
    QString OutputPath;
};

// Why the camera, the day or the output file's name cannot be used; empty when they can. The
// camera is one camera folder of the image folder: no path separator, not "." or "..", not one of
// the program's own folders. The file's name ends in ".png" (any case).
QString DaySummaryRequestProblem(const TDaySummaryRequest& request);
