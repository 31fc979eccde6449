// The cameras open at the end of one run reopen at the next start, one every 4 seconds in their
// saved order, download into their own folders, and are saved again at the end.
#include "AgencySim.h"
#include "SimCatalogue.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// Every picture file saved below folder.
QStringList SavedPictures(const QString& folder) {
    // Pictures lie in subfolders, so the search is recursive, but only the bare file names are
    // returned. A folder that does not exist yet gives an empty list, which lets the test poll for
    // it.
    QStringList names;
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QFileInfo(it.next()).fileName();
    return names;
}

QString IniValue(const QByteArray& ini, const QString& key) {
    // Sections are ignored and the first line with the key counts. The carriage returns are
    // removed because $ matches just before the line feed, and the value would otherwise end in
    // one.
    const QRegularExpression line(QStringLiteral("^") + key + QStringLiteral("=(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(ini).remove(QLatin1Char('\r'))).captured(1);
}
} // namespace

TEST(LastVols, ThreeCamerasReopenFourSecondsApartAndAreSavedAgain) {
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("tesmora"));
    const QString copy = CopyProgram(program);
    ASSERT_TRUE(copy.isEmpty()) << copy.toStdString();
    AgencySim sim;
    ASSERT_GT(sim.Start(), 0);

    // Deliberately not in catalogue order, so that reopening by catalogue order would fail the
    // time checks below.
    std::vector<const SimCamera*> cameras = {&SimCameras()[0], &SimCameras()[4], &SimCameras()[2]};
    QStringList names;
    for (const SimCamera* camera : cameras)
        names << QString::fromStdString(camera->Name);
    // The empty place before the first name must be skipped on reading; it is gone from the value
    // expected at the end.
    ASSERT_TRUE(WriteWholeFile(
        folder.filePath(QStringLiteral("Tesmora.ini")),
        (QStringLiteral("[Frame]\r\nLastVols=,") + names.join(',') + QStringLiteral(",\r\n"))
            .toUtf8()));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Started before the process, so the measured times include the program's own start.
    QElapsedTimer clock;
    clock.start();
    process.start(program, {QStringLiteral("--agency"), QString::fromStdString(sim.BaseUrl())});
    ASSERT_TRUE(process.waitForStarted(30000));

    // A camera's folder appears with its first saved picture, right after its tile opened.
    const QString images = folder.filePath(QStringLiteral("Images"));
    std::vector<qint64> appeared;
    // Waits in the saved order. If a later camera came first, its wait would end at once and the
    // gap to the one before would be too short.
    for (const QString& name : names) {
        const QString cameraFolder = images + QLatin1Char('/') + name;
        ASSERT_TRUE(WaitFor([&] { return !SavedPictures(cameraFolder).isEmpty(); }, 60000))
            << name.toStdString();
        appeared.push_back(clock.elapsed());
    }
    EXPECT_GE(appeared[0], 3500) << "the first tile opens 4 s after the first show";
    for (size_t i = 1; i < appeared.size(); ++i) {
        // The bounds leave room around 4 seconds for polling and downloading: pictures seen at
        // 4200 and 8300 ms give a gap of 4100, which passes, while two tiles opened together fail
        // the lower bound.
        EXPECT_GE(appeared[i] - appeared[i - 1], 3000) << i;
        EXPECT_LE(appeared[i] - appeared[i - 1], 8000) << i;
    }

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    // LastVols is saved at the end of the run, so the file is read only after the process has
    // finished.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);

    // Each camera's folder holds that camera's pictures only.
    for (size_t i = 0; i < cameras.size(); ++i) {
        // The simulator's file names end in the camera's number, which shows a picture stored in
        // the wrong folder.
        const QString suffix = QStringLiteral("_%1.jpg").arg(cameras[i]->Number);
        for (const QString& file : SavedPictures(images + QLatin1Char('/') + names[i]))
            EXPECT_TRUE(file.endsWith(suffix))
                << names[i].toStdString() << ": " << file.toStdString();
    }
    const QByteArray ini = ReadWholeFile(folder.filePath(QStringLiteral("Tesmora.ini")));
    // Three names and two empty places make five fields, with the names moved up to the front.
    EXPECT_EQ(IniValue(ini, QStringLiteral("LastVols")), names.join(',') + QStringLiteral(",,"));
}
