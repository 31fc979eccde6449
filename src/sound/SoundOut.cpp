#include "sound/SoundOut.h"

#include "sound/SoundBackend.h"
#include "sound/SoundModule.h"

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
    return SoundBackend().DeviceCount();
}

QString TSoundOut::DeviceName(int index) const {
    return SoundBackend().DeviceName(index);
}

void TSoundOut::Run() {
    Stop(true);
    if (!FInput)
        return;
    FStop = false;
    FPlaying = true;
    FThread = std::thread([this, input = *FInput] { Execute(input); });
}

void TSoundOut::Stop(bool wait) {
    FStop = true;
    if (wait && FThread.joinable())
        FThread.join();
}

void TSoundOut::Execute(const TSoundFileIn& input) {
    QString failure;
    try {
        SoundBackend().Play(input, FDevice, FSpeed, FVolume, FStop);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        if (failure.isEmpty())
            failure = QStringLiteral("The play-back thread failed");
    }
    FPlaying = false;
    if (!failure.isEmpty()) {
        if (FEvents.ThreadException)
            FEvents.ThreadException(failure);
    } else if (FEvents.Done) {
        FEvents.Done();
    }
}
