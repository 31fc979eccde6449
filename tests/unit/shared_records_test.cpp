/*
 * Checks the image record list, the conversion between TDateTime and Qt dates, and the error log
 * file. Records go in through PushImageRec and come out through PopImageRec; a push calls the
 * SetWakeUp callback once, and the list then stays quiet until Waking arms it again. A receiver
 * that waits to be woken therefore calls Waking first and pops afterwards. The log tests point the
 * program at a temporary folder through TempAppPath and read the written file back as bytes.
 */
#include "TestSupport.h"
#include "common/AppGlobals.h"
#include "common/DateTime.h"
#include "common/ErrorLog.h"
#include "common/FetchedImages.h"

#include <QFile>
#include <QRegularExpression>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

TEST(FetchedImages, PopsInPushOrderAndTreatsMissingListAsEmpty) {
    TImageRecList list;
    EXPECT_EQ(PopImageRec(&list), nullptr);
    for (int i = 0; i < 3; ++i) {
        auto rec = NewImageRec();
        rec->Index = i;
        PushImageRec(&list, std::move(rec));
    }
    // A null record is dropped, not stored, so the count stays at 3 and a null from PopImageRec
    // can only mean an empty list.
    PushImageRec(&list, nullptr);
    EXPECT_EQ(ImageRecCount(&list), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PopImageRec(&list)->Index, i);
    EXPECT_EQ(PopImageRec(&list), nullptr);

    EXPECT_EQ(ImageRecCount(nullptr), 0);
    EXPECT_EQ(PopImageRec(nullptr), nullptr);
    // There is no result to check here; the call only has to return.
    PushImageRec(nullptr, NewImageRec());
}

TEST(FetchedImages, NewRecordHasABlackThumbnailAndNoPictureYet) {
    const auto rec = NewImageRec();
    EXPECT_TRUE(rec->LargeJpeg.isEmpty());
    EXPECT_EQ(rec->SmallBitmap.size(), QSize(160, 120));
    EXPECT_EQ(rec->SmallBitmap.pixel(80, 60), qRgb(0, 0, 0));
    EXPECT_TRUE(rec->Filename.isEmpty());
    EXPECT_EQ(rec->DataTime, 0);
}

TEST(FetchedImages, ABurstOfPushesWakesTheReceiverOnceUntilItTakesWhatWaits) {
    TImageRecList list;
    int wakeUps = 0;
    list.SetWakeUp([&] { ++wakeUps; });
    PushImageRec(&list, NewImageRec());
    PushImageRec(&list, NewImageRec());
    EXPECT_EQ(wakeUps, 1);
    // Waking arms the next wake-up but removes nothing, which is why the count at the end is still
    // 3.
    list.Waking();
    EXPECT_EQ(wakeUps, 1) << "taking wakes nobody";
    PushImageRec(&list, NewImageRec());
    EXPECT_EQ(wakeUps, 2);
    EXPECT_EQ(ImageRecCount(&list), 3);
}

// Records pushed from several threads while the receiver takes them: no wake-up is lost, so
// the receiver, which only looks when woken, gets every record.
TEST(FetchedImages, NoRecordIsLeftWaitingWithoutAWakeUp) {
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    TImageRecList list;
    std::mutex lock;
    std::condition_variable woken;
    // The flag holds a wake-up that arrives while the receiver is still popping; notify_one alone
    // is lost when nobody waits.
    bool wakeUp = false;
    list.SetWakeUp([&] {
        {
            std::lock_guard guard(lock);
            wakeUp = true;
        }
        woken.notify_one();
    });
    std::vector<std::thread> pushers;
    for (int t = 0; t < kThreads; ++t)
        pushers.emplace_back([&list, t] {
            for (int i = 0; i < kEach; ++i) {
                auto rec = NewImageRec();
                rec->Index = t;
                PushImageRec(&list, std::move(rec));
            }
        });
    int received = 0;
    while (received < kThreads * kEach) {
        {
            std::unique_lock guard(lock);
            // A guard against a lost wake-up, not a pause: the wait ends at the wake-up.
            if (!woken.wait_for(guard, std::chrono::seconds(60), [&] { return wakeUp; }))
                break;
            wakeUp = false;
        }
        // Waking has to come before the popping. A record pushed during the loop below then raises
        // a new wake-up; in the reverse order, one pushed between the last empty pop and Waking
        // would wait unannounced.
        list.Waking();
        while (PopImageRec(&list))
            ++received;
    }
    // Also reached after a timeout, because destroying a thread that is still joinable ends the
    // whole program.
    for (auto& pusher : pushers)
        pusher.join();
    EXPECT_EQ(received, kThreads * kEach);
}

TEST(DateTime, RoundTripsThroughQDateTime) {
    TDateTime t = 0;
    ASSERT_TRUE(TryEncodeDateTime(2016, 12, 6, 14, 3, 12, 0, t));
    // The whole part counts days from 1899-12-30; 14:03:12 is second 50592 of 86400, or 0.585555.
    // The tolerance is just under a tenth of a second.
    EXPECT_NEAR(t, 42710.585555555, 1e-6);
    EXPECT_EQ(DateTimeToQDateTime(t).date(), QDate(2016, 12, 6));
    EXPECT_EQ(DateTimeToQDateTime(t).time(), QTime(14, 3, 12));
    EXPECT_EQ(QDateTimeToDateTime(DateTimeToQDateTime(t)), t);
    EXPECT_EQ(DateTimeToQDateTime(0).date(), QDate(1899, 12, 30));
    EXPECT_EQ(DateTimeToQDateTime(0).time(), QTime(0, 0));
    // Values out of range are refused, not carried over: month 13, 29 February in a common year,
    // hour 24.
    EXPECT_FALSE(TryEncodeDateTime(2016, 13, 1, 0, 0, 0, 0, t));
    EXPECT_FALSE(TryEncodeDateTime(2017, 2, 29, 0, 0, 0, 0, t));
    EXPECT_FALSE(TryEncodeDateTime(2016, 1, 1, 24, 0, 0, 0, t));
}

TEST(ErrorLog, WritesOneCrLfLineWithColonOnlyWhenThereIsAMessage) {
    TempAppPath app;
    WriteErrorLog(QStringLiteral("TOrvaneAccess.LoadJpg"), QStringLiteral("壊れた画像"));
    WriteErrorLog(QStringLiteral("StrToDateEx"), QString());
    const QString text = QString::fromUtf8(ReadWholeFile(app.file("TesmoraError.log")));
    const QRegularExpression line(QStringLiteral(
        "^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d-TOrvaneAccess\\.LoadJpg:壊れた画像\\r\\n"
        "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d-StrToDateEx\\r\\n$"));
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
    // Looked for in the raw bytes, since decoding to a QString can swallow a byte order mark.
    EXPECT_FALSE(ReadWholeFile(app.file("TesmoraError.log")).startsWith("\xEF\xBB\xBF"));
}

TEST(ErrorLog, KeepsEveryLineFromConcurrentWriters) {
    TempAppPath app;
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                WriteErrorLog(QStringLiteral("Writer%1").arg(t), QStringLiteral("line %1").arg(i));
        });
    for (auto& w : writers)
        w.join();
    const QList<QByteArray> lines = ReadWholeFile(app.file("TesmoraError.log")).split('\n');
    // 8 writers times 200 lines give 1600 line ends, so split returns 1601 pieces, the last one
    // empty. ASSERT keeps the loop below from indexing past a shorter list.
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);
    for (int i = 0; i < kThreads * kLines; ++i)
        EXPECT_TRUE(lines[i].endsWith('\r'));
}

TEST(ErrorLog, UnwritableFolderIsSilent) {
    TempAppPath app;
    // The log writer must neither create the missing folders nor let the failure reach its caller.
    SetAppPath(app.path() + QStringLiteral("/missing/folder"));
    WriteErrorLog(QStringLiteral("Name"), QStringLiteral("message"));
    EXPECT_FALSE(QFile::exists(app.path() + QStringLiteral("/missing/folder/TesmoraError.log")));
}
