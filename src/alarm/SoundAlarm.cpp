/*
 * Plays the alarm file or its fallback and decides which failures are worth telling. Play resets
 * the state of the current sound, failures found here or reported by the player meet in Failed,
 * and Ended settles which causes may be told again. FCauses covers one play, FTold lasts across
 * alarms.
 */
#include "alarm/SoundAlarm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

TSoundAlarm::TSoundAlarm(TAudioEx& audio, QString fallback, TNotice notice)
    : FAudio(audio), FFallback(std::move(fallback)), FNotice(std::move(notice)) {
    FAudio.OnFailure = [this](TSoundFailure cause, const QString&) {
        Failed(cause);
    };
}

bool TSoundAlarm::FallbackUsable(const QString& file) const {
    // A fallback equal to the chosen file would be just as missing, so it does not count.
    return !FFallback.isEmpty() && FFallback != file && QFileInfo::exists(FFallback);
}

void TSoundAlarm::Play(const QString& file, bool test) {
    // Set before anything can fail, because Failed reads all of these.
    FFile = file;
    FPlayed = file;
    FTest = test;
    FCauses.clear();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        // Told before FPlayed changes to the fallback. The cause stays in FCauses although the
        // fallback then sounds.
        Failed(TSoundFailure::FileMissing);
        if (!FallbackUsable(file))
            return;
        FPlayed = FFallback;
    }
    FAudio.Play(FPlayed);
}

void TSoundAlarm::Ended() {
    // What did not stand in the way of this sound is told again when it next fails.
    std::set<TSoundFailure> still;
    // Keeps only the told causes that this play met again. With NoDevice and FileMissing told, a
    // fallback that sounds clears NoDevice but keeps FileMissing, so a file that stays missing is
    // not told at every alarm.
    std::set_intersection(FTold.begin(), FTold.end(), FCauses.begin(), FCauses.end(),
                          std::inserter(still, still.end()));
    FTold = std::move(still);
}

void TSoundAlarm::Failed(TSoundFailure cause) {
    // A fallback that is missing too is the same cause as the file it stands in for.
    if (!FCauses.insert(cause).second)
        return;
    // A test play never reaches the insert, so a failure told in the settings dialog does not
    // silence the same one at the next alarm.
    if (!FTest && !FTold.insert(cause).second)
        return;
    if (FNotice)
        FNotice(cause, NoticeText(cause, cause == TSoundFailure::FileMissing ? FFile : FPlayed),
                FTest);
}

QString TSoundAlarm::NoticeText(TSoundFailure cause, const QString& file) const {
    switch (cause) {
    case TSoundFailure::NoDevice:
        return QCoreApplication::translate("TSoundAlarm",
                                           "サウンドを再生できません: 出力デバイスを開けません");
    case TSoundFailure::FileMissing:
        return QCoreApplication::translate("TSoundAlarm", "サウンドファイルがありません: ") + file +
               (FallbackUsable(file)
                    ? QCoreApplication::translate("TSoundAlarm", "（代わりに %1 を再生します）")
                          .arg(QFileInfo(FFallback).fileName())
                    : QString());
    case TSoundFailure::FileUnreadable:
        return QCoreApplication::translate("TSoundAlarm", "サウンドファイルを読めません: ") + file;
    case TSoundFailure::NoModule:
        return QCoreApplication::translate(
            "TSoundAlarm", "サウンドを再生できません: サウンドモジュールがないか読み込めません");
    }
    return {};
}
