#pragma once
// The sound output: plays the attached file input on a play-back thread of its own, at a volume
// in hundredths of a decibel, and reports the end of play-back and a failed play-back thread
// through its events. The sound module does the playing; the device is open only while a sound
// plays.
#include "sound/SoundFailure.h"
#include "sound/SoundFileIn.h"
#include "sound/SoundModule.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class TSoundOut {
public:
    // Both are called on the play-back thread, after the device has been closed.
    struct TEvents {
        std::function<void()> Done; // play-back ended or was stopped
        std::function<void(const QString& message, TSoundFailure cause)> ThreadException;
    };

    static constexpr int MinVolume = -10000;
    static constexpr int MaxVolume = 0;

    explicit TSoundOut(TEvents events, TSoundBackendSource backend = SoundBackend)
        : FEvents(std::move(events)), FBackend(backend) {}
    // Stops play-back and waits for it.
    ~TSoundOut();
    TSoundOut(const TSoundOut&) = delete;
    TSoundOut& operator=(const TSoundOut&) = delete;

    // The input played by the next Run; it is copied when play-back starts.
    void SetInput(const TSoundFileIn* input) { FInput = input; }
    // Starts play-back of the input and returns at once.
    void Run();
    // Asks play-back to end; with wait, returns once it has.
    void Stop(bool wait);
    bool Playing() const { return FPlaying; }

    int Volume() const { return FVolume; }
    // Throws std::invalid_argument outside MinVolume to MaxVolume.
    void SetVolume(int volume);
    // Device 0 is the system's default output, the others are the devices SDL lists. Both throw
    // TSoundError when the sound system or the sound module is not available.
    int DeviceCount() const;
    QString DeviceName(int index) const;
    void SetDevice(int index) { FDevice = index; }
    int Device() const { return FDevice; }
    // Play-back speed factor; values that are not above 0 play at normal speed.
    void SetSpeed(float speed) { FSpeed = speed; }

private:
    void Execute(const TSoundFileIn& input);

    const TEvents FEvents;
    const TSoundBackendSource FBackend;
    const TSoundFileIn* FInput = nullptr;
    std::atomic<int> FVolume{0};
    std::atomic<int> FDevice{0};
    std::atomic<float> FSpeed{1.0f};
    std::atomic<bool> FStop{false};
    std::atomic<bool> FPlaying{false};
    std::thread FThread;
};
