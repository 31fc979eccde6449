/*
 * Tries LoadSoundModule on missing paths, a text file, an unrelated library and the real module,
 * and checks how each candidate is treated. A candidate that cannot be used is passed over for the
 * next one, and an exception comes when none is left. The real module's backend is then called
 * directly, to show that decoding, device listing and typed errors work across the library
 * boundary. SDL's driver is chosen through environment variables, so no sound hardware is needed.
 */
#include "SoundFileWriter.h"
#include "TestSupport.h"
#include "sound/SoundFailure.h"
#include "sound/SoundModule.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>
#include <atomic>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

// Linked into the test itself; used for its address, to tell it from the loaded module's backend.
extern "C" const TSoundBackend* TesmoraSoundBackend();

namespace {
// Qt's core library: a shared library that is not a sound module.
QString OtherLibrary() {
    // dladdr finds the library that holds the address of qVersion. It returns 0 when it finds
    // none, and the empty path then stops the calling test.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&qVersion), &info) == 0 || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

// The message LoadSoundModule throws for the candidates, or "loaded".
std::string LoadFailure(const QStringList& candidates) {
    // TSoundError must derive from std::runtime_error to be caught here; another exception type
    // would escape and fail the test.
    try {
        LoadSoundModule(candidates);
        return "loaded";
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}
} // namespace

TEST(SoundModule, CandidatesThatAreMissingOrNoModuleAreReported) {
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("libtesmora-sound.so"));
    const QString text = folder.filePath(QStringLiteral("text.so"));
    ASSERT_TRUE(WriteWholeFile(text, "not a library"));
    const QString other = OtherLibrary();
    ASSERT_FALSE(other.isEmpty());

    // The three messages must stay distinct: nothing found, a file that does not load, and a
    // library that loads but is no sound module.
    EXPECT_NE(LoadFailure({missing}).find("was not found"), std::string::npos);
    try {
        LoadSoundModule({missing, text});
        ADD_FAILURE() << "loaded";
    } catch (const TSoundError& e) {
        EXPECT_EQ(e.Cause(), TSoundFailure::NoModule);
    }
    const std::string garbage = LoadFailure({missing, text});
    EXPECT_NE(garbage.find("Cannot load the sound module"), std::string::npos) << garbage;
    EXPECT_NE(garbage.find("text.so"), std::string::npos) << garbage;
    const std::string noModule = LoadFailure({other});
    EXPECT_NE(noModule.find("not a sound module"), std::string::npos) << noModule;
}

TEST(SoundModule, TheFirstRealModuleIsLoadedAndPlaysItsPart) {
    const QString module = qEnvironmentVariable("TESMORA_SOUND_MODULE");
    ASSERT_FALSE(module.isEmpty()) << "TESMORA_SOUND_MODULE is not set";
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("text.so"));
    ASSERT_TRUE(WriteWholeFile(text, "not a library"));
    const QString wav = folder.filePath(QStringLiteral("tone.wav"));
    std::string error;
    // A tenth of a second of constant level is enough, since just decoding and opening matter
    // here.
    ASSERT_TRUE(WriteSoundFile(wav.toStdString(), "wav", "pcm_s16le",
                               std::vector<float>(4410, 0.5f), 44100, error))
        << error;

    // The two unusable candidates come first, so success proves that the search goes on past them.
    const TSoundBackend& backend =
        LoadSoundModule({folder.filePath(QStringLiteral("missing.so")), text, module});
    // The module's own backend, not the one linked into this test.
    EXPECT_NE(&backend, TesmoraSoundBackend());
    EXPECT_TRUE(backend.FileDecodes(wav, "wav"));
    EXPECT_FALSE(backend.FileDecodes(text, "wav"));
    // Set before the devices are listed, so that the result does not depend on the machine's sound
    // hardware.
    qputenv("SDL_AUDIODRIVER", "dummy");
    EXPECT_GE(backend.DeviceCount(), 1);
    EXPECT_EQ(backend.DeviceName(0), QStringLiteral("既定の出力"));

    // Why a sound does not play reaches the program from inside the module.
    const auto playFailure = [&](const QString& file, const char* format) {
        TSoundFileIn input(format);
        input.SetFileName(file);
        const std::atomic<int> volume{0};
        const std::atomic<bool> stop{false};
        // The exception is thrown inside the module. The first handler matches if both sides share
        // the TSoundError type; otherwise the second one reports it. An empty result means that
        // the play ended without an error.
        try {
            backend.Play(input, 0, 1.0f, volume, stop);
        } catch (const TSoundError& e) {
            return std::optional<TSoundFailure>(e.Cause());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a TSoundError: " << e.what();
        }
        return std::optional<TSoundFailure>();
    };
    EXPECT_EQ(playFailure(text, "wav"), TSoundFailure::FileUnreadable);
    // The file is readable this time, so the output that cannot be opened is the one remaining
    // cause.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE",
            folder.filePath(QStringLiteral("no/folder/disk.raw")).toLocal8Bit());
    EXPECT_EQ(playFailure(wav, "wav"), TSoundFailure::NoDevice);
    // The environment belongs to the whole process, so later tests would inherit these values.
    qunsetenv("SDL_DISKAUDIOFILE");
    qunsetenv("SDL_AUDIODRIVER");
}
