#include "imaging/ImageLock.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMsPerDay = 86400000.0;
}

TImageLock::TImageLock(Clock clock, qint64 durationMs)
    : FClock(std::move(clock)), FDurationMs(durationMs) {}

void TImageLock::Lock() {
    FLocked = true;
    FImageChanged = false;
    FUnlockTime = FClock() + static_cast<double>(FDurationMs) / kMsPerDay;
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
    // Rounded to whole milliseconds first, so that the double's noise cannot drop a second.
    const auto ms = std::llround((FUnlockTime - FClock()) * kMsPerDay);
    return static_cast<int>(std::max<long long>(0, ms / 1000));
}

QString TImageLock::CountdownText() const {
    return QStringLiteral("%1").arg(SecondsLeft(), 3, 10, QLatin1Char('0'));
}
