#pragma once
// The activity log the user reads on the settings dialog's log tab: time-stamped lines held in
// memory for the run, the newest MaxLines of them (four tiles write about 0.03 MB a minute, and
// the program runs for weeks). Used on the interface thread only.
#include <QObject>
#include <QStringList>

class ActivityLog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static constexpr qsizetype MaxLines = 5000;

    const QStringList& lines() const { return FLines; }
    // Appends line; the oldest line goes beyond MaxLines.
    void append(const QString& line);
    void clear();

Q_SIGNALS:
    void lineAdded(const QString& line);
    void cleared();

private:
    QStringList FLines;
};

// The one log of the program.
ActivityLog& TheActivityLog();

// Appends "yyyy/MM/dd hh:mm:ss - " and text.
void AddLog(const QString& text);
