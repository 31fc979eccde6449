#include "camera/CycleOutcome.h"

#include "http/HttpErrors.h"

#include <QCoreApplication>

namespace {
QString NoPictures() {
    return QCoreApplication::translate("TCycleOutcome", "画像なし");
}
} // namespace

QString CycleFailureReason(const std::exception& e) {
    if (dynamic_cast<const EHttpTimeout*>(&e))
        return QCoreApplication::translate("TCycleOutcome", "タイムアウト");
    if (const auto* status = dynamic_cast<const EHttpProtocolError*>(&e))
        return status->ErrorCode() >= 500
                   ? QCoreApplication::translate("TCycleOutcome", "サーバーエラー")
                   : QStringLiteral("HTTP %1").arg(status->ErrorCode());
    return {};
}

std::optional<QString> CycleFailure(const TIntakeResult& result, const QString& loadFailure) {
    if (result.Delivered > 0)
        return std::nullopt;
    if (result.Listed == 0)
        return NoPictures();
    if (result.Failed)
        return loadFailure.isEmpty() ? NoPictures() : loadFailure;
    return std::nullopt;
}
