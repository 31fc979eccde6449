/*
 * Turns one checked request into a PNG file and an exit code. The image folder and output path are
 * settled before any picture is read. MakeDaySummary then does the work, asking through its
 * callbacks whether to stop and reporting the pictures it skips. Its result is tested in a fixed
 * order: cancelled, no image, not saved, and only then written, which alone returns 0.
 */
#include "app/SummaryCommand.h"

#include "app/CommandLine.h"
#include "app/InterfaceTexts.h"
#include "common/ProgramFolders.h"
#include "summary/DaySummaryFiles.h"

#include <QGuiApplication>

int RunSummaryCommand(int argc, char** argv, TDaySummaryRequest request) {
    // The labels need Qt's fonts, which need a QGuiApplication; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    request.ImageFolder = CommandImageFolder(request.ImageFolder);
    if (request.ImageFolder.isEmpty())
        return kSummaryNothingWritten;
    const TInterfaceTexts texts(StartLanguage());
    // Tested before the pictures are read, so that a path that cannot be written ends the run
    // early. Saving can still fail later and is checked again there.
    if (const QString problem = OutputFileProblem(request.OutputPath); !problem.isEmpty()) {
        PrintCommandLine(QStringLiteral("cannot write %1: %2").arg(request.OutputPath, problem));
        return kSummaryNothingWritten;
    }
    InterruptOnSignals();

    TDaySummaryCallbacks callbacks;
    callbacks.Cancelled = CommandInterrupted;
    callbacks.Skipped = [](const QString& path, const QString& reason) {
        PrintCommandLine(QStringLiteral("warning: skipped %1: %2").arg(path, reason));
    };
    // The two flags are opposites, so just one of the two images is asked for: a sheet request
    // passes {false, true}, a keogram request {true, false}.
    const TDaySummary summary = MakeDaySummary(request.ImageFolder, request.Camera, request.Day,
                                               {!request.Sheet, request.Sheet}, callbacks);
    const QString what = request.Sheet ? QStringLiteral("day sheet") : QStringLiteral("keogram");
    const QString day = request.Day.toString(Qt::ISODate);
    // Comes before the image is looked at, so an interrupted run saves nothing, whatever the
    // summary already holds.
    if (summary.Cancelled) {
        PrintCommandLine(QStringLiteral("interrupted; nothing written"));
        return kSummaryNothingWritten;
    }
    const QImage image = request.Sheet ? summary.Sheet : KeogramForSaving(summary.Keogram);
    if (image.isNull()) {
        if (summary.Pictures > 0)
            PrintCommandLine(QStringLiteral("none of the %1 pictures of %2 on %3 could be read; "
                                            "nothing written")
                                 .arg(summary.Pictures)
                                 .arg(request.Camera, day));
        else
            PrintCommandLine(QStringLiteral("no picture of %1 on %2 in %3; nothing written")
                                 .arg(request.Camera, day, request.ImageFolder));
        return kSummaryNothingWritten;
    }
    QString error;
    if (!SaveSummaryPng(image, request.OutputPath, error)) {
        PrintCommandLine(error);
        return kSummaryNothingWritten;
    }
    // Pictures counts the skipped ones too: 144 found with 4 skipped prints "(140 pictures)" and
    // then "(4 pictures skipped)".
    PrintCommandLine(QStringLiteral("wrote the %1 of %2 on %3 (%4 pictures) to %5")
                         .arg(what, request.Camera, day)
                         .arg(summary.Pictures - summary.Skipped)
                         .arg(request.OutputPath) +
                     (summary.Skipped > 0
                          ? QStringLiteral(" (%1 pictures skipped)").arg(summary.Skipped)
                          : QString()));
    return 0;
}
