// The dialogs the strip opens are stacked above it by a real window manager: Xvfb and openbox
// run for the test, and the stacking probe opens the windows there and reports what it sees.
#include "TestSupport.h"

#include <QMap>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
// Ends a helper process that the test started.
struct Running {
    ~Running() {
        if (Process.state() == QProcess::NotRunning)
            return;
        Process.terminate();
        if (!Process.waitForFinished(10000))
            Process.kill();
        Process.waitForFinished(10000);
    }
    QProcess Process;
};

// "name: value" lines.
QMap<QString, QString> Observations(const QString& output) {
    QMap<QString, QString> seen;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.lastIndexOf(QStringLiteral(": "));
        if (colon > 0)
            seen.insert(line.left(colon), line.mid(colon + 2).trimmed());
    }
    return seen;
}
} // namespace

TEST(WindowStacking, DialogsTheStripOpensStayAboveItUnderAWindowManager) {
    const QString probe = qEnvironmentVariable("TESMORA_STACKING_PROBE");
    ASSERT_FALSE(probe.isEmpty()) << "TESMORA_STACKING_PROBE is not set";

    // A display of its own: Xvfb picks a free number and writes it to its output.
    Running xvfb;
    xvfb.Process.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    ASSERT_TRUE(xvfb.Process.waitForStarted(30000)) << "Xvfb (scripts/setup installs it)";
    QString display;
    ASSERT_TRUE(WaitFor([&] {
        xvfb.Process.waitForReadyRead(100);
        display += QString::fromLatin1(xvfb.Process.readAllStandardOutput());
        return display.endsWith(QLatin1Char('\n'));
    }));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display.trimmed());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    Running openbox;
    openbox.Process.setProcessEnvironment(environment);
    openbox.Process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(openbox.Process.waitForStarted(30000)) << "openbox (scripts/setup installs it)";

    // The probe waits for the window manager itself.
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(probe, {});
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString output = QString::fromUtf8(run.readAllStandardOutput());
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    ASSERT_EQ(run.exitCode(), 0) << output.toStdString() << errors.toStdString();

    const QMap<QString, QString> seen = Observations(output);
    // The camera selection dialog (modal) belongs to the strip: window managers keep it above the
    // strip and give it the focus, also when the user clicks the strip it blocks.
    EXPECT_EQ(seen.value(QStringLiteral("selection opened")), QStringLiteral("above"));
    EXPECT_EQ(seen.value(QStringLiteral("selection transient for strip")), QStringLiteral("yes"));
    EXPECT_EQ(seen.value(QStringLiteral("strip clicked, active")), QStringLiteral("dialog"));
    EXPECT_EQ(seen.value(QStringLiteral("strip clicked")), QStringLiteral("above"));
    EXPECT_EQ(seen.value(QStringLiteral("settings opened")), QStringLiteral("above"));
    EXPECT_EQ(seen.value(QStringLiteral("settings transient for strip")), QStringLiteral("yes"));
}
