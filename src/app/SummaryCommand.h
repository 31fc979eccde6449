#pragma once
// `tesmora --summary ...`: one day's keogram or day sheet written on the command line, without a
// display.
#include "summary/DaySummaryRequest.h"

// Exit code beside 0 (written) and 2 (a usage error, found while the options are read).
constexpr int kSummaryNothingWritten = 1;

// Runs the checked request: finds the program's folders as a normal start does, takes the image
// folder from the settings file when the request names none, and prints the pictures skipped and
// the outcome to standard error. Draws on Qt's offscreen platform, whatever display there is.
// Returns 0 when the file is written, kSummaryNothingWritten when it is not (no readable picture
// that day, a folder that cannot be written, a stop by a signal).
int RunSummaryCommand(int argc, char** argv, TDaySummaryRequest request);
