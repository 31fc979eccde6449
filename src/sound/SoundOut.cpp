#include "sound/SoundOut.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <stdexcept>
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

std::runtime_error SdlError(const char* what) {
    return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// SDL counts the users of its sound part, but not safely from several threads.
std::mutex sdlAudioLock;

// SDL's sound part, running while the object lives. Started only while a sound plays or the
// devices are listed: its ALSA output looks for new devices ten times a second while it runs.
class TSdlAudio {
public:
    TSdlAudio() {
        std::lock_guard lock(sdlAudioLock);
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

    // Throws std::runtime_error when the sound system is not available.
    void Check() const {
        if (!FRunning)
            throw std::runtime_error(FError);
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
} // namespace

double VolumeGain(int volume) {
    return std::pow(10.0, volume / 2000.0);
}

TSoundOut::TSoundOut(TEvents events) : FEvents(std::move(events)) {
    // The program handles its own termination signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

TSoundOut::~TSoundOut() {
    Stop(true);
}

void TSoundOut::SetVolume(int volume) {
    if (volume < MinVolume || volume > MaxVolume)
        throw std::invalid_argument("The volume must lie between -10000 and 0");
    FVolume = volume;
}

int TSoundOut::DeviceCount() const {
    const TSdlAudio audio;
    audio.Check();
    return std::max(0, SDL_GetNumAudioDevices(0)) + 1;
}

QString TSoundOut::DeviceName(int index) const {
    const TSdlAudio audio;
    audio.Check();
    if (index == 0)
        return QStringLiteral("既定の出力");
    const char* name = SDL_GetAudioDeviceName(index - 1, 0);
    if (!name)
        throw SdlError("No such sound device");
    return QString::fromUtf8(name);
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

void TSoundOut::Execute(TSoundFileIn input) {
    QString failure;
    try {
        const TSdlAudio audio;
        audio.Check();
        const std::unique_ptr<TSoundDecoder> decoder = input.Open();
        QByteArray name;
        if (const int device = FDevice; device > 0) {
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
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
            name.isEmpty() ? nullptr : name.constData(), 0, &wanted, nullptr, 0);
        if (device == 0)
            throw SdlError("Cannot open the sound device");
        const float speed = FSpeed;
        const int rate = speed > 0.0f && std::isfinite(speed)
                             ? std::max(1, static_cast<int>(std::lround(OutputRate / speed)))
                             : OutputRate;
        try {
            PlayOn(device, rate, *decoder);
        } catch (...) {
            SDL_CloseAudioDevice(device);
            throw;
        }
        SDL_CloseAudioDevice(device);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        if (failure.isEmpty())
            failure = QStringLiteral("The play-back thread failed");
    }
    // SDL keeps its error text per thread and frees it only for threads of its own.
    SDL_TLSCleanup();
    FPlaying = false;
    if (!failure.isEmpty()) {
        if (FEvents.ThreadException)
            FEvents.ThreadException(failure);
    } else if (FEvents.Done) {
        FEvents.Done();
    }
}

void TSoundOut::PlayOn(unsigned device, int rate, TSoundDecoder& decoder) {
    const auto checkDevice = [device] {
        if (SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED)
            throw std::runtime_error("The sound device was lost");
    };
    SDL_PauseAudioDevice(device, 0);
    std::vector<float> samples;
    bool more = true;
    while (more && !Stopping()) {
        samples.clear();
        more = decoder.Decode(samples, rate, OutputChannels);
        if (!samples.empty()) {
            const std::vector<Sint16> out = ToSamples(samples, VolumeGain(FVolume));
            if (SDL_QueueAudio(device, out.data(), static_cast<Uint32>(out.size() * 2)) != 0)
                throw SdlError("Cannot play the sound");
        }
        while (!Stopping() && SDL_GetQueuedAudioSize(device) > QueueAheadBytes) {
            checkDevice();
            std::this_thread::sleep_for(PollStep);
        }
    }
    // Closing the device lets SDL play out the buffers it holds.
    while (!Stopping() && SDL_GetQueuedAudioSize(device) > 0) {
        checkDevice();
        std::this_thread::sleep_for(PollStep);
    }
}
