/*
 * Plays alarm and test sounds through one player and one alarm object wired to each other, and
 * passes failures on as signals, separate for tests and real alarms.
 */
#include "alarm/AlarmSound.h"

#include "alarm/SoundAlarm.h"

TAlarmSound::TAlarmSound(QString fallback, QObject* parent) : QObject(parent) {
    FAudio = std::make_unique<TAudioEx>([this](QObject*) {
        // The player is built before FAlarm, which may still be null here.
        if (FAlarm)
            FAlarm->Ended();
    });
    FAlarm = std::make_unique<TSoundAlarm>(*FAudio, std::move(fallback),
                                           [this](TSoundFailure, const QString& text, bool test) {
                                               if (test)
                                                   Q_EMIT TestNotice(text);
                                               else
                                                   Q_EMIT SoundNotice(text);
                                           });
}

TAlarmSound::~TAlarmSound() {
    // The player goes first, while FAlarm still exists, so that an end callback during its
    // teardown reaches a live object.
    FAudio.reset();
}

void TAlarmSound::PlayFile(const QString& filename) {
    FAlarm->Play(filename, false);
}

void TAlarmSound::TestPlay(const QString& filename, int volume) {
    FAudio->SetVolume(volume);
    FAlarm->Play(filename, true);
}

void TAlarmSound::Stop() {
    if (FAudio->IsPlaying())
        FAudio->Stop();
}
