/*
 * Runs one play-back at a time on a thread of its own. Run ends the previous one and starts
 * Execute, which stays in the backend until the input ends or FStop is set and then reports
 * through at most one event. Volume and stop flag go by reference, so changes reach a sound under
 * way; device and speed are read once at its start.
 */
#include "sound/SoundOut.h"

#include "sound/SoundBackend.h"
#include "sound/SoundModule.h"

#include <optional>
#include <stdexcept>

TSoundOut::~TSoundOut() {
    Stop(true);
}

void TSoundOut::SetVolume(int volume) {
    if (volume < MinVolume || volume > MaxVolume)
        throw std::invalid_argument("The volume must lie between -10000 and 0");
    FVolume = volume;
}

int TSoundOut::DeviceCount() const {
    return FBackend().DeviceCount();
}

QString TSoundOut::DeviceName(int index) const {
    return FBackend().DeviceName(index);
}

void TSoundOut::Run() {
    Stop(true);
    if (!FInput)
        return;
    // Cleared only after the join above; earlier, the old play-back could miss its stop request.
    FStop = false;
    FPlaying = true;
    FThread = std::thread([this, input = *FInput] { Execute(input); });
}

// Not to be called with wait from the events: they run on the play-back thread, which cannot join
// itself.
void TSoundOut::Stop(bool wait) {
    FStop = true;
    if (wait && FThread.joinable())
        FThread.join();
}

void TSoundOut::Execute(const TSoundFileIn& input) {
    std::optional<QString> failure;
    // What fails on the play-back thread is the output, unless the module says otherwise.
    TSoundFailure cause = TSoundFailure::NoDevice;
    try {
        FBackend().Play(input, FDevice, FSpeed, FVolume, FStop);
    } catch (const TSoundError& e) {
        failure = QString::fromUtf8(e.what());
        cause = e.Cause();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Cleared before the events, so a handler already sees Playing() as false.
    FPlaying = false;
    if (failure) {
        if (FEvents.ThreadException)
            FEvents.ThreadException(
                failure->isEmpty() ? QStringLiteral("The play-back thread failed") : *failure,
                cause);
    } else if (FEvents.Done) {
        FEvents.Done();
    }
}
