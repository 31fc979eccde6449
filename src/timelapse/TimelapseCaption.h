#pragma once
// The time written into the lower right corner of each frame. Drawn with a small built-in pixel
// font: the command line runs without a window system, where Qt has no fonts.
#include "common/DateTime.h"

#include <QImage>
#include <QString>

// "yyyy/MM/dd hh:mm".
QString TimelapseCaptionText(TDateTime time);

// Draws text (digits, "/", ":", "-" and blanks; other characters stay blank) in white on a
// darkened box in the lower right corner of frame, a Format_BGR888 picture. The letters grow with
// the frame's height; whatever does not fit is cut off at the frame's edges.
void DrawTimelapseCaption(QImage& frame, const QString& text);
