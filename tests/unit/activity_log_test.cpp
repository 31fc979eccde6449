/*
 * Checks how the shared activity log stamps, announces, clears and limits its lines. Both tests
 * work on the one object from TheActivityLog, so each empties it first.
 */
#include "common/ActivityLog.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ActivityLog, AddLogAppendsTimeStampedLinesAndClearEmptiesTheLog) {
    ActivityLog& log = TheActivityLog();
    log.clear();
    QStringList added;
    int cleared = 0;
    // The log outlives this test, while the lambdas refer to its locals. Destroying receiver
    // disconnects them; it is declared last, so it goes first.
    QObject receiver;
    QObject::connect(&log, &ActivityLog::lineAdded, &receiver,
                     [&added](const QString& line) { added.append(line); });
    QObject::connect(&log, &ActivityLog::cleared, &receiver, [&cleared] { ++cleared; });

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    AddLog(QStringLiteral("New: 3:桜島"));
    AddLog(QStringLiteral("噴火速報取得試行(1)"));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    ASSERT_EQ(log.lines().size(), 2);
    const QRegularExpression form(
        QStringLiteral("^(\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d) - New: 3:桜島$"));
    const QRegularExpressionMatch m = form.match(log.lines()[0]);
    ASSERT_TRUE(m.hasMatch()) << log.lines()[0].toStdString();
    const QDateTime stamp =
        QDateTime::fromString(m.captured(1), QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    // The stamp has whole seconds only, so the milliseconds are cut from the lower bound: with
    // 10:00:04.700, a stamp of 10:00:04 would otherwise seem too early.
    EXPECT_GE(stamp, before.addMSecs(-before.time().msec()));
    EXPECT_LE(stamp, after);
    EXPECT_TRUE(log.lines()[1].endsWith(QStringLiteral(" - 噴火速報取得試行(1)")));
    EXPECT_EQ(added, log.lines());

    log.clear();
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(cleared, 1);
    AddLog(QStringLiteral("first after clear"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].endsWith(QStringLiteral(" - first after clear")));
}

// Weeks of four tiles must not fill the memory: the newest lines stay, the oldest go.
TEST(ActivityLog, KeepsTheNewest5000LinesAfter6000AreAdded) {
    ActivityLog& log = TheActivityLog();
    log.clear();
    // append stores the text without a stamp, so whole lines can be compared. Of 0 to 5999, the
    // first 1000 are dropped.
    for (int i = 0; i < 6000; ++i)
        log.append(QStringLiteral("line %1").arg(i));
    ASSERT_EQ(log.lines().size(), 5000);
    EXPECT_EQ(log.lines().front(), QStringLiteral("line 1000"));
    EXPECT_EQ(log.lines().back(), QStringLiteral("line 5999"));
    log.clear();
}
