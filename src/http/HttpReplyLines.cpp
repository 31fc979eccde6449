/*
 * Cuts a reply body into lines in one pass over its decoded text; ReplyToLines collects what
 * ForEachReplyLine visits.
 */
#include "http/HttpReplyLines.h"

#include <QString>

void ForEachReplyLine(const QByteArray& body, const std::function<bool(QStringView)>& visit) {
    QByteArrayView bytes(body);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const QString text = QString::fromUtf8(bytes);
    const QStringView all(text);

    qsizetype start = 0;
    qsizetype i = 0;
    while (i < all.size()) {
        const QChar c = all.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            ++i;
            continue;
        }
        // The view points into text, which lives only for this call, so a visitor must copy what
        // it keeps.
        if (!visit(all.sliced(start, i - start)))
            return;
        ++i;
        // CR LF counts as one line end: "a\r\n\nb" gives "a", an empty line and "b".
        if (c == QLatin1Char('\r') && i < all.size() && all.at(i) == QLatin1Char('\n'))
            ++i;
        start = i;
    }
    if (start < all.size())
        visit(all.sliced(start));
}

QStringList ReplyToLines(const QByteArray& body) {
    QStringList lines;
    ForEachReplyLine(body, [&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}
