#include "camera/TileStatus.h"

#include <QCoreApplication>
#include <cmath>

void TTileStatus::Apply(const TCycleReport& report) {
    FReported = true;
    FOk = report.Ok;
    FReason = report.Ok ? QString() : report.Reason;
    FSavingStopped = report.SavingStopped;
    if (report.Ok)
        FLastGood = report.At;
}

QStringList TTileStatus::EmptyTileLines() const {
    if (!FReported)
        return {QCoreApplication::translate("TTileStatus", "接続中…")};
    if (FOk)
        return {};
    QStringList lines{QCoreApplication::translate("TTileStatus", "接続できません")};
    if (!FReason.isEmpty())
        lines.append(FReason);
    return lines;
}

QString TTileStatus::Badge(TDateTime newest, TDateTime now) const {
    // Without a good cycle to name, the pictures are on their way from the one that brought them.
    if (FReported && !FOk && FLastGood != 0)
        return QStringLiteral("⚠ ") + FormatDateTime(QStringLiteral("hh:mm"), FLastGood);
    if (newest == 0)
        return {};
    if (FSavingStopped)
        return QCoreApplication::translate("TTileStatus", "保存停止: 空き容量不足");
    // Whole seconds first: a time made from its parts is not exact as a fraction of a day.
    const long long seconds = std::llround((now - newest) * 24 * 60 * 60);
    if (seconds <= StaleMinutes * 60)
        return {};
    return QCoreApplication::translate("TTileStatus", "更新なし %1分").arg(seconds / 60);
}
