#pragma once
// What a place in a saved keogram shows: the picture of its column, while it is still saved.
#include "common/DateTime.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <vector>

// The days of camera that have a saved keogram, newest first. camera must be a checked camera
// folder name.
std::vector<QDate> KeogramDays(const QString& imageFolder, const QString& camera);

// A keogram PNG as saved, for the browser, on any thread; a null image when it cannot be read.
QImage LoadKeogram(const QString& path);

struct TKeogramPlace {
    TDateTime Time = 0; // the picture's time; 0 for a gap mark or a place outside the columns
    QString Path;       // the saved picture; empty when it is gone
};

// The picture of column x of the keogram of camera's day, whose columns are as KeogramColumns
// reads them.
TKeogramPlace KeogramPlaceAt(const QString& imageFolder, const QString& camera, QDate day,
                             const std::vector<qint64>& columns, int x);
