/*
 * Keeps a keogram's column times in the image's text as one comma-separated list, a part per
 * column in order, and reads them back: a picture at 0, a gap and a picture at 30 become "0,-,30".
 */
#include "summary/KeogramColumns.h"

#include "summary/Keogram.h"

#include <QStringList>

namespace {
const QString kColumnsKey = QStringLiteral("Tesmora.KeogramColumns");
const QString kGapMark = QStringLiteral("-");
constexpr qint64 kSecondsPerDay = 86400;
} // namespace

void SetKeogramColumns(QImage& image, const std::vector<qint64>& secondsOfDay) {
    QStringList parts;
    parts.reserve(qsizetype(secondsOfDay.size()));
    for (const qint64 seconds : secondsOfDay)
        parts << (seconds == kKeogramGap ? kGapMark : QString::number(seconds));
    image.setText(kColumnsKey, parts.join(QLatin1Char(',')));
}

std::vector<qint64> KeogramColumns(const QImage& image) {
    const QString text = image.text(kColumnsKey);
    if (text.isEmpty())
        return {};
    std::vector<qint64> columns;
    for (const QString& part : text.split(QLatin1Char(','))) {
        if (part == kGapMark) {
            columns.push_back(kKeogramGap);
            continue;
        }
        bool number = false;
        const qint64 seconds = part.toLongLong(&number);
        // One bad part voids the whole list, since leaving it out would shift the columns after
        // it. A gap comes only from its mark; the number -1 is refused here.
        if (!number || seconds < 0 || seconds >= kSecondsPerDay)
            return {};
        columns.push_back(seconds);
    }
    return columns;
}
