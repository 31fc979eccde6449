// What a tile says about its camera's connection, and how a download cycle's failure is named.
#include "camera/CycleOutcome.h"
#include "camera/TileStatus.h"
#include "http/HttpErrors.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Uses one fixed calendar day, so two results differ only by clock time and no expectation depends
// on the day the tests run.
TDateTime Today(int hour, int minute, int second = 0) {
    TDateTime t = 0;
    TryEncodeDateTime(2026, 12, 14, hour, minute, second, 0, t);
    return t;
}

// SavingStopped is left as TCycleReport sets it; the test for stopped saving changes it on the
// report afterwards. Without a time the cycle ends at 14:02.
TCycleReport CycleOutcome(bool ok, const char* reason = "", TDateTime at = Today(14, 2)) {
    TCycleReport r;
    r.Ok = ok;
    r.Reason = QString::fromUtf8(reason);
    r.At = at;
    return r;
}
} // namespace

TEST(CycleOutcome, FailuresGetTheirShortNames) {
    EXPECT_EQ(CycleFailureReason(EHttpTimeout(QStringLiteral("Read timed out."))),
              QStringLiteral("タイムアウト"));
    // A 4xx status keeps its number in the text, while 500 and 503 share one wording for server
    // errors.
    EXPECT_EQ(CycleFailureReason(EHttpProtocolError(404, QStringLiteral("Not Found"))),
              QStringLiteral("HTTP 404"));
    EXPECT_EQ(CycleFailureReason(EHttpProtocolError(403, QStringLiteral("Forbidden"))),
              QStringLiteral("HTTP 403"));
    EXPECT_EQ(CycleFailureReason(EHttpProtocolError(500, QStringLiteral("Internal"))),
              QStringLiteral("サーバーエラー"));
    EXPECT_EQ(CycleFailureReason(EHttpProtocolError(503, QStringLiteral("Unavailable"))),
              QStringLiteral("サーバーエラー"));
    // The name depends on the errno alone, as the message is the same for each row. Both
    // unreachable codes share a text, and EPIPE has none of its own and gets the general one that
    // a plain EHttpError gets too.
    const struct {
        int Errno;
        const char* Reason;
    } sockets[] = {{ECONNREFUSED, "接続拒否"},
                   {ECONNRESET, "接続リセット"},
                   {ENETUNREACH, "到達不能"},
                   {EHOSTUNREACH, "到達不能"},
                   {EPIPE, "通信エラー"}};
    for (const auto& c : sockets)
        EXPECT_EQ(CycleFailureReason(EHttpSocketError(c.Errno, QStringLiteral("socket"))),
                  QString::fromUtf8(c.Reason))
            << c.Errno;
    EXPECT_EQ(CycleFailureReason(EHttpNameLookup(QStringLiteral("Could not resolve host"))),
              QStringLiteral("名前解決失敗"));
    EXPECT_EQ(CycleFailureReason(EHttpRedirectRefused(QStringLiteral("elsewhere"))),
              QStringLiteral("転送拒否"));
    EXPECT_EQ(CycleFailureReason(EHttpError(QStringLiteral("Empty reply from server"))),
              QStringLiteral("通信エラー"));
    // An exception from outside the HTTP family gives an empty text, not the general one.
    EXPECT_EQ(CycleFailureReason(std::runtime_error("other")), QString())
        << "not a request's failure";
}

TEST(CycleOutcome, ACycleIsGoodWhenAPictureCameOrNoneWasNew) {
    const QString none = QStringLiteral("画像なし");
    struct Case {
        TIntakeResult Result;
        QString LoadFailure;
        std::optional<QString> Expected;
    };
    // The third flag matters only when pictures were listed and none was delivered: 3 listed, 0
    // delivered is good with false and a failure with true. One delivered picture makes the cycle
    // good even with a load failure at hand. A load failure's text, if there is one, goes before
    // the general text for no pictures.
    const Case cases[] = {
        {{3, 3, false}, {}, std::nullopt},
        {{3, 1, true}, QStringLiteral("タイムアウト"), std::nullopt},
        {{3, 0, false}, {}, std::nullopt},
        {{0, 0, false}, {}, none},
        {{3, 0, true}, {}, none},
        {{3, 0, true}, QStringLiteral("タイムアウト"), QStringLiteral("タイムアウト")},
    };
    // nullopt stands for a good cycle, so the comparison also tells it from a failure with an
    // empty text.
    for (const Case& c : cases)
        EXPECT_EQ(CycleFailure(c.Result, c.LoadFailure), c.Expected)
            << c.Result.Listed << " listed, " << c.Result.Delivered << " delivered";
}

TEST(TileStatus, ATileWithoutPicturesIsConnectingThenSaysWhyItCannot) {
    TTileStatus status;
    // The connecting text holds only until the first report; no later step brings it back.
    EXPECT_EQ(status.EmptyTileLines(), QStringList{QStringLiteral("接続中…")});
    status.Apply(CycleOutcome(false, "HTTP 404"));
    EXPECT_EQ(status.EmptyTileLines(),
              QStringList({QStringLiteral("接続できません"), QStringLiteral("HTTP 404")}));
    // A failure without a reason drops the second line, and the 404 of the cycle before does not
    // linger.
    status.Apply(CycleOutcome(false));
    EXPECT_EQ(status.EmptyTileLines(), QStringList{QStringLiteral("接続できません")});
    status.Apply(CycleOutcome(true));
    EXPECT_TRUE(status.EmptyTileLines().isEmpty());
}

TEST(TileStatus, BadgeForAStaleNewestPicture) {
    TTileStatus status;
    // With a good cycle applied, only the picture's age can bring up a badge.
    status.Apply(CycleOutcome(true));
    const TDateTime newest = Today(10, 0);
    struct Case {
        TDateTime Now;
        const char* Badge;
    };
    // The limit is more than 30 minutes: 10:30:00 shows nothing, one second later the badge is
    // there. Minutes are rounded down, so 30 min 1 s reads 30, and they are not split into hours:
    // 10:00 to 12:45 reads 165.
    const Case cases[] = {
        {Today(10, 29), ""},
        {Today(10, 30), ""},
        {Today(10, 30, 1), "更新なし 30分"},
        {Today(10, 31), "更新なし 31分"},
        {Today(12, 45), "更新なし 165分"},
        {Today(9, 0), ""}, // a picture from the future is not stale
    };
    for (const Case& c : cases)
        EXPECT_EQ(status.Badge(newest, c.Now), QString::fromUtf8(c.Badge))
            << FormatDateTime(QStringLiteral("hh:mm:ss"), c.Now).toStdString();
    // A time of 0 means there is no picture; taken as a date it would be very stale.
    EXPECT_EQ(status.Badge(0, Today(12, 0)), QString()) << "no picture, no badge";
}

TEST(TileStatus, AFailedCycleShowsTheLastGoodOneUntilTheNextGoodCycle) {
    TTileStatus status;
    const TDateTime fresh = Today(14, 1);
    status.Apply(CycleOutcome(true, "", Today(14, 2)));
    EXPECT_EQ(status.Badge(fresh, Today(14, 3)), QString());
    // The badge shows the end of the last good cycle, 14:02, and neither the picture's 14:01 nor
    // the failure's 14:04.
    status.Apply(CycleOutcome(false, "タイムアウト", Today(14, 4)));
    EXPECT_EQ(status.Badge(fresh, Today(14, 5)), QStringLiteral("⚠ 14:02"));
    status.Apply(CycleOutcome(false, "", Today(14, 6)));
    // At 15:00 the picture is 59 minutes old and would count as stale if the last cycle had been
    // good.
    EXPECT_EQ(status.Badge(fresh, Today(15, 0)), QStringLiteral("⚠ 14:02"))
        << "a failed cycle wins over a stale picture and keeps the last good time";
    status.Apply(CycleOutcome(true, "", Today(14, 8)));
    EXPECT_EQ(status.Badge(fresh, Today(14, 9)), QString());

    // Pictures of the cycle that ends the failures arrive before its report.
    TTileStatus neverGood;
    neverGood.Apply(CycleOutcome(false, "HTTP 404"));
    // Without any good cycle there is no time to put after the warning sign, so the age rule
    // applies as usual: 2 minutes show nothing, 14:01 to 14:45 gives 44.
    EXPECT_EQ(neverGood.Badge(fresh, Today(14, 3)), QString());
    EXPECT_EQ(neverGood.Badge(fresh, Today(14, 45)), QStringLiteral("更新なし 44分"));
}

TEST(TileStatus, BadgeWhileSavingIsStopped) {
    const TDateTime newest = Today(14, 0);
    TCycleReport report = CycleOutcome(true, "", newest);
    report.SavingStopped = true;
    TTileStatus status;
    status.Apply(report);
    // TDateTime counts in days, so 0.5 is twelve hours, far beyond the 30 minutes that make a
    // picture stale.
    EXPECT_EQ(status.Badge(newest, newest + 0.5), QStringLiteral("保存停止: 空き容量不足"))
        << "wins over an old picture";
    // SavingStopped stays true here, which shows the order: a failed cycle first, then stopped
    // saving, then the picture's age.
    report.Ok = false;
    status.Apply(report);
    EXPECT_EQ(status.Badge(newest, newest), QStringLiteral("⚠ 14:00")) << "a failed cycle wins";
    report.Ok = true;
    report.SavingStopped = false;
    status.Apply(report);
    EXPECT_EQ(status.Badge(newest, newest), QString());
}
