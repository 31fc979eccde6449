#pragma once
// The bulletin sound through the program's player, and what the user is told when it cannot
// sound: for an alarm, the one failure a user must know about. A chosen file that is missing
// gives way to the program's own sound. Interface thread only.
#include "sound/AudioEx.h"
#include "sound/SoundFailure.h"

#include <QString>
#include <functional>
#include <set>

class TSoundAlarm {
public:
    // text: what to tell the user; test: the failure is the settings dialog's test play's.
    using TNotice = std::function<void(TSoundFailure cause, const QString& text, bool test)>;

    // Takes audio's failure reports; audio must call Ended when a play-back ends (its stop
    // event) and must outlive the alarm's use. fallback: the program's own sound file.
    TSoundAlarm(TAudioEx& audio, QString fallback, TNotice notice);

    // Plays file, or the fallback when file is missing. An alarm tells each cause once, and again
    // only after a sound has played without it; a test play tells every failure.
    void Play(const QString& file, bool test);
    // A play-back ended (or was stopped) after sounding.
    void Ended();

    // The text the user is told; file is the file asked for (missing) or played (unreadable).
    QString NoticeText(TSoundFailure cause, const QString& file) const;

private:
    void Failed(TSoundFailure cause);
    bool FallbackUsable(const QString& file) const;

    TAudioEx& FAudio;
    const QString FFallback;
    const TNotice FNotice;
    QString FFile;   // asked for
    QString FPlayed; // handed to the player: the file or the fallback
    bool FTest = false;
    // Causes met by the play under way, and causes told and not yet cleared by a good play.
    std::set<TSoundFailure> FCauses;
    std::set<TSoundFailure> FTold;
};
