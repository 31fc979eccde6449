// The sound player on SDL's disk driver: the samples it writes are read back and measured.
#include "SoundFileWriter.h"
#include "TestSupport.h"
#include "common/AppGlobals.h"
#include "settings/Settings.h"
#include "sound/AudioEx.h"
#include "sound/SoundBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {
constexpr int Rate = 44100;
constexpr double Pi = 3.14159265358979323846;
// 44100 / 100 = 441 frames. At 440 Hz that holds more than four full waves, so each window of a
// tone reaches the tone's full amplitude.
constexpr int WindowFrames = Rate / 100; // 10 ms

// A 440 Hz tone in pieces of (seconds, amplitude).
std::vector<float> Tone(std::initializer_list<std::pair<double, double>> pieces) {
    std::vector<float> samples;
    // The sine's position is taken from the length so far and not from i, so the wave runs on
    // smoothly where one piece meets the next and no click adds a false peak.
    for (const auto& [seconds, amplitude] : pieces)
        for (int i = 0; i < static_cast<int>(seconds * Rate); ++i)
            samples.push_back(static_cast<float>(
                amplitude * std::sin(2 * Pi * 440.0 * static_cast<double>(samples.size()) / Rate)));
    return samples;
}

// The loudest sample of each 10 ms of the stereo 16-bit stream, as a fraction of full scale;
// windows of pure silence are left out.
std::vector<double> WindowPeaks(const QByteArray& raw) {
    const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype count = raw.size() / 2;
    std::vector<double> peaks;
    // Left and right samples alternate, so a window of 441 frames is 882 samples. The last window
    // may be shorter.
    for (qsizetype at = 0; at < count; at += 2 * WindowFrames) {
        int peak = 0;
        for (qsizetype i = at; i < std::min(count, at + 2 * WindowFrames); ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        // Leaving out silence keeps start-up gaps and padding out of the result: its length counts
        // sounding windows, and its first entry is the first window that sounded. Times read from
        // it therefore ignore pauses.
        if (peak > 0)
            peaks.push_back(peak / 32767.0);
    }
    return peaks;
}

double Peak(const QByteArray& raw) {
    const std::vector<double> peaks = WindowPeaks(raw);
    // The maximum of an empty list must not be dereferenced; a play that wrote nothing counts as
    // 0.
    return peaks.empty() ? 0.0 : *std::max_element(peaks.begin(), peaks.end());
}

// Samples above a tenth of full scale: a 0.5 tone gives about 87 % of its samples.
qsizetype LoudSamples(const QByteArray& raw) {
    const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
    qsizetype loud = 0;
    // Both channels are counted, so one second of a 0.5 tone gives about 0.87 * 2 * 44100 = 76734.
    // The tests use this as a measure of how long something sounded.
    for (qsizetype i = 0; i < raw.size() / 2; ++i)
        loud += std::abs(static_cast<int>(samples[i])) > 3277 ? 1 : 0;
    return loud;
}

// Points SDL at a file in a temporary program folder and counts the player's stop notices. Tests
// that need real time or a broken output change the SDL variables before they play.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIODELAY", "0");
        qputenv("SDL_DISKAUDIOFILE", DiskFile().toLocal8Bit());
        // The player takes its starting volume from Settings(), so it is set before a TAudioEx is
        // built and restored afterwards.
        FOldVolume = Settings().SoundVolume;
        Settings().SoundVolume = 0;
    }
    void TearDown() override {
        qunsetenv("SDL_AUDIODRIVER");
        qunsetenv("SDL_DISKAUDIODELAY");
        qunsetenv("SDL_DISKAUDIOFILE");
        Settings().SoundVolume = FOldVolume;
        // One test sets this global; left on, it would keep every later test from playing.
        AppClosing = false;
    }

    QString DiskFile() const { return FApp.file(QStringLiteral("disk.raw")); }
    QByteArray Written() const { return ReadWholeFile(DiskFile()); }
    QString ErrorLog() const {
        return QString::fromUtf8(ReadWholeFile(FApp.file(QStringLiteral("TesmoraError.log"))));
    }

    QString Write(const QString& name, const std::vector<float>& samples,
                  const char* format = "wav", const char* codec = "pcm_s16le") {
        const QString path = FApp.file(name);
        std::string error;
        EXPECT_TRUE(WriteSoundFile(path.toStdString(), format, codec, samples, Rate, error))
            << error;
        return path;
    }

    // Plays file and waits for the end of play-back.
    void PlayToEnd(TAudioEx& audio, const QString& file) {
        // Taken before Play, so a stop reported early still counts. A play that fails raises no
        // stop notice, so the wait below then runs out and fails the test.
        const int before = FStops;
        audio.Play(file);
        // ASSERT_TRUE leaves just this helper; the calling test carries on with its next line.
        ASSERT_TRUE(WaitForEvents([&] { return FStops > before; })) << file.toStdString();
        EXPECT_FALSE(audio.IsPlaying());
    }

    TAudioEx::TNotifyEvent OnStop() {
        return [this](QObject* sender) {
            // The player reports its stops without a sender, so handlers must not rely on one.
            EXPECT_EQ(sender, nullptr);
            ++FStops;
        };
    }

    TempAppPath FApp;
    int FStops = 0;
    int FOldVolume = 0;
};
} // namespace

TEST_F(SoundPlayerTest, WavMp3AndWmaPlayWholeThroughTheirInputs) {
    struct Case {
        const char* Name;
        const char* Format;
        const char* Codec;
    };
    const std::vector<float> tone = Tone({{1.0, 0.5}});
    // The tolerance of 10 % leaves room for the padding and rounding of the MP3 and WMA encoders,
    // yet a file cut off well short or played twice would miss it.
    const double expectedLoud = 0.87 * 2 * Rate;
    TAudioEx audio(OnStop());
    for (const Case& c :
         {Case{"tone.wav", "wav", "pcm_s16le"}, Case{"tone.mp3", "mp3", "libmp3lame"},
          Case{"tone.wma", "asf", "wmav2"}}) {
        SCOPED_TRACE(c.Name);
        const QString file = Write(QString::fromLatin1(c.Name), tone, c.Format, c.Codec);
        PlayToEnd(audio, file);
        // The name stays available after the play has ended.
        EXPECT_EQ(audio.Filename(), file);
        // Each play replaces the output file, so the samples belong to this format alone.
        const QByteArray written = Written();
        EXPECT_NEAR(Peak(written), 0.5, 0.05);
        EXPECT_NEAR(static_cast<double>(LoudSamples(written)), expectedLoud, 0.1 * expectedLoud);
    }
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().toStdString();
}

TEST_F(SoundPlayerTest, ProgramsOwnBeepPlays) {
    const QString file = QFileInfo(qEnvironmentVariable("TESMORA_BINARY"))
                             .dir()
                             .filePath(QStringLiteral("Beep.wma"));
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    TAudioEx audio(OnStop());
    PlayToEnd(audio, file);
    EXPECT_GT(Peak(Written()), 0.3);
}

TEST_F(SoundPlayerTest, VolumeMinus2000IsATenthOfTheAmplitude) {
    const QString file = Write(QStringLiteral("tone.wav"), Tone({{0.5, 0.8}}));
    TAudioEx audio(OnStop());
    EXPECT_EQ(audio.Volume(), 0) << "the stored SoundVolume";
    PlayToEnd(audio, file);
    const double full = Peak(Written());
    // Set while idle, it is the volume of the next play-back.
    audio.SetVolume(-2000);
    EXPECT_EQ(audio.Volume(), -2000);
    PlayToEnd(audio, file);
    const double tenth = Peak(Written());
    // Checked on its own, because the ratio below would also hold if both plays were too quiet by
    // the same factor.
    EXPECT_NEAR(full, 0.8, 0.01);
    EXPECT_NEAR(tenth / full, 0.1, 0.005);
}

TEST_F(SoundPlayerTest, ExtensionInCapitalsPlays) {
    // Both the name and the extension are in capitals, so a case-sensitive comparison would refuse
    // the file.
    const QString file = Write(QStringLiteral("TONE.MP3"), Tone({{0.3, 0.5}}), "mp3", "libmp3lame");
    TAudioEx audio(OnStop());
    PlayToEnd(audio, file);
    EXPECT_EQ(audio.Filename(), file);
    EXPECT_NEAR(Peak(Written()), 0.5, 0.05);
}

TEST_F(SoundPlayerTest, OtherExtensionPlaysNothingAndStopsWhatWasPlaying) {
    // At full speed the four seconds would be written before the second Play arrives, and there
    // would be nothing left to stop.
    qunsetenv("SDL_DISKAUDIODELAY"); // real time
    const std::vector<float> tone = Tone({{4.0, 0.5}});
    const QString playing = Write(QStringLiteral("long.wav"), tone);
    TAudioEx audio(OnStop());
    for (const QString& name : {QStringLiteral("tone.ogg"), QStringLiteral("tone")}) {
        SCOPED_TRACE(name.toStdString());
        // The same WAV content under another name.
        const QString other = Write(name, tone);
        audio.Play(playing);
        // Waits for real samples, so that the next Play interrupts a sound already under way.
        ASSERT_TRUE(WaitFor([&] { return LoudSamples(Written()) > 0; }, 10000));
        ASSERT_TRUE(audio.IsPlaying());
        audio.Play(other);
        EXPECT_FALSE(audio.IsPlaying()) << "stopped before the extension was looked at";
        EXPECT_TRUE(audio.Filename().isEmpty());
        // Three seconds' worth, about 230200 samples, out of the four in the file: the play was
        // cut short and did not run to its end.
        EXPECT_LT(LoudSamples(Written()), static_cast<qsizetype>(0.87 * 2 * Rate * 3.0));
    }
    // One stop for each interrupted play. The refused files add none.
    EXPECT_TRUE(WaitForEvents([&] { return FStops == 2; }));
}

TEST_F(SoundPlayerTest, PlayWhilePlayingStartsOverFromTheBeginning) {
    qunsetenv("SDL_DISKAUDIODELAY"); // real time
    const QString file = Write(QStringLiteral("two.wav"), Tone({{1.0, 0.6}, {1.0, 0.2}}));
    TAudioEx audio(OnStop());
    audio.Play(file);
    // Thirty sounding windows are 0.3 s, still well inside the loud first second.
    ASSERT_TRUE(WaitFor([&] { return WindowPeaks(Written()).size() >= 30; }, 10000));
    ASSERT_TRUE(audio.IsPlaying());
    // Each play-back opens the device anew, and the second one writes here.
    const QString second = FApp.file(QStringLiteral("second.raw"));
    // The first play already has its output open and keeps writing to the old file.
    qputenv("SDL_DISKAUDIOFILE", second.toLocal8Bit());
    audio.Play(file);
    // Two stops are expected, one for the interrupted play and one for the play that ran to its
    // end.
    ASSERT_TRUE(WaitForEvents([&] { return FStops == 2 && !audio.IsPlaying(); }));

    const std::vector<double> peaks = WindowPeaks(ReadWholeFile(second));
    const auto loud = std::count_if(peaks.begin(), peaks.end(), [](double p) { return p > 0.5; });
    const auto quiet =
        std::count_if(peaks.begin(), peaks.end(), [](double p) { return p > 0.15 && p < 0.25; });
    ASSERT_FALSE(peaks.empty());
    EXPECT_GT(peaks.front(), 0.5) << "starts with the loud first second";
    // A full loud second is about 100 windows. Resuming from 0.3 s would leave about 70, and
    // repeating part of it would exceed 110. The quiet count shows that the second half was played
    // to its end.
    EXPECT_GE(loud, 95);
    EXPECT_LE(loud, 110);
    EXPECT_GE(quiet, 95);
}

TEST_F(SoundPlayerTest, MissingEmptyOrUndecodableFilesPlayNothingAndLogNothing) {
    const QString garbage = FApp.file(QStringLiteral("garbage.wav"));
    ASSERT_TRUE(WriteWholeFile(garbage, QByteArray(4000, '\x5a')));
    const QString text = FApp.file(QStringLiteral("text.mp3"));
    ASSERT_TRUE(WriteWholeFile(text, "これは音ではありません\n"));
    const QString folder = FApp.file(QStringLiteral("folder.wma"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TAudioEx audio(OnStop());
    // The garbage, the text and the folder all have playable extensions, so they get past the name
    // check and must be refused by the attempt to read them. The empty name and the missing file
    // complete the list.
    for (const QString& name :
         {QString(), FApp.file(QStringLiteral("missing.wav")), garbage, text, folder}) {
        audio.Play(name);
        EXPECT_TRUE(audio.Filename().isEmpty()) << name.toStdString();
        EXPECT_FALSE(audio.IsPlaying()) << name.toStdString();
    }
    // Lets queued notices arrive first; otherwise a wrongly sent stop could go unseen.
    QCoreApplication::processEvents();
    EXPECT_EQ(FStops, 0);
    // The driver makes this file when the output opens, so its absence shows that no device was
    // touched.
    EXPECT_FALSE(QFile::exists(DiskFile()));
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().toStdString();
}

TEST_F(SoundPlayerTest, NothingPlaysOnceTheProgramCloses) {
    const QString file = Write(QStringLiteral("tone.wav"), Tone({{0.2, 0.5}}));
    TAudioEx audio(OnStop());
    // Set after the player is built: the flag has to be looked at in Play, not just at
    // construction.
    AppClosing = true;
    audio.Play(file);
    EXPECT_FALSE(audio.IsPlaying());
    EXPECT_TRUE(audio.Filename().isEmpty());
    EXPECT_FALSE(QFile::exists(DiskFile()));
}

TEST_F(SoundPlayerTest, FailedPlaybackThreadIsLoggedAndRebuildsThePlayer) {
    const QString file = Write(QStringLiteral("tone.wav"), Tone({{0.2, 0.5}}));
    // The disk driver cannot create its file: opening the device fails on the play-back thread.
    qputenv("SDL_DISKAUDIOFILE",
            FApp.file(QStringLiteral("no/such/folder/disk.raw")).toLocal8Bit());
    // The stored and the current volume differ on purpose. Reading -1000 after the failure proves
    // that the player was built afresh and not just stopped.
    Settings().SoundVolume = -1000;
    TAudioEx audio(OnStop());
    audio.SetVolume(-3000);
    audio.Play(file);
    ASSERT_TRUE(WaitForEvents([&] { return ErrorLog().contains(QStringLiteral("DSAudioOut1")); }));
    // Handles what is still queued, so that a second log line or a stray stop would show up in the
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(ErrorLog().count(QStringLiteral("\r\n")), 1) << ErrorLog().toStdString();
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("-DSAudioOut1ThreadException:")));
    EXPECT_FALSE(audio.IsPlaying());
    EXPECT_EQ(audio.Volume(), -1000) << "rebuilt at the stored volume";
    // A failed play is logged but not reported as a stop.
    EXPECT_EQ(FStops, 0);

    qputenv("SDL_DISKAUDIOFILE", DiskFile().toLocal8Bit());
    // The same object must work again once the output can be opened, now at the stored volume and
    // not at -3000.
    PlayToEnd(audio, file);
    EXPECT_NEAR(Peak(Written()), 0.5 * VolumeGain(-1000), 0.01);
}

TEST_F(SoundPlayerTest, DeviceLostDuringPlaybackIsLoggedAndRebuildsThePlayer) {
    const QString file = Write(QStringLiteral("tone.wav"), Tone({{1.0, 0.5}}));
    // The device opens, then its first full write fails: SDL reports it gone.
    qputenv("SDL_DISKAUDIOFILE", "/dev/full");
    TAudioEx audio(OnStop());
    audio.Play(file);
    // Opening succeeded, so the loss has to be noticed later, during play-back.
    EXPECT_TRUE(audio.IsPlaying());
    ASSERT_TRUE(WaitForEvents([&] { return ErrorLog().contains(QStringLiteral("DSAudioOut1")); }));
    EXPECT_EQ(ErrorLog().count(QStringLiteral("\r\n")), 1) << ErrorLog().toStdString();
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("-DSAudioOut1ThreadException:")));
    EXPECT_FALSE(audio.IsPlaying());

    qputenv("SDL_DISKAUDIOFILE", DiskFile().toLocal8Bit());
    // Recovery needs no call from the owner: the next Play opens a new output.
    PlayToEnd(audio, file);
    EXPECT_NEAR(Peak(Written()), 0.5, 0.01);
}

TEST_F(SoundPlayerTest, WithoutASoundSystemThePlayerStaysUsable) {
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    const QString file = Write(QStringLiteral("tone.wav"), Tone({{0.2, 0.5}}));
    TAudioEx audio(OnStop());
    audio.Play(file);
    ASSERT_TRUE(WaitForEvents([&] { return ErrorLog().contains(QStringLiteral("DSAudioOut1")); }));
    // Counted before Devices() is called, because that call writes a log line of its own.
    EXPECT_EQ(ErrorLog().count(QStringLiteral("\r\n")), 1) << ErrorLog().toStdString();
    EXPECT_TRUE(audio.Devices().isEmpty());
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("-TAudioEx.GetDevices:")));
    // Neither call may throw or crash while there is no sound system.
    audio.SetOutputDevice(1);
    audio.Stop();
    EXPECT_FALSE(audio.IsPlaying());
}

TEST_F(SoundPlayerTest, VolumeOutsideTheDeviceRangeIsRefusedAndLogged) {
    TAudioEx audio(OnStop());
    audio.SetVolume(-1500);
    // 0 is full volume, so 100 lies above the range. The refused value must leave the earlier
    // -1500 in place and not be clamped to 0.
    audio.SetVolume(100);
    EXPECT_EQ(audio.Volume(), -1500);
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("-TAudioEx.SetVolume:")));
}

TEST_F(SoundPlayerTest, DevicesBeginWithTheDefaultOutputAndAnUnknownIndexIsIgnored) {
    TAudioEx audio(OnStop());
    const QStringList devices = audio.Devices();
    ASSERT_FALSE(devices.isEmpty());
    // The device count is one past the last valid index, and -1 lies before the first; the play
    // below shows that neither disturbed the output in use.
    audio.SetOutputDevice(static_cast<int>(devices.size()));
    audio.SetOutputDevice(-1);
    const QString file = Write(QStringLiteral("tone.wav"), Tone({{0.2, 0.5}}));
    PlayToEnd(audio, file);
    EXPECT_GT(Peak(Written()), 0.4);
}

TEST_F(SoundPlayerTest, LoopRepeatsTheFileUntilStopped) {
    // A short pause between writes keeps the endless output from growing as fast as the disk
    // allows.
    qputenv("SDL_DISKAUDIODELAY", "1");
    const QString file = Write(QStringLiteral("tone.wav"), Tone({{0.2, 0.5}}));
    TAudioEx audio(OnStop());
    // Set before Play, so that the first pass already counts as part of a loop.
    audio.Loop = true;
    audio.Play(file);
    const qsizetype once = static_cast<qsizetype>(0.87 * 2 * Rate * 0.2);
    // One pass gives about 15300 loud samples, so more than three times that cannot come from a
    // single pass.
    ASSERT_TRUE(WaitFor([&] { return LoudSamples(Written()) > 3 * once; }, 20000));
    EXPECT_TRUE(audio.IsPlaying());
    audio.Stop();
    // Exactly one stop: the repeats before it were not reported as ends.
    EXPECT_TRUE(WaitForEvents([&] { return FStops == 1 && !audio.IsPlaying(); }));
}

TEST_F(SoundPlayerTest, DoubleSpeedPlaysInHalfTheSamples) {
    const QString file = Write(QStringLiteral("tone.wav"), Tone({{1.0, 0.5}}));
    TAudioEx audio(OnStop());
    EXPECT_EQ(audio.Speed(), 1.0);
    PlayToEnd(audio, file);
    const auto normal = static_cast<double>(LoudSamples(Written()));
    // Set while idle, for the next play. The same second of sound should now take about 38400 loud
    // samples in place of 76700.
    audio.SetSpeed(2.0);
    EXPECT_EQ(audio.Speed(), 2.0);
    PlayToEnd(audio, file);
    // Compared with the measured normal play and not with a computed count, so that effects common
    // to both plays cancel out.
    EXPECT_NEAR(static_cast<double>(LoudSamples(Written())) / normal, 0.5, 0.05);
}
