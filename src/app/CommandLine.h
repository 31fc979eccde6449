#pragma once
// What the commands that run without a display (--timelapse, --summary) share: their messages on
// standard error, the stop on a signal and the image folder they read.
#include <QString>

// "tesmora: text" as one line on standard error.
void PrintCommandLine(const QString& text);

// From now on SIGINT, SIGTERM and SIGHUP (a closed terminal) set the flag CommandInterrupted
// reads instead of ending the process.
void InterruptOnSignals();
bool CommandInterrupted();

// Finds the program's folders as a normal start does and returns the image folder: given, or
// the one of the settings file when given is empty. Empty, with the reason printed, when that
// folder does not exist. Needs the application object.
QString CommandImageFolder(const QString& given);
