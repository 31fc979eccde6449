/*
 * Turns the stored pictures of a camera and time range into a GIF or MP4. The request and output
 * path are checked, the pictures counted, and then each one is decoded, scaled to the size of the
 * first usable picture and passed through the sink to the writer. The output is built in a part
 * file that is committed only after the writer has finished and been destroyed. An unusable
 * picture is skipped and reported, while an exception ends the run as Failed.
 */
#include "timelapse/TimelapseExport.h"

#include "common/ErrorLog.h"
#include "common/ProgramFolders.h"
#include "imaging/JpegCodec.h"
#include "store/PictureRange.h"
#include "store/SavedPictureRead.h"
#include "store/TreeWalk.h"
#include "timelapse/SmoothedLevelFrames.h"
#include "timelapse/TimelapseCaption.h"
#include "timelapse/TimelapseFrame.h"
#include "timelapse/TimelapsePartFile.h"
#include "timelapse/TimelapseWriter.h"

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace {
using TClock = std::chrono::steady_clock;
constexpr auto kProgressStep = std::chrono::milliseconds(100);

// Reports progress to the callbacks, no more often than kProgressStep.
class TReporter {
public:
    // Keeps a reference, so the callbacks must outlive the reporter.
    explicit TReporter(const TTimelapseCallbacks& callbacks) : FCallbacks(callbacks) {}

    // Without a Cancelled callback the run counts as not cancelled.
    bool Cancelled() const { return FCallbacks.Cancelled && FCallbacks.Cancelled(); }

    // No count is treated as the last one, so the final total may go unreported if it comes within
    // kProgressStep of the previous report.
    void Counted(int found) {
        if (Due(false))
            Send({true, 0, found, -1});
    }

    // Must run before the first Frame call, whose estimate of the time left is measured from here;
    // counting time is thereby left out.
    void StartFrames() { FFramesStart = TClock::now(); }

    void Frame(int done, int total) {
        if (!Due(done >= total))
            return;
        double left = -1;
        if (done > 0) {
            const std::chrono::duration<double> spent = TClock::now() - FFramesStart;
            // Average time per picture so far times the pictures remaining: 10 of 50 done in 4
            // seconds gives 4 / 10 * 40 = 16 seconds.
            left = spent.count() / done * (total - done);
        }
        Send({false, done, total, left});
    }

    void Skipped(const QString& path, const QString& reason) const {
        WriteErrorLog(QStringLiteral("TTimelapseExport.DecodeFrame"),
                      path + QStringLiteral(": ") + reason);
        if (FCallbacks.Skipped)
            FCallbacks.Skipped(path, reason);
    }

private:
    // Answers whether to report now and, if so, restarts the interval. The first report and one
    // marked last go out regardless of the time; FSent is needed because FLastSent means nothing
    // before the first report.
    bool Due(bool last) {
        const TClock::time_point now = TClock::now();
        if (!last && FSent && now - FLastSent < kProgressStep)
            return false;
        FSent = true;
        FLastSent = now;
        return true;
    }
    void Send(const TTimelapseProgress& progress) const {
        if (FCallbacks.Progress)
            FCallbacks.Progress(progress);
    }

    const TTimelapseCallbacks& FCallbacks;
    bool FSent = false;
    TClock::time_point FLastSent;
    TClock::time_point FFramesStart;
};

// Smaller pictures are no camera's; the video encoder does not take them either.
constexpr int kMinFrameSide = 16;

// The picture of a file; a null picture and the reason when it cannot be used.
QImage ReadPicture(const std::filesystem::path& path, QString& reason) {
    const TSavedPictureBytes file = ReadSavedPicture(path);
    if (!file.ok()) {
        reason = file.Gone ? QStringLiteral("the file is gone") : file.Error;
        return {};
    }
    TJpegDecodeResult decoded = DecodeJpeg(file.Bytes);
    // Copied whether or not decoding succeeded, so callers must test the picture for null rather
    // than the reason for text.
    reason = decoded.Error;
    if (decoded.ok() &&
        (decoded.Picture.width() < kMinFrameSide || decoded.Picture.height() < kMinFrameSide)) {
        // The side length fills both places marked %3, as in "12 x 9 pixels, smaller than 16 x
        // 16".
        reason = QStringLiteral("%1 x %2 pixels, smaller than %3 x %3")
                     .arg(decoded.Picture.width())
                     .arg(decoded.Picture.height())
                     .arg(kMinFrameSide);
        return {};
    }
    return decoded.Picture;
}

std::unique_ptr<TTimelapseWriter> OpenWriter(const TTimelapseRequest& request, const QString& path,
                                             QSize size) {
    return request.Format == TTimelapseFormat::Gif ? OpenGifWriter(path, size, request.Fps)
                                                   : OpenMp4Writer(path, size, request.Fps);
}

// Frames on their way to the writer: level-corrected over their neighbours when asked, then
// captioned.
class TFrameSink {
public:
    TFrameSink(const TTimelapseRequest& request, TTimelapseWriter& writer)
        : FRequest(request), FWriter(writer), FLevels(request.Fps) {}

    void Add(TTimelapseFrame frame) {
        if (!FRequest.Levels) {
            Write(std::move(frame));
            return;
        }
        for (TTimelapseFrame& ready : FLevels.Push(std::move(frame)))
            Write(std::move(ready));
    }
    // The smoother still holds the last frames when level correction is on; they must reach the
    // writer before it is finished.
    void Finish() {
        for (TTimelapseFrame& ready : FLevels.Flush())
            Write(std::move(ready));
        FWriter.Finish();
    }

private:
    // The caption is drawn after the correction, so its white letters and dark box neither affect
    // the measured levels nor get changed by them.
    void Write(TTimelapseFrame frame) {
        if (FRequest.Caption)
            DrawTimelapseCaption(frame.Picture, TimelapseCaptionText(frame.Time));
        FWriter.AddFrame(frame.Picture);
    }

    const TTimelapseRequest& FRequest;
    TTimelapseWriter& FWriter;
    TSmoothedLevelFrames FLevels;
};

// Takes the result so far, so that every ending, cancelled and failed ones included, keeps the
// counts of frames and skipped pictures.
TTimelapseResult Ended(TTimelapseResult result, TTimelapseResult::TStatus status,
                       const QString& error = {}) {
    result.Status = status;
    result.Error = error;
    return result;
}
} // namespace

TTimelapseResult RunTimelapseExport(const TTimelapseRequest& request,
                                    const TTimelapseCallbacks& callbacks) {
    using TStatus = TTimelapseResult::TStatus;
    TTimelapseResult result;
    TReporter reporter(callbacks);
    try {
        if (const QString problem = TimelapseRequestProblem(request); !problem.isEmpty())
            return Ended(result, TStatus::Failed, problem);
        if (const QString problem = OutputFileProblem(request.OutputPath); !problem.isEmpty())
            return Ended(result, TStatus::Failed, problem);

        const TPictureRange source(request.ImageFolder, request.Camera, request.From, request.To);
        // Counted first, for the progress; the frames are read again day by day as they are
        // written, so that a range of years is never held in memory.
        std::vector<int> counts(static_cast<size_t>(source.DayCount()));
        int total = 0;
        for (int day = 0; day < source.DayCount(); ++day) {
            if (reporter.Cancelled())
                return Ended(result, TStatus::Cancelled);
            counts[static_cast<size_t>(day)] = static_cast<int>(source.PicturesOfDay(day).size());
            total += counts[static_cast<size_t>(day)];
            reporter.Counted(total);
        }
        if (total == 0)
            return Ended(result, TStatus::NoFrames);

        // The part file before the writer: the writer closes the file before it goes.
        std::optional<TTimelapsePartFile> part;
        std::unique_ptr<TTimelapseWriter> writer;
        // Declared after the writer it refers to, so that on an early return or exception it is
        // destroyed first.
        std::optional<TFrameSink> sink;
        QSize size;
        int done = 0;
        reporter.StartFrames();
        for (int day = 0; day < source.DayCount(); ++day) {
            // This second listing may differ from the count: with 40 pictures counted and 42 found
            // now, the total grows by 2; with fewer found it shrinks.
            const std::vector<TStoredPicture> frames = source.PicturesOfDay(day);
            // Pictures saved since the count.
            total += static_cast<int>(frames.size()) - counts[static_cast<size_t>(day)];
            for (const TStoredPicture& frame : frames) {
                if (reporter.Cancelled())
                    return Ended(result, TStatus::Cancelled);
                QString reason;
                const QImage picture = ReadPicture(frame.Path, reason);
                if (picture.isNull()) {
                    ++result.Skipped;
                    reporter.Skipped(PathText(frame.Path), reason);
                } else {
                    // Opened only at the first usable picture, because that picture sets the size
                    // of the whole video; later ones are scaled to it.
                    if (!writer) {
                        size = picture.size();
                        part.emplace(request.OutputPath);
                        writer = OpenWriter(request, part->Path(), size);
                        sink.emplace(request, *writer);
                    }
                    sink->Add({ScaleTimelapseFrame(picture, size), frame.Time});
                    ++result.Frames;
                }
                // Skipped pictures count as done too, otherwise the progress would never reach the
                // total.
                reporter.Frame(++done, total);
            }
        }
        // Pictures were found, but none could be used; result.Skipped tells how many.
        if (!writer)
            return Ended(result, TStatus::NoFrames);
        // The order matters: finishing writes out the held frames, the sink goes before the writer
        // it refers to, and the writer must have closed the file before the part file is
        // committed.
        sink->Finish();
        sink.reset();
        writer.reset();
        part->Commit();
        return Ended(result, TStatus::Done);
    } catch (const std::exception& e) {
        const QString error = QString::fromLocal8Bit(e.what());
        WriteErrorLog(QStringLiteral("TTimelapseExport.Run"), error);
        return Ended(result, TStatus::Failed, error);
    }
}
