/*
 * Turns the lines of the agency's pages into records. SokuhoRow cuts one table row from left to
 * right, and both list readers use it; SokuhoInfo takes a bulletin's text from between two marker
 * lines and splits it into title and body.
 */
#include "bulletin/SokuhoPages.h"

#include "common/TextHelpers.h"
#include "dates/DateHelpers.h"
#include "http/HttpReplyLines.h"

#include <QRegularExpression>

namespace {
const QString kRowPrefix = QStringLiteral("<tr><td class='volc_name'>");
const QString kInfoStart = QStringLiteral("<div id=\"info\">");
const QString kInfoEnd = QStringLiteral("end info div");
constexpr int kTitleLines = 3;

// Lines end at CR LF, LF or CR; a final line end makes no extra empty line.
QStringList SplitLines(const QString& text) {
    // CR LF must come first in the pattern, or it would count as two line ends.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

bool IsSokuhoRow(QStringView line) {
    return line.startsWith(kRowPrefix, Qt::CaseInsensitive);
}

TSokuhoRec SokuhoRow(const QString& line, const QString& listUrl) {
    TSokuhoRec rec;
    QString rest = line;
    QString head;
    // Each cut shortens rest, so the markers must be taken in the order they have in the row.
    CutText(rest, QStringLiteral("volc_name'>"), head);
    CutText(rest, QStringLiteral("</td>"), rec.VolcName);
    CutText(rest, QStringLiteral("href=\"./"), head);
    QString link;
    CutText(rest, QStringLiteral("\">"), link);
    rec.URL = listUrl + link;
    CutText(rest, QStringLiteral("</a>"), rec.InfoType);
    CutText(rest, QStringLiteral("issued_at'>"), head);
    QString issued;
    CutText(rest, QStringLiteral("分"), issued);
    // The cut used up the closing character, so it is put back for the date reader.
    rec.DateTime = HeiseiToDateTime(issued + QStringLiteral("分"));
    return rec;
}

std::vector<TSokuhoRec> SokuhoRows(const QStringList& lines, const QString& listUrl) {
    std::vector<TSokuhoRec> rows;
    for (const QString& line : lines)
        if (IsSokuhoRow(line))
            rows.push_back(SokuhoRow(line, listUrl));
    return rows;
}

TSokuhoList SokuhoListPage(const QByteArray& body, const QString& listUrl, int maxRows) {
    TSokuhoList list;
    ForEachReplyLine(body, [&](QStringView line) {
        if (!IsSokuhoRow(line))
            return true;
        // Tested when a further row turns up: with maxRows 2, a page of exactly two rows leaves
        // Cut false, and a third row sets it and ends the reading.
        if (static_cast<int>(list.Rows.size()) >= maxRows) {
            list.Cut = true;
            return false;
        }
        list.Rows.push_back(SokuhoRow(line.toString(), listUrl));
        return true;
    });
    return list;
}

TSokuhoInfo SokuhoInfo(const QStringList& lines) {
    TSokuhoInfo info;
    if (lines.isEmpty())
        return info;
    int s = 0;
    if (!FindLine(kInfoStart, lines, s))
        s = 0;
    const int start = s + 1;
    int e = start;
    if (!FindLine(kInfoEnd, lines, e))
        e = start;
    const int last = e - 1;
    if (last < start)
        return info;

    QString block;
    for (int i = start; i <= last; ++i)
        block += lines[i] + QStringLiteral("\r\n");
    const QStringList text = SplitLines(StripTags(block));
    for (int i = 0; i < text.size(); ++i) {
        const QString line = TrimBlanks(text[i]);
        // Position decides, blank or not: "A", "", "B", "C" give the title A, B and the body C.
        if (i >= kTitleLines)
            info.Body << line;
        else if (!line.isEmpty())
            info.Title << line;
    }
    return info;
}
