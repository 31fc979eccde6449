#pragma once
// Turning a text reply into the lines the page parsers read.
#include <QByteArray>
#include <QStringList>
#include <QStringView>
#include <functional>

// UTF-8 (a leading byte-order mark skipped); lines end at CR LF, LF or CR; a NUL ends the text;
// a final line end adds no empty line; an empty body gives no lines.
QStringList ReplyToLines(const QByteArray& body);
// The same lines one by one, without keeping them: visit returns false to stop early. For pages
// that may be very long, where only a few lines matter.
void ForEachReplyLine(const QByteArray& body, const std::function<bool(QStringView)>& visit);
