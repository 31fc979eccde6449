// Where the program keeps its files: beside a writable executable, in the user's folders for an
// installed one. Read-only folders are made with their mode, which holds for root too.
#include "TestSupport.h"
#include "common/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Builds a small tree in a temporary folder for each test: "app" is a writable program folder,
// "inst/bin" a read-only one with its data in "inst/share/tesmora", and "locked" a place that
// refuses writing. The folders have to exist before their modes can be changed.
class ProgramFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(FRoot.isValid());
        for (const char* folder :
             {"app", "inst/bin", "inst/share/tesmora", "home/Pictures", "locked"})
            ASSERT_TRUE(QDir().mkpath(Path(folder)));
        MakeReadOnly("inst/bin");
        MakeReadOnly("locked");
    }
    void TearDown() override {
        // Read-only folders are given back their write permission so that they can be removed.
        for (const QString& folder : FReadOnly)
            QFile::setPermissions(folder, kWritableFolder);
    }

    QString Path(const QString& relative) const {
        return FRoot.path() + QLatin1Char('/') + relative;
    }
    // The folder is recorded only once its mode has changed, so TearDown restores just what was
    // altered. The assertion returns from this helper alone, not from its caller.
    void MakeReadOnly(const QString& relative) {
        ASSERT_TRUE(QFile::setPermissions(Path(relative), kReadOnlyFolder));
        FReadOnly.append(Path(relative));
    }
    // Leaves an empty file, cutting off any earlier content; it is closed when out goes out of
    // scope.
    void Touch(const QString& file) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }

    // Removes the whole tree when the fixture is destroyed, which comes after TearDown.
    QTemporaryDir FRoot;
    QStringList FReadOnly;
};
} // namespace

TEST_F(ProgramFoldersTest, WritableMeansThePermissionsAllowItWhoeverRuns) {
    Touch(Path("app/file"));
    EXPECT_TRUE(IsWritableFolder(Path("app")));
    EXPECT_FALSE(IsWritableFolder(Path("locked"))) << "read-only by its mode, also for root";
    EXPECT_FALSE(IsWritableFolder(Path("missing")));
    // A path to a plain file is refused even though it lies in a writable folder.
    EXPECT_FALSE(IsWritableFolder(Path("app/file")));

    EXPECT_FALSE(IsInstalledProgram(Path("app")));
    EXPECT_TRUE(IsInstalledProgram(Path("inst/bin")));
    // Root may write into /usr/bin; an installed program there still counts as installed.
    EXPECT_TRUE(IsInstalledProgram(QStringLiteral("/usr/bin")));
    // The slash at the end must not change the answer.
    EXPECT_TRUE(IsInstalledProgram(QStringLiteral("/usr/local/bin/")));
}

TEST_F(ProgramFoldersTest, TheFolderDecision) {
    const QString home = Path("home");
    // User lists the home, config, data and pictures folders in that order. Problems names each
    // place that was tried and refused, settings first, then images. With "locked" as config and
    // pictures folder and "locked/data" as data folder, settings try locked/tesmora and then
    // home/.config/tesmora; images try locked/Tesmora and locked/data/tesmora/Images before
    // home/.local/share/tesmora/Images. That makes three problems.
    const struct {
        const char* Name;
        QString Program;
        TUserFolders User;
        bool Installed;
        QString Settings;
        QString Images;
        QStringList Problems;
    } cases[] = {
        {"writable program folder: everything beside it",
         Path("app"),
         {home, Path("config"), Path("data"), home + "/Pictures"},
         false,
         Path("app"),
         Path("app/Images"),
         {}},
        {"read-only, XDG_CONFIG_HOME set, pictures folder present",
         Path("inst/bin"),
         {home, Path("config"), Path("data"), home + "/Pictures"},
         true,
         Path("config/tesmora"),
         home + "/Pictures/Tesmora",
         {}},
        {"read-only, no XDG variables, no ~/.config, no pictures folder",
         Path("inst/bin"),
         {home, {}, {}, {}},
         true,
         home + "/.config/tesmora",
         home + "/.local/share/tesmora/Images",
         {}},
        {"relative XDG values are ignored",
         Path("inst/bin"),
         {home, QStringLiteral("config"), QStringLiteral("data"), QStringLiteral("Pictures")},
         true,
         home + "/.config/tesmora",
         home + "/.local/share/tesmora/Images",
         {}},
        {"pictures folder missing, XDG_DATA_HOME set",
         Path("inst/bin"),
         {home, {}, Path("data"), home + "/Bilder"},
         true,
         home + "/.config/tesmora",
         Path("data/tesmora/Images"),
         {}},
        {"the home folder as pictures folder is switched off",
         Path("inst/bin"),
         {home, {}, {}, home + "/"},
         true,
         home + "/.config/tesmora",
         home + "/.local/share/tesmora/Images",
         {}},
        {"unwritable XDG folders fall back to the home folder",
         Path("inst/bin"),
         {home, Path("locked"), Path("locked/data"), Path("locked")},
         true,
         home + "/.config/tesmora",
         home + "/.local/share/tesmora/Images",
         {Path("locked/tesmora: cannot be written"), Path("locked/Tesmora: cannot be written"),
          Path("locked/data/tesmora/Images: cannot be written")}},
        {"nothing writable: the last place, named as a problem",
         Path("inst/bin"),
         {Path("locked"), {}, {}, {}},
         true,
         Path("locked/.config/tesmora"),
         Path("locked/.local/share/tesmora/Images"),
         {Path("locked/.config/tesmora: cannot be written"),
          Path("locked/.local/share/tesmora/Images: cannot be written")}},
    };
    for (const auto& c : cases) {
        const TProgramFolders folders = DecideProgramFolders(c.Program, c.User);
        EXPECT_EQ(folders.Installed, c.Installed) << c.Name;
        EXPECT_EQ(folders.SettingsFolder, c.Settings) << c.Name;
        EXPECT_EQ(folders.ImageFolder, c.Images) << c.Name;
        EXPECT_EQ(folders.Problems, c.Problems) << c.Name;
    }
    EXPECT_FALSE(QFileInfo::exists(home + "/.config")) << "deciding creates nothing";
    // This folder is offered as the config folder in the first two cases but is not made by SetUp.
    // A folder that does not exist yet can therefore be chosen, and it is left to others to create
    // it.
    EXPECT_FALSE(QFileInfo::exists(Path("config")));
}

TEST_F(ProgramFoldersTest, TheSoundIsBesideTheProgramElseInTheInstalledDataFolder) {
    const QString installed = Path("inst/share/tesmora/Beep.wma");
    const TUserFolders user{Path("home"), {}, {}, {}};
    // Asserted first because the expected sound path below is built on this folder, which is found
    // from the program folder as ../share/tesmora.
    ASSERT_EQ(InstalledDataFolder(Path("inst/bin")), Path("inst/share/tesmora"));

    EXPECT_EQ(DecideProgramFolders(Path("inst/bin"), user).SoundFile, installed)
        << "none yet: where the package puts it";
    // For a writable program folder the path beside the program is given even though no such file
    // exists.
    EXPECT_EQ(DecideProgramFolders(Path("app"), user).SoundFile, Path("app/Beep.wma"));

    Touch(installed);
    EXPECT_EQ(DecideProgramFolders(Path("inst/bin"), user).SoundFile, installed);

    // The folder is opened just long enough to place the file. It must be read-only again before
    // the next decision, or it would count as a writable program folder and the installed case
    // would not be tested.
    QFile::setPermissions(Path("inst/bin"), kWritableFolder);
    Touch(Path("inst/bin/Beep.wma"));
    QFile::setPermissions(Path("inst/bin"), kReadOnlyFolder);
    // Both files exist now, and the one beside the program wins.
    EXPECT_EQ(DecideProgramFolders(Path("inst/bin"), user).SoundFile, Path("inst/bin/Beep.wma"));
}
