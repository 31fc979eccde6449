#pragma once
// The part of the sound player that needs FFmpeg and SDL. It is built as a module of its own and
// loaded when a sound first plays or the devices are listed: those libraries and the hundred they
// pull in would otherwise sit in the memory of a program that mostly waits.
#include "sound/SoundFileIn.h"

#include <QString>
#include <atomic>
#include <cmath>

class TSoundBackend {
public:
    // Device 0 is the system's default output, the others are the devices SDL lists. Both throw
    // TSoundError (NoDevice) when the sound system is not available.
    virtual int DeviceCount() const = 0;
    virtual QString DeviceName(int index) const = 0;
    // The file opens with the demuxer format and its first sound frame decodes.
    virtual bool FileDecodes(const QString& path, const char* format) const = 0;
    // Plays the input on the device at the speed factor, following volume (hundredths of a
    // decibel) as it changes, until the input ends or stop is set. Runs on the play-back thread;
    // throws TSoundError: NoDevice for the output, FileUnreadable for the file.
    virtual void Play(const TSoundFileIn& input, int device, float speed,
                      const std::atomic<int>& volume, const std::atomic<bool>& stop) const = 0;

protected:
    ~TSoundBackend() = default;
};

// The module's file and its entry, extern "C" const TSoundBackend* TesmoraSoundBackend().
inline constexpr char SoundModuleFile[] = "libtesmora-sound.so";
inline constexpr char SoundModuleEntry[] = "TesmoraSoundBackend";

// 0 is full volume; every -2000 divides the amplitude by ten.
inline double VolumeGain(int volume) {
    return std::pow(10.0, volume / 2000.0);
}
