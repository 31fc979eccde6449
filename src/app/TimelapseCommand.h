#pragma once
// `tesmora --timelapse ...`: one export on the command line, without a display and without the
// window system.
#include "timelapse/TimelapseRequest.h"

// Exit codes beside 0 (written) and 2 (a usage error, found while the options are read).
constexpr int kTimelapseNothingWritten = 1;
constexpr int kTimelapseInterrupted = 130;

// Runs the checked request: finds the program's folders as a normal start does, takes the image
// folder from the settings file when the request names none, and prints the progress, the
// pictures skipped and the outcome to standard error. SIGINT, SIGTERM and SIGHUP cancel the export.
// Returns 0 when the file is written, kTimelapseNothingWritten when it is not (no picture, a
// folder that cannot be written), kTimelapseInterrupted after a signal.
int RunTimelapseCommand(int argc, char** argv, TTimelapseRequest request);
