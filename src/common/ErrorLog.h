#pragma once
// The error log TesmoraError.log beside the executable: one appended line per failure.
#include <QString>

// Never fails towards the caller; a line that cannot be written is lost.
void WriteErrorLog(const QString& name, const QString& message);

// The line as written, without its CR LF: "yyyy/MM/dd hh:mm:ss-Name:Message".
QString ErrorLogLine(const QString& name, const QString& message);
