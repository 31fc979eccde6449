#pragma once
// The day summaries as files: image folder/日別/<camera>/<yyyyMMdd>_keogram.png and
// <yyyyMMdd>_sheet.png, the keogram carrying its columns' times for the browser.
#include "summary/DaySummary.h"

#include <QDate>
#include <QImage>
#include <QString>

// Writes image as a PNG under a temporary name renamed into place, so that a failed write never
// leaves a cut-off file. False with error set when it cannot.
bool SaveSummaryPng(const QImage& image, const QString& path, QString& error);

// The keogram as saved, with its columns' times.
QImage KeogramForSaving(const TKeogram& keogram);

struct TDaySummaryWrite {
    enum class TStatus {
        Written,    // both files
        NoPictures, // none of the day could be read: nothing written
        Cancelled,  // nothing written
        Failed,     // Error says why; nothing of this day's summary is left half written
    };
    TStatus Status = TStatus::Failed;
    QString Error;
    // The folder image folder/日別/<camera> could not be made (Error says why).
    bool FolderFailed = false;
    int Pictures = 0;
    int Skipped = 0;
};

// Both summaries of camera's agency day into the day summaries' folder, replacing earlier ones.
// camera must be a checked camera folder name.
TDaySummaryWrite WriteDaySummaryFiles(const QString& imageFolder, const QString& camera, QDate day,
                                      const TDaySummaryCallbacks& callbacks = {});

// Whether both summaries of the day are there.
bool HasDaySummary(const QString& imageFolder, const QString& camera, QDate day);
