// What the web page shows, as the program hands it over: the lists of bulletins kept the way the
// bulletin window keeps them, and a change told only when there is one.
#include "web/WebBoard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Kind is the same for every line, so the tests tell lines apart by volcano, time and key.
TWebBulletin Line(const char* volcano, const char* time, const char* key, bool withdrawal = false) {
    TWebBulletin line;
    line.Volcano = QString::fromUtf8(volcano);
    line.Kind = QStringLiteral("噴火速報");
    line.Time = QString::fromUtf8(time);
    line.Key = QString::fromUtf8(key);
    line.Withdrawal = withdrawal;
    return line;
}

// Reads the list back from the JSON, so the tests see what the page would get. Text that does not
// parse gives an empty array, which is why the size is asserted before entries are read by index.
QJsonArray Listed(const TWebBoard& board) {
    return QJsonDocument::fromJson(board.BulletinsJson()).object()["bulletins"].toArray();
}

TEST(WebBoard, FeedLinesAreReplacedAndWithdrawnAsInTheBulletinWindow) {
    TWebBoard board;
    // The flag after the line says whether it is a correction. Without it, a second line with the
    // same key is added beside the first.
    ASSERT_TRUE(board.AddFeedLine(Line("浅間山", "2024/05/01 10:00", "a"), false));
    ASSERT_TRUE(board.AddFeedLine(Line("浅間山", "2024/05/01 10:05", "a"), false));
    // A correction takes the place of the newest line of its event.
    ASSERT_TRUE(board.AddFeedLine(Line("浅間山（訂正）", "2024/05/01 10:06", "a"), true));
    // The withdrawal is listed as a line of its own. Four calls therefore leave three entries,
    // newest first: the withdrawal of 10:07, the correction that replaced 10:05, and 10:00.
    ASSERT_TRUE(board.AddFeedLine(Line("浅間山", "2024/05/01 10:07", "a", true), false));
    QJsonArray listed = Listed(board);
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[1].toObject()["volcano"].toString(), QStringLiteral("浅間山（訂正）"));
    EXPECT_EQ(listed[2].toObject()["time"].toString(), QStringLiteral("2024/05/01 10:00"));

    // With true only the newest line of the event is marked, passing over the withdrawal; with
    // false the remaining ones are marked as well. The result tells whether any line changed, so
    // repeating the call or giving an unknown key returns false.
    EXPECT_TRUE(board.MarkFeedWithdrawn(QStringLiteral("a"), true));
    listed = Listed(board);
    EXPECT_FALSE(listed[0].toObject()["withdrawn"].toBool()) << "the withdrawal itself";
    EXPECT_TRUE(listed[1].toObject()["withdrawn"].toBool());
    EXPECT_FALSE(listed[2].toObject()["withdrawn"].toBool()) << "the newest only";
    EXPECT_TRUE(board.MarkFeedWithdrawn(QStringLiteral("a"), false));
    EXPECT_TRUE(Listed(board)[2].toObject()["withdrawn"].toBool());
    EXPECT_FALSE(board.MarkFeedWithdrawn(QStringLiteral("a"), false)) << "nothing new";
    EXPECT_FALSE(board.MarkFeedWithdrawn(QStringLiteral("b"), false));
}

TEST(WebBoard, ThePageAndTheFeedAreListedTogetherNewestFirstAndCut) {
    TWebBoard board;
    std::vector<TWebBulletin> rows;
    // The rows run from 1 to 30 May, oldest first, so the board has to do the sorting. The day is
    // padded to two digits, as in 2024/05/01.
    for (int i = 0; i < 30; ++i)
        rows.push_back(
            Line("桜島",
                 qPrintable(QStringLiteral("2024/05/%1 09:00").arg(i + 1, 2, 10, QLatin1Char('0'))),
                 ""));
    ASSERT_TRUE(board.SetPageRows(rows));
    EXPECT_FALSE(board.SetPageRows(rows)) << "the same rows again";
    board.AddFeedLine(Line("阿蘇山", "2024/05/15 12:00", "k"), false);
    const QJsonArray listed = Listed(board);
    // There are 31 lines by now, 30 from the page and one from the feed, and the list is cut to
    // its limit.
    ASSERT_EQ(listed.size(), static_cast<qsizetype>(TWebBoard::ListedBulletins));
    EXPECT_EQ(listed[0].toObject()["time"].toString(), QStringLiteral("2024/05/30 09:00"));
    // The rows of 16 to 30 May are newer than the feed's line of 15 May 12:00. They take the
    // places 0 to 14, which puts the feed's line at 15, ahead of the page's row of 15 May 09:00.
    EXPECT_EQ(listed[15].toObject()["volcano"].toString(), QStringLiteral("阿蘇山"));
    EXPECT_TRUE(listed[15].toObject()["feed"].toBool());
}

TEST(WebBoard, OnlyARealChangeOfTheTilesOrLevelsIsTold) {
    TWebBoard board;
    const std::vector<TTileSummary> tiles = {
        {QStringLiteral("浅間山（追分）"), 1.5, {}, {}, {}, 0}};
    EXPECT_TRUE(board.SetTiles(tiles));
    EXPECT_FALSE(board.SetTiles(tiles));
    // The whole name has to match; the part before the bracket is not enough.
    EXPECT_TRUE(board.Shows(QStringLiteral("浅間山（追分）")));
    EXPECT_FALSE(board.Shows(QStringLiteral("浅間山")));
    // One differing text in an otherwise equal tile is enough to count as a change.
    EXPECT_TRUE(board.SetTiles(
        {{QStringLiteral("浅間山（追分）"), 1.5, {}, QStringLiteral("更新なし 31分"), {}, 0}}));

    TAlertLevels levels;
    levels[QStringLiteral("桜島")] = {QStringLiteral("レベル３"), 3, {}, {}, {}, 0};
    EXPECT_TRUE(board.SetLevels(levels));
    EXPECT_FALSE(board.SetLevels(levels));
    // The caller's map is altered in place, so the board must compare with its own copy to notice
    // the step from 3 to 4.
    levels[QStringLiteral("桜島")].Level = 4;
    EXPECT_TRUE(board.SetLevels(levels));

    const TWebAlarm first =
        board.RaiseAlarm(QStringLiteral("噴火速報"), QStringLiteral("桜島"), {});
    const TWebAlarm second =
        board.RaiseAlarm(QStringLiteral("噴火速報"), QStringLiteral("阿蘇山"), {});
    // Ids count up by one within a run, and the JSON carries only the latest alarm.
    EXPECT_EQ(second.Id, first.Id + 1);
    EXPECT_EQ(second.Run, first.Run);
    EXPECT_EQ(QJsonDocument::fromJson(board.BulletinsJson())["alarm"]["text"].toString(),
              QStringLiteral("阿蘇山"));
}

} // namespace
