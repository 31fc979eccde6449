/*
 * Runs one timelapse export in the foreground and translates its result into a message and an exit
 * code. RunTimelapseExport drives everything through three callbacks: one is asked whether to
 * stop, the other two feed the progress printer and the warnings. Progress and messages share
 * standard error, so an unfinished progress line has to be ended before a message is printed.
 */
#include "app/TimelapseCommand.h"

#include "app/CommandLine.h"
#include "timelapse/TimelapseExport.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {
// Rounds to whole seconds before splitting, so 59.6 gives "1:00" and not "0:60". Minutes are not
// carried into hours: 3725 seconds gives "62:05".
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
    // Standard error is the stream tested because the progress goes there; redirecting standard
    // output changes nothing.
    TProgressPrinter() : FTerminal(::isatty(STDERR_FILENO) == 1) {}
    ~TProgressPrinter() { EndLine(); }

    void Show(const TTimelapseProgress& progress) {
        // While the pictures are still being counted there is no final total to take tenths of, so
        // a log or pipe gets no line for this stage.
        if (progress.Counting) {
            if (FTerminal)
                Rewrite(QStringLiteral("finding the pictures: %1").arg(progress.Total));
            return;
        }
        QString text = QStringLiteral("%1/%2 frames").arg(progress.Done).arg(progress.Total);
        // A negative SecondsLeft leaves the estimate out, as does the last frame, where nothing
        // remains.
        if (progress.SecondsLeft >= 0 && progress.Done < progress.Total)
            text += QStringLiteral(", about %1 left").arg(ClockText(progress.SecondsLeft));
        if (FTerminal) {
            Rewrite(text);
            return;
        }
        // Whole-number division: of 250 frames, 24 done is tenth 0 and 25 done is tenth 1. A total
        // of 0 must not reach the division.
        const int tenth = progress.Total > 0 ? progress.Done * 10 / progress.Total : 0;
        // Starting from 0, this prints nothing before the first tenth is complete, and a jump over
        // several tenths gives one line.
        if (tenth > FTenth) {
            FTenth = tenth;
            PrintCommandLine(text);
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
        // The carriage return goes back to the start of the line and the escape sequence clears
        // what a longer earlier text would leave behind.
        std::fprintf(stderr, "\rtesmora: %s\x1b[K", qPrintable(text));
        std::fflush(stderr);
        FOpenLine = true;
    }

    bool FTerminal;
    // True while the last thing written is a progress text without its newline; EndLine can
    // therefore be called at any time, also twice.
    bool FOpenLine = false;
    int FTenth = 0;
};
} // namespace

int RunTimelapseCommand(int argc, char** argv, TTimelapseRequest request) {
    // Qt's core only: no display, no window system.
    QCoreApplication app(argc, argv);
    request.ImageFolder = CommandImageFolder(request.ImageFolder);
    if (request.ImageFolder.isEmpty())
        return kTimelapseNothingWritten;
    InterruptOnSignals();

    // Declared before the callbacks, which hold a reference to it, and alive until the export has
    // returned.
    TProgressPrinter printer;
    TTimelapseCallbacks callbacks;
    callbacks.Cancelled = CommandInterrupted;
    callbacks.Progress = [&](const TTimelapseProgress& progress) {
        printer.Show(progress);
    };
    callbacks.Skipped = [&](const QString& path, const QString& reason) {
        printer.EndLine();
        PrintCommandLine(QStringLiteral("warning: skipped %1: %2").arg(path, reason));
    };
    const TTimelapseResult result = RunTimelapseExport(request, callbacks);
    printer.EndLine();

    using TStatus = TTimelapseResult::TStatus;
    switch (result.Status) {
    case TStatus::Done:
        PrintCommandLine(
            QStringLiteral("wrote %1 frames to %2").arg(result.Frames).arg(request.OutputPath) +
            (result.Skipped > 0 ? QStringLiteral(" (%1 pictures skipped)").arg(result.Skipped)
                                : QString()));
        return 0;
    case TStatus::NoFrames:
        if (result.Skipped > 0)
            PrintCommandLine(
                QStringLiteral("none of the %1 pictures of %2 could be read; nothing written")
                    .arg(result.Skipped)
                    .arg(RangeText(request)));
        else
            PrintCommandLine(QStringLiteral("no picture of %1 in %2; nothing written")
                                 .arg(RangeText(request), request.ImageFolder));
        return kTimelapseNothingWritten;
    case TStatus::Cancelled:
        PrintCommandLine(QStringLiteral("interrupted; nothing written"));
        return kTimelapseInterrupted;
    // The one status that leaves the switch; the message with the export's own error follows
    // below.
    case TStatus::Failed:
        break;
    }
    PrintCommandLine(QStringLiteral("cannot write %1: %2").arg(request.OutputPath, result.Error));
    return kTimelapseNothingWritten;
}
