#pragma once
// Turning a text reply into the lines the page parsers read.
#include <QByteArray>
#include <QStringList>

// UTF-8 (a leading byte-order mark skipped); lines end at CR LF, LF or CR; a NUL ends the text;
// a final line end adds no empty line; an empty body gives no lines.
QStringList ReplyToLines(const QByteArray& body);
