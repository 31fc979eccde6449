// Where a timelapse goes unless the user names a file: the videos folder, else the pictures
// folder, else the home folder.
#include "TestSupport.h"
#include "timelapse/TimelapseFolder.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(TimelapseFolder, TheVideosFolderElseThePicturesFolderElseHome) {
    struct Case {
        const char* Name;
        bool UserDirs;        // user-dirs.dirs names Filme and Bilder
        QStringList Made;     // the folders there
        const char* Expected; // below home; empty for home itself
    };
    // Filme and Bilder differ from the default names, so a result shows whether user-dirs.dirs was
    // read. In the second and third rows a Videos folder exists but must not be taken, because the
    // file names another one.
    const Case cases[] = {
        {"the videos folder the user named", true, {"Filme", "Bilder"}, "Filme"},
        {"no videos folder: the pictures folder", true, {"Bilder", "Videos"}, "Bilder"},
        {"neither: home", true, {"Videos", "Pictures"}, ""},
        {"the XDG defaults", false, {"Videos"}, "Videos"},
        {"the XDG default pictures folder", false, {"Pictures"}, "Pictures"},
        {"nothing at all", false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets an empty home of its own, so folders made for one row cannot satisfy the
        // next.
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QDir root(home.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral(".config")));
        for (const QString& folder : c.Made)
            ASSERT_TRUE(root.mkpath(folder));
        // Without the file the default names Videos and Pictures apply below home.
        if (c.UserDirs) {
            ASSERT_TRUE(WriteWholeFile(root.filePath(QStringLiteral(".config/user-dirs.dirs")),
                                       "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n"
                                       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
        }
        // Both variables must stay set until DefaultTimelapseFolder has returned. XDG_CONFIG_HOME
        // is set as well, since a value from the tester's own session would take precedence over
        // .config below HOME.
        const ScopedEnv homeVariable("HOME", QFile::encodeName(home.path()));
        const ScopedEnv config("XDG_CONFIG_HOME",
                               QFile::encodeName(root.filePath(QStringLiteral(".config"))));
        const QString expected =
            *c.Expected ? root.filePath(QString::fromUtf8(c.Expected)) : home.path();
        EXPECT_EQ(QDir::cleanPath(DefaultTimelapseFolder()), QDir::cleanPath(expected));
    }
}
