/*
 * Turns the end of a download cycle into the short text a tile shows. CycleFailureReason maps a
 * caught exception to a reason by its type. CycleFailure judges the counts of a finished page walk
 * and falls back on a reason worked out earlier for a failed picture.
 */
#include "camera/CycleOutcome.h"

#include "http/HttpErrors.h"

#include <QCoreApplication>
#include <cerrno>

namespace {
QString NoPictures() {
    return QCoreApplication::translate("TCycleOutcome", "画像なし");
}
} // namespace

QString CycleFailureReason(const std::exception& e) {
    if (dynamic_cast<const EHttpTimeout*>(&e))
        return QCoreApplication::translate("TCycleOutcome", "タイムアウト");
    // Status 503 gives the server error text, while 404 gives "HTTP 404".
    if (const auto* status = dynamic_cast<const EHttpProtocolError*>(&e))
        return status->ErrorCode() >= 500
                   ? QCoreApplication::translate("TCycleOutcome", "サーバーエラー")
                   : QStringLiteral("HTTP %1").arg(status->ErrorCode());
    if (dynamic_cast<const EHttpNameLookup*>(&e))
        return QCoreApplication::translate("TCycleOutcome", "名前解決失敗");
    if (const auto* socket = dynamic_cast<const EHttpSocketError*>(&e)) {
        switch (socket->ErrorCode()) {
        case ECONNREFUSED:
            return QCoreApplication::translate("TCycleOutcome", "接続拒否");
        case ECONNRESET:
            return QCoreApplication::translate("TCycleOutcome", "接続リセット");
        case ENETUNREACH:
        case EHOSTUNREACH:
            return QCoreApplication::translate("TCycleOutcome", "到達不能");
        default:
            return QCoreApplication::translate("TCycleOutcome", "通信エラー");
        }
    }
    if (dynamic_cast<const EHttpRedirectRefused*>(&e))
        return QCoreApplication::translate("TCycleOutcome", "転送拒否");
    // The general request error is tested last, so that the tests above can give a more exact
    // reason first.
    if (dynamic_cast<const EHttpError*>(&e))
        return QCoreApplication::translate("TCycleOutcome", "通信エラー");
    return {};
}

std::optional<QString> CycleFailure(const TIntakeResult& result, const QString& loadFailure) {
    // One delivered picture outweighs a later failure: Delivered 2 with Failed set still counts as
    // a good cycle.
    if (result.Delivered > 0)
        return std::nullopt;
    if (result.Listed == 0)
        return NoPictures();
    if (result.Failed)
        return loadFailure.isEmpty() ? NoPictures() : loadFailure;
    // Pictures were listed, none was delivered and none failed, as when all their names are
    // already known.
    return std::nullopt;
}
