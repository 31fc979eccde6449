/*
 * Lists a camera's pictures of one day and makes up to two images from them. The keogram comes
 * first: a few threads read a slice of each picture, and the calling thread then gathers the
 * results in order. The sheet follows on the calling thread, trying ranked candidates for each
 * hour until one decodes. Both share one TDayReader, which counts the skips in the summary and
 * remembers their paths, so a picture that failed for the keogram is not opened again for the
 * sheet.
 */
#include "summary/DaySummary.h"

#include "language/InterfaceLanguage.h"
#include "store/PictureRange.h"
#include "store/SavedPictureRead.h"
#include "store/TreeWalk.h"
#include "summary/DaySheet.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <optional>
#include <set>
#include <thread>

namespace {
// A minute picture stands for an hour on the sheet when it lies this close to the hour's start.
constexpr qint64 kSheetReach = 30 * 60;

qint64 SecondsOfDay(TDateTime time) {
    const QTime clock = DateTimeToQDateTime(time).time();
    return clock.msecsSinceStartOfDay() / 1000;
}

// Threads reading the pictures of a day's keogram: the cores there are, at most four, so that the
// program's other threads keep some.
unsigned SliceThreads() {
    // hardware_concurrency() may return 0 when the number is unknown; the clamp makes that 1.
    // Eight cores give 4.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

// Reads each picture at most once and tells each one skipped once.
class TDayReader {
public:
    // Both references are kept, so the callbacks and the summary must outlive the reader.
    TDayReader(const TDaySummaryCallbacks& callbacks, TDaySummary& summary)
        : FCallbacks(callbacks), FSummary(summary) {}

    // An empty callback means the work cannot be cancelled. The pool's threads call this at the
    // same time, so it must not touch the reader's other state.
    bool Cancelled() const { return FCallbacks.Cancelled && FCallbacks.Cancelled(); }

    std::optional<QByteArray> Bytes(const TStoredPicture& picture) {
        if (FSkipped.contains(picture.Path))
            return std::nullopt;
        TSavedPictureBytes file = ReadSavedPicture(picture.Path);
        if (!file.ok()) {
            Skip(picture, file.Gone ? QStringLiteral("the file is gone") : file.Error);
            return std::nullopt;
        }
        return std::move(file.Bytes);
    }

    // Changes the set and the count without a lock, so it is called from the calling thread only,
    // after the pool has ended.
    void Skip(const TStoredPicture& picture, const QString& reason) {
        if (!FSkipped.insert(picture.Path).second)
            return;
        ++FSummary.Skipped;
        if (FCallbacks.Skipped)
            FCallbacks.Skipped(PathText(picture.Path), reason);
    }

private:
    const TDaySummaryCallbacks& FCallbacks;
    TDaySummary& FSummary;
    std::set<std::filesystem::path> FSkipped;
};

// Of one picture, read on a thread of the pool.
struct TSliceOfPicture {
    std::optional<TPictureSlice> Slice;
    QString Error; // why it was skipped
};

// The pictures are read a few at a time: they are independent, and each is read and scanned on
// its own; their skips are told afterwards, in order, on the calling thread.
std::vector<TSliceOfPicture> ReadSlices(const std::vector<TStoredPicture>& pictures,
                                        const TDayReader& reader, bool& cancelled) {
    // One slot for each picture, sized before the threads start: a thread writes only the slots
    // whose index it took, so no lock is needed and the order of the pictures is kept.
    std::vector<TSliceOfPicture> slices(pictures.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> stopped{false};
    const auto work = [&] {
        // The atomic increment hands each index to one thread only. A slow file holds up just the
        // thread that reads it, while the others go on taking the next ones.
        for (size_t i = next++; i < pictures.size(); i = next++) {
            if (stopped || reader.Cancelled()) {
                // One thread that sees the cancel stops the others too, each before its next
                // picture.
                stopped = true;
                return;
            }
            TSavedPictureBytes file = ReadSavedPicture(pictures[i].Path);
            if (!file.ok()) {
                slices[i].Error = file.Gone ? QStringLiteral("the file is gone") : file.Error;
                continue;
            }
            TPictureSlice slice = ReadPictureSlice(file.Bytes);
            if (slice.ok())
                slices[i].Slice = std::move(slice);
            else
                slices[i].Error = slice.Error;
        }
    };
    {
        // The jthreads join at the end of this block. Only then are stopped and the slots read,
        // and the local variables the lambda refers to outlive the threads.
        std::vector<std::jthread> pool;
        // Counts from 1 because the calling thread works as well: four threads are three here and
        // this one.
        for (unsigned t = 1; t < SliceThreads(); ++t)
            pool.emplace_back(work);
        work();
    }
    cancelled = stopped;
    return slices;
}

bool DrawKeogramOf(const std::vector<TStoredPicture>& pictures, TDayReader& reader,
                   TDaySummary& summary) {
    bool cancelled = false;
    std::vector<TSliceOfPicture> read = ReadSlices(pictures, reader, cancelled);
    if (cancelled)
        return false;
    std::vector<TKeogramPicture> slices;
    slices.reserve(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (!read[i].Slice) {
            reader.Skip(pictures[i], read[i].Error);
            continue;
        }
        slices.push_back({SecondsOfDay(pictures[i].Time), std::move(*read[i].Slice)});
    }
    // Taken before the slices are moved away: the order in which a call's arguments are evaluated
    // is not fixed, so reading them inside the call could find them empty.
    std::vector<qint64> seconds;
    for (const TKeogramPicture& slice : slices)
        seconds.push_back(slice.SecondsOfDay);
    summary.Keogram = DrawKeogram(std::move(slices), UsualInterval(seconds));
    return true;
}

// The pictures that may stand for an hour, best first: the hourly archive's of that hour, then
// the minute pictures nearest to the hour's start.
std::vector<const TStoredPicture*> SheetCandidates(const std::vector<TStoredPicture>& pictures,
                                                   int hour) {
    const qint64 start = hour * kSecondsPerHour;
    // (0 for the archive's, 1 for a minute picture; distance from the hour's start)
    std::vector<std::pair<std::pair<int, qint64>, const TStoredPicture*>> ranked;
    for (const TStoredPicture& picture : pictures) {
        const qint64 seconds = SecondsOfDay(picture.Time);
        if (picture.Hourly) {
            // An archive picture stands for its own hour only, however late in it: 06:50 is still
            // a candidate for 6 and not for 7.
            if (seconds / kSecondsPerHour == hour)
                ranked.push_back({{0, seconds - start}, &picture});
        } else if (std::abs(seconds - start) <= kSheetReach) {
            // Within 30 minutes on either side, both ends included, so a picture at 05:30 is a
            // candidate for 5 and for 6. The distance stays inside the day: 23:50 is never near
            // hour 0.
            ranked.push_back({{1, std::abs(seconds - start)}, &picture});
        }
    }
    // Pairs compare by kind first, then by distance, so an archive picture at 06:40 goes before a
    // minute picture at 06:01. Equal ranks keep the order of the list.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const TStoredPicture*> candidates;
    for (const auto& entry : ranked)
        candidates.push_back(entry.second);
    return candidates;
}

bool DrawSheetOf(const QString& camera, QDate day, const std::vector<TStoredPicture>& pictures,
                 TDayReader& reader, TDaySummary& summary) {
    std::array<TDaySheetHour, 24> hours;
    bool any = false;
    for (int hour = 0; hour < 24; ++hour) {
        TDaySheetHour& entry = hours[size_t(hour)];
        // The full hour stays as the label when no candidate works; otherwise the picture's own
        // time replaces it, such as 05:58 in the cell of 6.
        entry.Time = QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
        for (const TStoredPicture* picture : SheetCandidates(pictures, hour)) {
            if (reader.Cancelled())
                return false;
            const std::optional<QByteArray> bytes = reader.Bytes(*picture);
            // Unreadable or skipped earlier: the next best candidate gets its turn.
            if (!bytes)
                continue;
            TJpegDecodeResult decoded = DecodeDaySheetPicture(*bytes);
            if (!decoded.ok()) {
                reader.Skip(*picture, decoded.Error);
                continue;
            }
            entry.Picture = std::move(decoded.Picture);
            entry.Time = FormatDateTime(QStringLiteral("hh:mm"), picture->Time);
            any = true;
            break;
        }
    }
    // Without a single picture the sheet stays null, rather than a grid of 24 grey cells.
    if (any)
        summary.Sheet = DrawDaySheet(hours, camera + QStringLiteral("  ") +
                                                day.toString(InterfaceDateFormat()));
    return true;
}
// Every picture of the day, its minutes 00:00 to 23:59 included.
std::vector<TStoredPicture> DayPictures(const QString& imageFolder, const QString& camera,
                                        QDate day) {
    TDateTime from = 0;
    TDateTime to = 0;
    // An invalid day gives an empty list, the same as a day without pictures.
    if (!day.isValid() ||
        !TryEncodeDateTime(day.year(), day.month(), day.day(), 0, 0, 0, 0, from) ||
        !TryEncodeDateTime(day.year(), day.month(), day.day(), 23, 59, 0, 0, to))
        return {};
    return ListPictureRange(imageFolder, camera, from, to);
}
} // namespace

int UsualInterval(const std::vector<qint64>& secondsOfDay) {
    // Sorts a copy, so the caller's order does not matter. Equal times make no step, so doubled
    // pictures cannot pull the median to 0.
    std::vector<qint64> sorted = secondsOfDay;
    std::sort(sorted.begin(), sorted.end());
    std::vector<qint64> steps;
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i] > sorted[i - 1])
            steps.push_back(sorted[i] - sorted[i - 1]);
    if (steps.empty())
        return kSummaryDefaultInterval;
    // Only the middle element has to be in place. Steps of 120, 120 and 360 give 120; with an even
    // number the upper middle is taken, so 120 and 3600 give 3600.
    std::nth_element(steps.begin(), steps.begin() + ptrdiff_t(steps.size() / 2), steps.end());
    return int(steps[steps.size() / 2]);
}

bool HasPicturesOn(const QString& imageFolder, const QString& camera, QDate day) {
    return !DayPictures(imageFolder, camera, day).empty();
}

TDaySummary MakeDaySummary(const QString& imageFolder, const QString& camera, QDate day,
                           TDaySummaryParts parts, const TDaySummaryCallbacks& callbacks) {
    TDaySummary summary;
    const std::vector<TStoredPicture> pictures = DayPictures(imageFolder, camera, day);
    summary.Pictures = int(pictures.size());
    if (pictures.empty())
        return summary;
    TDayReader reader(callbacks, summary);
    // A part not asked for counts as done. A cancelled keogram ends the work before the sheet is
    // begun.
    const bool done = (!parts.Keogram || DrawKeogramOf(pictures, reader, summary)) &&
                      (!parts.Sheet || DrawSheetOf(camera, day, pictures, reader, summary));
    if (!done) {
        // The sheet may be cancelled after the keogram was finished, so both are cleared: a
        // cancelled summary never carries one image alone. The counts stay.
        summary.Cancelled = true;
        summary.Keogram = {};
        summary.Sheet = {};
    }
    return summary;
}
