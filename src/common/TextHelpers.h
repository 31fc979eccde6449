#pragma once
// The text cutters every page parser is built on. They keep no state and run on any thread.
#include <QString>
#include <QStringList>
#include <optional>

// Head becomes the text before the first separator (exact case) and source what follows it; with
// no separator in source, head takes all of it. An empty source or separator changes nothing
// but head, which becomes empty.
void CutText(QString& source, const QString& separator, QString& head);
// From line index on, the first line containing text in any case, provided the whole list
// contains text with exact case. Index moves to that line; false leaves it unchanged.
bool FindLine(const QString& text, const QStringList& lines, int& index);
// The text with every <...> tag dropped; everything after a "<" that is never closed goes too.
QString StripTags(const QString& text);
// An optional sign and decimal digits as a whole, in the 32-bit range; nothing else, not even
// blanks.
std::optional<int> ParseDecimal(const QString& text);
// Full-width forms U+FF10..U+FF5A narrowed to their ASCII characters.
QString ToHalfWidth(const QString& text);
// The text without leading and trailing blanks and control characters (code points up to
// U+0020); an ideographic space is kept, as it belongs to Japanese names.
QString TrimBlanks(const QString& text);
