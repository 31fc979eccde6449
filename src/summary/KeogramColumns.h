#pragma once
// Which picture each column of a saved keogram shows, kept in the PNG itself as a text entry, so
// that the browser can open the picture of a place in it while the picture is still there.
#include <QImage>
#include <vector>

// Each column's seconds of the day (kKeogramGap for a gap mark) onto the image, for its PNG.
void SetKeogramColumns(QImage& image, const std::vector<qint64>& secondsOfDay);

// The entry read back from an image loaded from a PNG; empty when it holds none, or one that does
// not read as seconds of a day.
std::vector<qint64> KeogramColumns(const QImage& image);
