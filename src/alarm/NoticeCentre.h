#pragma once
// Where every notice goes out: the table of notices decides what it does, the alarm sound plays
// through the program's player and the windows take the rest from the signals. Interface thread
// only.
#include "alarm/Notices.h"

#include <QObject>

class TSoundPlayer;

class TNoticeCentre : public QObject {
    Q_OBJECT

public:
    // sound belongs to the caller and must outlive the centre.
    explicit TNoticeCentre(TSoundPlayer& sound, QObject* parent = nullptr);

    // The sound first, so that the alarm is heard before anything is drawn.
    void Notify(const TNotice& notice);

Q_SIGNALS:
    void TrayMessage(const QString& title, const QString& text);
    void RaiseWindow(const TNotice& notice);
    void StatusLine(const TNotice& notice);
    // Every notice that sounds the alarm, whether or not the desktop's sound is on: the browsers
    // of the strip's web page sound it too.
    void Alarm(const TNotice& notice);

private:
    TSoundPlayer& FSound;
};
