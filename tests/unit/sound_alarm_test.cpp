// The bulletin sound when it cannot sound: each cause is told once, a missing file gives way to
// the program's own Beep.wma, and a test play tells every failure. Played through SDL's disk
// driver, whose samples are read back.
#include "SoundFileWriter.h"
#include "TestSupport.h"
#include "alarm/SoundAlarm.h"
#include "settings/Settings.h"
#include "sound/AudioEx.h"
#include "sound/SoundModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
constexpr int kAlarmRate = 44100;

// One call of the alarm's notice callback, kept so that the tests can count and inspect what the
// user would have been told.
struct TNotice {
    TSoundFailure Cause;
    QString Text;
    bool Test;
};

// A sound module that is not there.
const TSoundBackend& MissingModule() {
    // The only path offered does not exist, so loading fails and the returned backend stands for
    // the absent module. The function is passed to Make in place of SoundBackend.
    return LoadSoundModule({QDir::temp().filePath(QStringLiteral("no-such-folder/x.so"))});
}

// Make builds the player and the alarm around it, Play starts a file and waits for its outcome,
// and Sounded looks for loud samples in what the disk driver wrote. The tests change
// SDL_DISKAUDIOFILE between plays to break or mend the output, which only works because the output
// is opened again for a later play.
class SoundAlarmTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIODELAY", "0");
        qputenv("SDL_DISKAUDIOFILE", Disk().toLocal8Bit());
        FOldVolume = Settings().SoundVolume;
        // Zero is not silence for this setting: the plays below still have to pass the threshold
        // in Sounded. The old value is put back in TearDown because Settings() outlives the test.
        Settings().SoundVolume = 0;
    }
    void TearDown() override {
        // The alarm goes first, since it was built on a reference to the player.
        FAlarm.reset();
        FAudio.reset();
        qunsetenv("SDL_AUDIODRIVER");
        qunsetenv("SDL_DISKAUDIODELAY");
        qunsetenv("SDL_DISKAUDIOFILE");
        Settings().SoundVolume = FOldVolume;
    }

    QString Disk() const { return FApp.file(QStringLiteral("disk.raw")); }
    // The program's own sound, as the build makes it.
    static QString Beep() {
        return QFileInfo(qEnvironmentVariable("TESMORA_BINARY"))
            .dir()
            .filePath(QStringLiteral("Beep.wma"));
    }
    QString Tone(const QString& name) const {
        const QString path = FApp.file(name);
        // A fifth of a second, 44100 / 5 = 8820 samples. The amplitude of 0.5 becomes a peak of
        // about 16000 in 16 bits, well above the 3000 that Sounded asks for.
        std::vector<float> samples(kAlarmRate / 5);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] =
                static_cast<float>(0.5 * std::sin(2 * 3.14159265 * 440.0 * i / kAlarmRate));
        std::string error;
        // EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(
            WriteSoundFile(path.toStdString(), "wav", "pcm_s16le", samples, kAlarmRate, error))
            << error;
        return path;
    }

    void Make(TSoundBackendSource backend = SoundBackend) {
        // The callback reaches the alarm through this, so it can be set up before FAlarm exists;
        // it only has to exist by the time a sound ends.
        FAudio = std::make_unique<TAudioEx>(
            [this](QObject*) {
                ++FOutcomes;
                FAlarm->Ended();
            },
            backend);
        FAlarm = std::make_unique<TSoundAlarm>(
            *FAudio, Beep(), [this](TSoundFailure cause, const QString& text, bool test) {
                FNotices.push_back({cause, text, test});
            });
        // Every failure the player meets, told or not, ends a play too.
        FAudio->OnFailure = [this, told = FAudio->OnFailure](TSoundFailure cause,
                                                             const QString& message) {
            ++FOutcomes;
            told(cause, message);
        };
    }

    // Plays file and waits until it has sounded or failed; true when it sounded.
    bool Play(const QString& file, bool test = false) {
        // Removes the samples of the play before, which would otherwise make a silent play look as
        // if it had sounded.
        QFile::remove(Disk());
        const int before = FOutcomes;
        FAlarm->Play(file, test);
        // A missing file counts as an outcome at once, while Beep.wma may still be sounding in its
        // place. Waiting for IsPlaying to turn false as well lets the fallback finish before its
        // samples are read.
        EXPECT_TRUE(WaitForEvents([&] { return FOutcomes > before && !FAudio->IsPlaying(); }))
            << file.toStdString();
        return Sounded();
    }
    bool Sounded() const {
        const QByteArray raw = ReadWholeFile(Disk());
        const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
        // Two bytes make one sample. An empty file runs through no samples and counts as silent.
        for (qsizetype i = 0; i < raw.size() / 2; ++i)
            if (std::abs(static_cast<int>(samples[i])) > 3000)
                return true;
        return false;
    }
    int Told(TSoundFailure cause) const {
        return static_cast<int>(std::count_if(FNotices.begin(), FNotices.end(),
                                              [&](const TNotice& n) { return n.Cause == cause; }));
    }

    TempAppPath FApp;
    std::unique_ptr<TAudioEx> FAudio;
    std::unique_ptr<TSoundAlarm> FAlarm;
    std::vector<TNotice> FNotices;
    // Counts finished sounds and failures alike and is not reset between plays; Play compares it
    // with the value from before its start.
    int FOutcomes = 0;
    int FOldVolume = 0;
};
} // namespace

// Each cause is set up by itself and played three times: the result has to be the same every
// round, but only one notice may come. Of the four causes only the missing file falls back to
// Beep.wma; an unreadable file stays silent.
TEST_F(SoundAlarmTest, EachCauseIsToldOnceAndAMissingFileGivesWayToBeep) {
    ASSERT_TRUE(QFile::exists(Beep())) << Beep().toStdString();
    struct Case {
        const char* Name;
        TSoundFailure Cause;
        bool Sounds; // through the fallback
    };
    const Case cases[] = {
        {"no sound device", TSoundFailure::NoDevice, false},
        {"sound file missing", TSoundFailure::FileMissing, true},
        {"sound file unreadable", TSoundFailure::FileUnreadable, false},
        {"sound module missing", TSoundFailure::NoModule, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FNotices.clear();
        QString file = Tone(QStringLiteral("tone.wav"));
        TSoundBackendSource backend = SoundBackend;
        switch (c.Cause) {
        case TSoundFailure::NoDevice:
            // The disk driver cannot make its file: the output does not open.
            qputenv("SDL_DISKAUDIOFILE",
                    FApp.file(QStringLiteral("no/folder/disk.raw")).toLocal8Bit());
            break;
        case TSoundFailure::FileMissing:
            file = FApp.file(QStringLiteral("missing.mp3"));
            break;
        case TSoundFailure::FileUnreadable:
            file = FApp.file(QStringLiteral("garbage.wav"));
            ASSERT_TRUE(WriteWholeFile(file, QByteArray(4000, '\x5a')));
            break;
        case TSoundFailure::NoModule:
            backend = MissingModule;
            break;
        }
        // A new alarm for each case, so that what was already told in the case before does not
        // count.
        Make(backend);
        for (int round = 1; round <= 3; ++round)
            EXPECT_EQ(Play(file), c.Sounds) << "round " << round;
        // Mends the output that the first case broke, before the next case plays.
        qputenv("SDL_DISKAUDIOFILE", Disk().toLocal8Bit());

        ASSERT_EQ(FNotices.size(), 1u);
        EXPECT_EQ(FNotices[0].Cause, c.Cause);
        EXPECT_FALSE(FNotices[0].Test);
        // For a fault in the file itself the notice has to name the file, or the user could not
        // tell which one to replace.
        if (c.Cause == TSoundFailure::FileMissing || c.Cause == TSoundFailure::FileUnreadable) {
            EXPECT_TRUE(FNotices[0].Text.contains(file)) << FNotices[0].Text.toStdString();
        }
        if (c.Sounds) {
            EXPECT_TRUE(FNotices[0].Text.contains(QStringLiteral("Beep.wma")));
        }
    }
}

// Two failures give one notice, the tone that sounds clears the cause, and the next failure gives
// the second. The missing file then adds one notice for its two plays, which makes 3 in all.
TEST_F(SoundAlarmTest, ACauseIsToldAgainOnlyAfterASoundPlayedWithoutIt) {
    const QString tone = Tone(QStringLiteral("tone.wav"));
    const QString missing = FApp.file(QStringLiteral("missing.wav"));
    Make();
    qputenv("SDL_DISKAUDIOFILE", FApp.file(QStringLiteral("no/folder/disk.raw")).toLocal8Bit());
    EXPECT_FALSE(Play(tone));
    EXPECT_FALSE(Play(tone));
    EXPECT_EQ(Told(TSoundFailure::NoDevice), 1);
    qputenv("SDL_DISKAUDIOFILE", Disk().toLocal8Bit());
    EXPECT_TRUE(Play(tone));
    qputenv("SDL_DISKAUDIOFILE", FApp.file(QStringLiteral("no/folder/disk.raw")).toLocal8Bit());
    EXPECT_FALSE(Play(tone));
    EXPECT_EQ(Told(TSoundFailure::NoDevice), 2) << "the output works again between";

    // Beep sounding in place of a missing file does not mend the missing file.
    qputenv("SDL_DISKAUDIOFILE", Disk().toLocal8Bit());
    EXPECT_TRUE(Play(missing));
    EXPECT_TRUE(Play(missing));
    EXPECT_EQ(Told(TSoundFailure::FileMissing), 1);
    EXPECT_EQ(FNotices.size(), 3u);
}

// Each test play gives two notices, so two rounds give 4. The ordinary play afterwards adds both
// causes again, making 6: test plays do not use up the notice the alarm owes for its own first
// failure.
TEST_F(SoundAlarmTest, ATestPlayTellsEveryFailureAndLeavesTheAlarmsOwnNotice) {
    const QString missing = FApp.file(QStringLiteral("missing.wav"));
    Make(MissingModule);
    for (int round = 0; round < 2; ++round)
        EXPECT_FALSE(Play(missing, true));
    // Told for the missing file and for the module that cannot play Beep.wma, each time.
    ASSERT_EQ(FNotices.size(), 4u);
    for (const TNotice& notice : FNotices)
        EXPECT_TRUE(notice.Test);
    EXPECT_EQ(Told(TSoundFailure::FileMissing), 2);
    EXPECT_EQ(Told(TSoundFailure::NoModule), 2);

    EXPECT_FALSE(Play(missing));
    EXPECT_EQ(FNotices.size(), 6u);
    EXPECT_FALSE(FNotices.back().Test);
}
