#pragma once
// The program's sound file player: one file at a time, WAV, MP3 or WMA, chosen by its
// extension, through one output that keeps its volume. A failed play-back thread rebuilds the
// output and the inputs. Used on the interface thread only; the output's events reach it there.
#include "sound/SoundFailure.h"
#include "sound/SoundFileIn.h"
#include "sound/SoundModule.h"
#include "sound/SoundOut.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TAudioEx {
public:
    // Called when play-back has ended or was stopped; the sender is always null.
    using TNotifyEvent = std::function<void(QObject* sender)>;
    // Called on the interface thread when a play request does not sound, with the cause and
    // the technical detail.
    using TFailureEvent = std::function<void(TSoundFailure cause, const QString& message)>;

    explicit TAudioEx(TNotifyEvent onStop = {}, TSoundBackendSource backend = SoundBackend);
    // Stops play-back and waits for it.
    virtual ~TAudioEx();
    TAudioEx(const TAudioEx&) = delete;
    TAudioEx& operator=(const TAudioEx&) = delete;

    // New output at the stored volume SoundVolume on the default device, new inputs, no loop.
    void Restart();
    // Stops what plays and plays the file from its beginning; a missing file, another extension
    // or a file the input rejects plays nothing.
    void Play(const QString& filename);
    // Asks play-back to stop without waiting.
    void Stop();
    bool IsPlaying() const;

    // Hundredths of a decibel: 0 is full volume, -2000 a tenth of the amplitude.
    int Volume() const { return GetVolume(); }
    void SetVolume(int value);
    double Speed() const { return FSpeed; }
    void SetSpeed(double value);
    // The output devices; entry 0 is the system's default.
    const QStringList& Devices() { return GetDevices(); }
    void SetOutputDevice(int index);
    // The file attached to the output; empty when none is.
    const QString& Filename() const { return FFilename; }

    // Whether the inputs repeat the file.
    bool Loop = false;
    // Told why a play request did not sound: a missing or unreadable file (also one of another
    // kind), a missing sound module, or an output that failed on the play-back thread.
    TFailureEvent OnFailure;

private:
    void SetFilename(const QString& name);
    int GetVolume() const;
    const QStringList& GetDevices();
    TSoundOut& Output() const;
    void DSAudioOut1Done();
    void DSAudioOut1ThreadException(const QString& message, TSoundFailure cause);
    void Report(TSoundFailure cause, const QString& message);

    // Receives the output's events on the interface thread; outlives the output.
    std::unique_ptr<QObject> FEvents = std::make_unique<QObject>();
    std::unique_ptr<TSoundOut> DSAudioOut1;
    std::unique_ptr<TSoundFileIn> MP3In1;
    std::unique_ptr<TSoundFileIn> WaveIn1;
    std::unique_ptr<TSoundFileIn> WMIn1;
    QStringList FDevices;
    int FOutputDevice = 0;
    QString FFilename;
    double FSpeed = 1.0;
    TNotifyEvent FOnStop;
    const TSoundBackendSource FBackend;
};
