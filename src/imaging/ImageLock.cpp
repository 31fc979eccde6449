/*
 * Times a lock against an end that Lock() fixes on the given clock. Reaching that end changes no
 * state: FLocked stays true until Unlock() is called.
 */
#include "imaging/ImageLock.h"

#include <algorithm>

TImageLock::TImageLock(Clock clock, qint64 durationMs)
    : FClock(std::move(clock)), FDuration(durationMs) {}

void TImageLock::Lock() {
    FLocked = true;
    FImageChanged = false;
    FUnlockTime = FClock() + FDuration;
}

void TImageLock::Unlock() {
    FLocked = false;
}

void TImageLock::MarkImageChanged() {
    if (FLocked)
        FImageChanged = true;
}

bool TImageLock::Expired() const {
    return FClock() >= FUnlockTime;
}

int TImageLock::SecondsLeft() const {
    const std::chrono::milliseconds left = FUnlockTime - FClock();
    // Rounds down: 1999 ms give 1, and 999 ms give 0 although Expired() is still false.
    return static_cast<int>(std::max<long long>(0, left.count() / 1000));
}

QString TImageLock::CountdownText() const {
    return QStringLiteral("%1").arg(SecondsLeft(), 3, 10, QLatin1Char('0'));
}
