#pragma once
// The program's command line, read before any window system is touched, so that --help,
// --version and a wrong option answer on a machine without a display.
#include "common/ProgramFolders.h"
#include "summary/DaySummaryRequest.h"
#include "timelapse/TimelapseRequest.h"

#include <QString>
#include <QStringList>

struct TStartOptions {
    enum class TAction {
        Run,          // start the program
        PrintHelp,    // print Usage() and end with 0
        PrintVersion, // print the version and end with 0
        Timelapse,    // write the timelapse of Timelapse and end, without a display
        Summary,      // write the day summary of Summary and end, without a display
        WebUrl,       // print the web page's address with its key and end, without a display
        Fail,         // print StartOptionsUsageError(Error) and end with 2
    };
    TAction Action = TAction::Run;
    QString Agency; // the site this run talks to; empty for the stored addresses
    bool Minimized = false;
    // --timelapse: checked, with the format of its output file; ImageFolder empty for the one of
    // the settings.
    TTimelapseRequest Timelapse;
    // --summary: checked; ImageFolder empty for the one of the settings.
    TDaySummaryRequest Summary;
    QString Error;
};

// Reads the arguments after the program's name. Qt's own options (-platform, -session and the
// like) are passed over, with their values, for QApplication to take.
TStartOptions ParseStartOptions(const QStringList& arguments);
// The text --help prints.
QString StartOptionsUsage();
// What a wrong option prints: the error and where to find the usage.
QString StartOptionsUsageError(const QString& error);
// The files --help names after the usage: those of folders, the folders this copy uses.
QString StartOptionsFiles(const TProgramFolders& folders);
// "tesmora" and the version.
QString StartOptionsVersion();
