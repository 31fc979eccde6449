/*
 * Plays a sound file by attaching one of three inputs to a single output. Play calls SetFilename,
 * which stops the output, picks the input by extension and sets FFilename only if the file was
 * attached; Play starts the output only then. End and failure events from the play-back thread are
 * queued to the interface thread through FEvents. A failure there makes Restart replace the output
 * and the inputs before it is logged and reported.
 */
#include "sound/AudioEx.h"

#include "common/AppGlobals.h"
#include "common/ErrorLog.h"
#include "settings/Settings.h"
#include "sound/SoundModule.h"

#include <QFileInfo>
#include <stdexcept>

namespace {
QString Message(const std::exception& e) {
    return QString::fromUtf8(e.what());
}
} // namespace

TAudioEx::TAudioEx(TNotifyEvent onStop, TSoundBackendSource backend)
    : FOnStop(std::move(onStop)), FBackend(backend) {
    Restart();
}

// Waiting for the stop and deleting the output first keeps the thread from reading an input that
// is gone. Events still queued for FEvents are dropped when it is destroyed, so none reaches a
// dead player. Exceptions end here because none may leave a destructor.
TAudioEx::~TAudioEx() {
    try {
        if (DSAudioOut1)
            DSAudioOut1->Stop(true);
        FDevices.clear();
        DSAudioOut1.reset();
        MP3In1.reset();
        WaveIn1.reset();
        WMIn1.reset();
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TAudioEx.Destroy"), Message(e));
    }
}

void TAudioEx::Restart() {
    try {
        // The output goes before the inputs because it may still hold a pointer to one of them.
        DSAudioOut1.reset();
        MP3In1.reset();
        WaveIn1.reset();
        WMIn1.reset();
        // The play-back thread hands its events over to the interface thread.
        QObject* target = FEvents.get();
        TSoundOut::TEvents events;
        events.Done = [this, target] {
            // The call has to be queued: a failure leads to Restart, which destroys the output,
            // and that must not happen from within the output's own thread.
            QMetaObject::invokeMethod(
                target, [this] { DSAudioOut1Done(); }, Qt::QueuedConnection);
        };
        events.ThreadException = [this, target](const QString& message, TSoundFailure cause) {
            QMetaObject::invokeMethod(
                target, [this, message, cause] { DSAudioOut1ThreadException(message, cause); },
                Qt::QueuedConnection);
        };
        DSAudioOut1 = std::make_unique<TSoundOut>(std::move(events), FBackend);
        // Each restart returns to the default device, whatever SetOutputDevice chose before.
        FOutputDevice = 0;
        DSAudioOut1->SetDevice(0);
        MP3In1 = std::make_unique<TSoundFileIn>("mp3");
        WaveIn1 = std::make_unique<TSoundFileIn>("wav");
        // WMA files use the ASF container, hence the format name.
        WMIn1 = std::make_unique<TSoundFileIn>("asf");
        Loop = false;
        DSAudioOut1->SetVolume(Settings().SoundVolume);
    } catch (const std::exception&) {
        // The player goes on with what was made; a refused volume leaves full volume.
    }
}

// Throws where there is no output, so callers need no null check but must catch the exception.
TSoundOut& TAudioEx::Output() const {
    if (!DSAudioOut1)
        throw std::runtime_error("No sound output");
    return *DSAudioOut1;
}

void TAudioEx::SetFilename(const QString& name) {
    // Cleared first, so every early return and every exception leaves it empty and Play starts
    // nothing.
    FFilename.clear();
    try {
        if (AppClosing)
            return;
        if (name.isEmpty() || !QFileInfo::exists(name)) {
            Report(TSoundFailure::FileMissing, name);
            return;
        }
        // The wait matters: the thread could still be reading the input that is about to get
        // another file.
        Output().Stop(true);
        // Lower case makes Alarm.MP3 and alarm.mp3 choose the same input.
        const QString extension = QFileInfo(name).suffix().toLower();
        TSoundFileIn* input = nullptr;
        if (extension == QLatin1String("mp3"))
            input = MP3In1.get();
        else if (extension == QLatin1String("wav"))
            input = WaveIn1.get();
        else if (extension == QLatin1String("wma"))
            input = WMIn1.get();
        // Null means an extension without an input, or an input that Restart did not get to make.
        if (!input) {
            Report(TSoundFailure::FileUnreadable, name);
            return;
        }
        input->SetFileName(name);
        // Loop is copied at this point, so changing it later takes effect with the next file
        // played.
        input->SetLoop(Loop);
        // The file is tried before it is attached, so a damaged one is reported here and not from
        // the play-back thread.
        if (FBackend().FileDecodes(name, input->Format())) {
            Output().SetInput(input);
            FFilename = name;
        } else {
            Report(TSoundFailure::FileUnreadable, name);
        }
    } catch (const TSoundError& e) {
        // This handler must precede the general one: a TSoundError carries a cause that can be
        // reported, while other exceptions are only logged.
        WriteErrorLog(QStringLiteral("TAudioEx.SetFilename"), Message(e));
        Report(e.Cause(), Message(e));
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TAudioEx.SetFilename"), Message(e));
    }
}

void TAudioEx::Play(const QString& filename) {
    try {
        SetFilename(filename);
        if (!FFilename.isEmpty() && !AppClosing) {
            Output().Stop(true);
            Output().Run();
        }
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TAudioEx.PlayFile"), Message(e));
    }
}

void TAudioEx::Stop() {
    if (DSAudioOut1)
        DSAudioOut1->Stop(false);
}

bool TAudioEx::IsPlaying() const {
    return DSAudioOut1 && DSAudioOut1->Playing();
}

void TAudioEx::SetVolume(int value) {
    try {
        Output().SetVolume(value);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TAudioEx.SetVolume"), Message(e));
    }
}

// The 0 returned after a failure is also the value for full volume; only the error log tells them
// apart.
int TAudioEx::GetVolume() const {
    try {
        return Output().Volume();
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TAudioEx.GetVolume"), Message(e));
        return 0;
    }
}

void TAudioEx::SetSpeed(double value) {
    if (value == FSpeed)
        return;
    // The speed is remembered even while there is no output to receive it.
    FSpeed = value;
    if (DSAudioOut1)
        DSAudioOut1->SetSpeed(static_cast<float>(value));
}

// The reference is to a member list that each call rebuilds, so a caller that needs the old names
// must copy them.
const QStringList& TAudioEx::GetDevices() {
    FDevices.clear();
    try {
        const TSoundOut& output = Output();
        const int count = output.DeviceCount();
        for (int i = 0; i < count; ++i)
            FDevices << output.DeviceName(i);
    } catch (const std::exception& e) {
        // A failure halfway gives an empty list, not a partial one.
        FDevices.clear();
        WriteErrorLog(QStringLiteral("TAudioEx.GetDevices"), Message(e));
    }
    return FDevices;
}

void TAudioEx::SetOutputDevice(int index) {
    try {
        if (index >= 0 && index < Output().DeviceCount()) {
            Output().SetDevice(index);
            // Recorded only after SetDevice has returned, so an exception leaves the previous
            // index.
            FOutputDevice = index;
        }
    } catch (const std::exception&) {
        // Without a sound system there is no device to select.
    }
}

void TAudioEx::DSAudioOut1Done() {
    if (FOnStop)
        FOnStop(nullptr);
}

void TAudioEx::DSAudioOut1ThreadException(const QString& message, TSoundFailure cause) {
    // Restarting comes first, so an OnFailure handler finds a rebuilt player. Message and cause
    // were copied into the queued call and outlive the old output.
    Restart();
    WriteErrorLog(QStringLiteral("DSAudioOut1ThreadException"), message);
    Report(cause, message);
}

void TAudioEx::Report(TSoundFailure cause, const QString& message) {
    if (OnFailure)
        OnFailure(cause, message);
}
