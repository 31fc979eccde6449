#include "app/TimelapseCommand.h"

#include "common/AppGlobals.h"
#include "common/ProgramFolders.h"
#include "settings/IniFile.h"
#include "settings/SettingsIni.h"
#include "timelapse/TimelapseExport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
std::atomic<bool> interrupted{false};

void Interrupt(int) {
    interrupted = true;
}

void CancelOnSignals() {
    struct sigaction action {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    // A closed terminal (SIGHUP) ends the export as Ctrl-C does, leaving no part file.
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(number, &action, nullptr);
}

void Print(const QString& text) {
    std::fputs(qPrintable(QStringLiteral("tesmora: ") + text + QLatin1Char('\n')), stderr);
}

QString ClockText(double seconds) {
    const auto whole = static_cast<long long>(std::lround(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString RangeText(const TTimelapseRequest& request) {
    return QStringLiteral("%1 from %2 to %3")
        .arg(request.Camera, FormatDateTime(QStringLiteral("yyyy-MM-dd hh:mm"), request.From),
             FormatDateTime(QStringLiteral("yyyy-MM-dd hh:mm"), request.To));
}

// Progress as one line rewritten in place on a terminal; elsewhere (a log, a pipe) one line for
// every tenth of the frames.
class TProgressPrinter {
public:
    TProgressPrinter() : FTerminal(::isatty(STDERR_FILENO) == 1) {}
    ~TProgressPrinter() { EndLine(); }

    void Show(const TTimelapseProgress& progress) {
        if (progress.Counting) {
            if (FTerminal)
                Rewrite(QStringLiteral("finding the pictures: %1").arg(progress.Total));
            return;
        }
        QString text = QStringLiteral("%1/%2 frames").arg(progress.Done).arg(progress.Total);
        if (progress.SecondsLeft >= 0 && progress.Done < progress.Total)
            text += QStringLiteral(", about %1 left").arg(ClockText(progress.SecondsLeft));
        if (FTerminal) {
            Rewrite(text);
            return;
        }
        const int tenth = progress.Total > 0 ? progress.Done * 10 / progress.Total : 0;
        if (tenth > FTenth) {
            FTenth = tenth;
            Print(text);
        }
    }

    // Ends a line rewritten in place before anything else is printed.
    void EndLine() {
        if (FOpenLine)
            std::fputc('\n', stderr);
        FOpenLine = false;
    }

private:
    void Rewrite(const QString& text) {
        std::fprintf(stderr, "\rtesmora: %s\x1b[K", qPrintable(text));
        std::fflush(stderr);
        FOpenLine = true;
    }

    bool FTerminal;
    bool FOpenLine = false;
    int FTenth = 0;
};
} // namespace

int RunTimelapseCommand(int argc, char** argv, TTimelapseRequest request) {
    // Qt's core only: no display, no window system.
    QCoreApplication app(argc, argv);
    SetAppPath(QCoreApplication::applicationDirPath());
    UseProgramFolders(DecideProgramFolders(AppPath(), CurrentUserFolders()));
    if (request.ImageFolder.isEmpty()) {
        const IniFile ini(ProgramFolders().SettingsFolder + QStringLiteral("/Tesmora.ini"));
        request.ImageFolder = ImageFolderSetting(ini);
    }
    if (request.ImageFolder.isEmpty() || !QFileInfo(request.ImageFolder).isDir()) {
        Print(QStringLiteral("the image folder %1 does not exist").arg(request.ImageFolder));
        return kTimelapseNothingWritten;
    }
    CancelOnSignals();

    TProgressPrinter printer;
    TTimelapseCallbacks callbacks;
    callbacks.Cancelled = [] {
        return interrupted.load();
    };
    callbacks.Progress = [&](const TTimelapseProgress& progress) {
        printer.Show(progress);
    };
    callbacks.Skipped = [&](const QString& path, const QString& reason) {
        printer.EndLine();
        Print(QStringLiteral("warning: skipped %1: %2").arg(path, reason));
    };
    const TTimelapseResult result = RunTimelapseExport(request, callbacks);
    printer.EndLine();

    using TStatus = TTimelapseResult::TStatus;
    switch (result.Status) {
    case TStatus::Done:
        Print(QStringLiteral("wrote %1 frames to %2").arg(result.Frames).arg(request.OutputPath) +
              (result.Skipped > 0 ? QStringLiteral(" (%1 pictures skipped)").arg(result.Skipped)
                                  : QString()));
        return 0;
    case TStatus::NoFrames:
        if (result.Skipped > 0)
            Print(QStringLiteral("none of the %1 pictures of %2 could be read; nothing written")
                      .arg(result.Skipped)
                      .arg(RangeText(request)));
        else
            Print(QStringLiteral("no picture of %1 in %2; nothing written")
                      .arg(RangeText(request), request.ImageFolder));
        return kTimelapseNothingWritten;
    case TStatus::Cancelled:
        Print(QStringLiteral("interrupted; nothing written"));
        return kTimelapseInterrupted;
    case TStatus::Failed:
        break;
    }
    Print(QStringLiteral("cannot write %1: %2").arg(request.OutputPath, result.Error));
    return kTimelapseNothingWritten;
}
