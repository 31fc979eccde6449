/*
 * Keeps the run's log lines in memory and signals each change; AddLog stamps a text with the
 * current time and passes it to one shared log, created on first use.
 */
#include "common/ActivityLog.h"

#include <QCoreApplication>
#include <QDateTime>

void ActivityLog::append(const QString& line) {
    FLines.append(line);
    if (FLines.size() > MaxLines)
        FLines.remove(0, FLines.size() - MaxLines);
    // Sent after the trim, so a receiver that reads lines() finds the new line last and at most
    // MaxLines in all.
    Q_EMIT lineAdded(line);
}

void ActivityLog::clear() {
    FLines.clear();
    Q_EMIT cleared();
}

ActivityLog& TheActivityLog() {
    static ActivityLog log;
    return log;
}

void AddLog(const QString& text) {
    TheActivityLog().append(
        QDateTime::currentDateTime().toString(
            // The interface's time to the second (language/InterfaceLanguage).
            QCoreApplication::translate("TInterfaceLanguage", "yyyy/MM/dd hh:mm:ss")) +
        QStringLiteral(" - ") + text);
}
