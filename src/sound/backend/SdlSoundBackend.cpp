#include "sound/SoundBackend.h"
#include "sound/SoundFailure.h"
#include "sound/backend/SoundDecoder.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
constexpr int OutputRate = 44100;
constexpr int OutputChannels = 2;
constexpr int BytesPerFrame = OutputChannels * 2; // 16-bit samples
constexpr Uint16 DeviceFrames = 1024;
// Decoding stays this far ahead of the device: enough to ride out a busy moment, little enough
// to keep a volume change prompt.
constexpr Uint32 QueueAheadBytes = OutputRate / 2 * BytesPerFrame;
constexpr auto PollStep = std::chrono::milliseconds(5);

TSoundError SdlError(const char* what) {
    return TSoundError(TSoundFailure::NoDevice, std::string(what) + ": " + SDL_GetError());
}

// A failure of FFmpeg reading the file.
TSoundError FileError(const std::exception& e) {
    return TSoundError(TSoundFailure::FileUnreadable, e.what());
}

// SDL counts the users of its sound part, but not safely from several threads.
std::mutex sdlAudioLock;

// SDL's sound part, running while the object lives. Started only while a sound plays or the
// devices are listed: its ALSA output looks for new devices ten times a second while it runs.
class TSdlAudio {
public:
    TSdlAudio() {
        std::lock_guard lock(sdlAudioLock);
        // The program handles its own termination signals.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        FRunning = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!FRunning)
            FError = SDL_GetError();
    }
    ~TSdlAudio() {
        if (!FRunning)
            return;
        std::lock_guard lock(sdlAudioLock);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    TSdlAudio(const TSdlAudio&) = delete;
    TSdlAudio& operator=(const TSdlAudio&) = delete;

    // Throws TSoundError when the sound system is not available.
    void Check() const {
        if (!FRunning)
            throw TSoundError(TSoundFailure::NoDevice, FError);
    }

private:
    bool FRunning = false;
    std::string FError;
};

std::vector<Sint16> ToSamples(const std::vector<float>& samples, double gain) {
    std::vector<Sint16> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [gain](float value) {
        const double scaled = std::clamp(value * gain, -1.0, 1.0) * 32767.0;
        return static_cast<Sint16>(std::lround(scaled));
    });
    return out;
}

// Frees SDL's error text of the play-back thread: SDL frees it only for threads of its own.
struct TThreadTextFreer {
    ~TThreadTextFreer() { SDL_TLSCleanup(); }
};

void PlayOn(SDL_AudioDeviceID device, int rate, TSoundDecoder& decoder,
            const std::atomic<int>& volume, const std::atomic<bool>& stop) {
    const auto checkDevice = [device] {
        if (SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED)
            throw TSoundError(TSoundFailure::NoDevice, "The sound device was lost");
    };
    SDL_PauseAudioDevice(device, 0);
    std::vector<float> samples;
    bool more = true;
    while (more && !stop) {
        samples.clear();
        try {
            more = decoder.Decode(samples, rate, OutputChannels);
        } catch (const std::exception& e) {
            throw FileError(e);
        }
        if (!samples.empty()) {
            const std::vector<Sint16> out = ToSamples(samples, VolumeGain(volume));
            if (SDL_QueueAudio(device, out.data(), static_cast<Uint32>(out.size() * 2)) != 0)
                throw SdlError("Cannot play the sound");
        }
        while (!stop && SDL_GetQueuedAudioSize(device) > QueueAheadBytes) {
            checkDevice();
            std::this_thread::sleep_for(PollStep);
        }
    }
    // Closing the device lets SDL play out the buffers it holds.
    while (!stop && SDL_GetQueuedAudioSize(device) > 0) {
        checkDevice();
        std::this_thread::sleep_for(PollStep);
    }
}

class TSdlSoundBackend final : public TSoundBackend {
public:
    int DeviceCount() const override {
        const TSdlAudio audio;
        audio.Check();
        return std::max(0, SDL_GetNumAudioDevices(0)) + 1;
    }

    QString DeviceName(int index) const override {
        const TSdlAudio audio;
        audio.Check();
        if (index == 0)
            return QStringLiteral("既定の出力");
        const char* name = SDL_GetAudioDeviceName(index - 1, 0);
        if (!name)
            throw SdlError("No such sound device");
        return QString::fromUtf8(name);
    }

    bool FileDecodes(const QString& path, const char* format) const override {
        return SoundFileDecodes(path, format);
    }

    void Play(const TSoundFileIn& input, int device, float speed, const std::atomic<int>& volume,
              const std::atomic<bool>& stop) const override {
        const TThreadTextFreer freer;
        const TSdlAudio audio;
        audio.Check();
        std::unique_ptr<TSoundDecoder> decoder;
        try {
            decoder =
                std::make_unique<TSoundDecoder>(input.FileName(), input.Format(), input.Loop());
        } catch (const std::exception& e) {
            throw FileError(e);
        }
        QByteArray name;
        if (device > 0) {
            const char* listed = SDL_GetAudioDeviceName(device - 1, 0);
            if (!listed)
                throw SdlError("No such sound device");
            name = listed;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = OutputRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = OutputChannels;
        wanted.samples = DeviceFrames;
        // Any other format of the device is converted by SDL.
        const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(
            name.isEmpty() ? nullptr : name.constData(), 0, &wanted, nullptr, 0);
        if (opened == 0)
            throw SdlError("Cannot open the sound device");
        const int rate = speed > 0.0f && std::isfinite(speed)
                             ? std::max(1, static_cast<int>(std::lround(OutputRate / speed)))
                             : OutputRate;
        try {
            PlayOn(opened, rate, *decoder, volume, stop);
        } catch (...) {
            SDL_CloseAudioDevice(opened);
            throw;
        }
        SDL_CloseAudioDevice(opened);
    }
};
} // namespace

// The module's entry; also linked straight into the tests.
extern "C" __attribute__((visibility("default"))) const TSoundBackend* TesmoraSoundBackend() {
    static const TSdlSoundBackend backend;
    return &backend;
}
