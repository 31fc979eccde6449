#pragma once
// The program's alarm sound: the sound file player with what the user is told when it cannot
// sound. Announcements play through PlayFile; the settings dialog's test play through TestPlay.
// Interface thread only.
#include "alarm/SoundPlayer.h"
#include "sound/AudioEx.h"

#include <QObject>
#include <memory>

class TSoundAlarm;

class TAlarmSound : public QObject, public TSoundPlayer {
    Q_OBJECT

public:
    // Opens the player at the stored SoundVolume. fallback: the program's own sound, played in
    // place of a missing file.
    explicit TAlarmSound(QString fallback, QObject* parent = nullptr);
    // Stops the sound and waits for it.
    ~TAlarmSound() override;

    // Plays the file at the player's current volume; why it does not sound is told once per
    // cause (SoundNotice).
    void PlayFile(const QString& filename) override;
    // Plays the file at volume; every failure is told (TestNotice).
    void TestPlay(const QString& filename, int volume);
    void Stop();

    TAudioEx& Audio() { return *FAudio; }

Q_SIGNALS:
    // The alarm cannot sound, said once for each cause.
    void SoundNotice(const QString& text);
    // A test play cannot sound.
    void TestNotice(const QString& text);

private:
    std::unique_ptr<TAudioEx> FAudio;
    std::unique_ptr<TSoundAlarm> FAlarm;
};
