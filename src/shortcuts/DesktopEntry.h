#pragma once
// The text of a freedesktop desktop entry that starts a program.
#include <QString>
#include <QStringList>

// One argument of an Exec key: quoted when it holds a reserved character, with "%" doubled.
// The string escapes of the file format are not applied here.
QString QuoteExecArgument(const QString& argument);
// A value of type string as the file holds it: backslash, line breaks and tab escaped, and a
// leading blank kept.
QString EscapeDesktopValue(const QString& value);
// An application entry named Name that runs program with --minimized and then arguments, in
// workingDirectory when that is not empty, with the icon "tesmora", outside a terminal.
QString DesktopEntryText(const QString& name, const QString& program, const QStringList& arguments,
                         const QString& workingDirectory);
