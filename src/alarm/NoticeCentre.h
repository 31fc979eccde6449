#pragma once
// Where every notice goes out: the table of notices decides what it does, the alarm sound plays
// through the program's player and the windows take the rest from the signals. Interface thread
// only.
#include "alarm/Notices.h"

#include <QObject>
#include <QTimer>
#include <deque>
#include <utility>

class TSoundPlayer;

class TNoticeCentre : public QObject {
    Q_OBJECT

public:
    // sound belongs to the caller and must outlive the centre. holdMs: how long an eruption
    // bulletin's tray message stands before another notice's may take its place.
    explicit TNoticeCentre(TSoundPlayer& sound, int holdMs = kTrayMessageMs,
                           QObject* parent = nullptr);

    // The sound first, so that the alarm is heard before anything is drawn. A tray message
    // told while a bulletin is announced (its sound failing as it starts) or while a bulletin's
    // message stands waits until that message has stood its time, and then follows it: a tray
    // shows one message at a time, and the bulletin's is the one to be read.
    void Notify(const TNotice& notice);

Q_SIGNALS:
    void TrayMessage(const QString& title, const QString& text);
    void RaiseWindow(const TNotice& notice);
    void StatusLine(const TNotice& notice);
    // Every notice that sounds the alarm, whether or not the desktop's sound is on: the browsers
    // of the strip's web page sound it too.
    void Alarm(const TNotice& notice);

private:
    void ShowTrayMessage(const QString& title, const QString& text);
    void HoldEnded();

    TSoundPlayer& FSound;
    bool FAnnouncing = false;
    // Runs while a tray message that must not be replaced stands.
    QTimer FHold;
    std::deque<std::pair<QString, QString>> FWaiting;
};
