/*
 * Cuts, searches and converts text without changing anything but its reference arguments. CutText
 * consumes its source from the front, so repeated calls walk through a text, and StripTags is
 * built on that.
 */
#include "common/TextHelpers.h"

void CutText(QString& source, const QString& separator, QString& head) {
    head.clear();
    if (source.isEmpty() || separator.isEmpty())
        return;
    const qsizetype at = source.indexOf(separator, 0, Qt::CaseSensitive);
    if (at < 0) {
        head = source;
        source.clear();
        return;
    }
    // With "a<b>c" and the separator "<", head becomes "a" and source "b>c"; the separator goes to
    // neither.
    head = source.left(at);
    source.remove(0, at + separator.size());
}

bool FindLine(const QString& text, const QStringList& lines, int& index) {
    if (lines.isEmpty() || index < 0 || index >= lines.size() || text.isEmpty())
        return false;
    // Lines before index count here too, and a text that spans a line break passes here but
    // matches no single line below.
    if (!lines.join(QLatin1Char('\n')).contains(text, Qt::CaseSensitive))
        return false;
    for (int i = index; i < lines.size(); ++i) {
        if (lines[i].contains(text, Qt::CaseInsensitive)) {
            index = i;
            return true;
        }
    }
    return false;
}

QString StripTags(const QString& text) {
    QString result;
    QString rest = text;
    QString head;
    // For "a<b>c" the first round keeps "a" and drops "b", the second keeps "c" and empties rest.
    while (!rest.isEmpty()) {
        CutText(rest, QStringLiteral("<"), head);
        result += head;
        CutText(rest, QStringLiteral(">"), head);
    }
    return result;
}

QString ToHalfWidth(const QString& text) {
    constexpr char16_t kFirst = 0xFF10;
    constexpr char16_t kLast = 0xFF5A;
    constexpr char16_t kOffset = 0xFEE0;
    QString result = text;
    // U+FF11 less the offset is U+0031, the digit 1.
    for (QChar& c : result)
        if (c.unicode() >= kFirst && c.unicode() <= kLast)
            c = QChar(static_cast<char16_t>(c.unicode() - kOffset));
    return result;
}

QString TrimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= u' ')
        ++start;
    while (end > start && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(start, end - start);
}

std::optional<int> ParseDecimal(const QString& text) {
    qsizetype i = 0;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
        i = 1;
    if (i == text.size())
        return std::nullopt;
    // Checked by hand because toInt would also accept blanks around the number.
    for (qsizetype k = i; k < text.size(); ++k)
        if (text[k] < QLatin1Char('0') || text[k] > QLatin1Char('9'))
            return std::nullopt;
    // Digits alone can still overflow: 2147483648 leaves ok false.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
