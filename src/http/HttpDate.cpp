#include "http/HttpDate.h"

QDateTime ParseHttpDate(const QByteArray& date) {
    QString text = QString::fromLatin1(date).trimmed();
    // HTTP writes its zone as "GMT", which Qt's RFC 2822 reading does not take.
    if (text.endsWith(QStringLiteral(" GMT")))
        text = text.left(text.size() - 3) + QStringLiteral("+0000");
    return QDateTime::fromString(text, Qt::RFC2822Date);
}
