/*
 * Helpers that change process-wide state for a while, handle small files, wait for a condition or
 * make dates. The scope objects save the old value in the initialiser list, before the body sets
 * the new one, and restore it in the destructor, so nested ones must end in reverse order. The
 * file helpers report failure through their return value.
 */
#include "TestSupport.h"

#include "SimCatalogue.h"
#include "common/AppGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <ctime>
#include <gtest/gtest.h>

TempAppPath::TempAppPath() : FOldPath(AppPath()) {
    SetAppPath(FDir.path());
}

TempAppPath::~TempAppPath() {
    SetAppPath(FOldPath);
}

QString TempAppPath::errorLog() const {
    return QString::fromUtf8(ReadWholeFile(file(QStringLiteral("TesmoraError.log"))));
}

// FHad tells a variable that was set but empty from one that was not set. Only the pointer to name
// is kept, so the text must outlive the object.
ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : FName(name), FHad(qEnvironmentVariableIsSet(name)), FOld(qgetenv(name)) {
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnv::~ScopedEnv() {
    if (FHad)
        qputenv(FName, FOld);
    else
        qunsetenv(FName);
}

QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

QStringList TreeBelow(const QString& folder) {
    QStringList entries;
    // The System filter also brings in links whose target is gone.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

QString CopyProgram(const QString& path) {
    const QString binary = qEnvironmentVariable("TESMORA_BINARY");
    if (binary.isEmpty())
        return QStringLiteral("TESMORA_BINARY is not set");
    // QFile::copy does not overwrite, so path must not exist yet.
    if (!QFile::copy(binary, path))
        return QStringLiteral("cannot copy %1 to %2").arg(binary, path);
    if (!QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner))
        return QStringLiteral("cannot make %1 executable").arg(path);
    return {};
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

bool WaitForEvents(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // This returns early when no event is pending; the sleep after it keeps the loop from
        // spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QByteArray AgencySample(const QString& name) {
    return ReadWholeFile(qEnvironmentVariable("TESMORA_FIXTURES") + QStringLiteral("/jma/") + name);
}

QString SimCameraName(int i) {
    return QString::fromStdString(SimCameras()[static_cast<size_t>(i)].Name);
}

TDateTime DateTimeAt(int year, int month, int day, int hour, int minute) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDateTime(year, month, day, hour, minute, 0, 0, value));
    return value;
}

std::time_t JapanTime(int year, int month, int day, int hour, int minute) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    // timegm reads the parts as UTC whatever TZ says: 09:00 in Japan is 00:00 UTC, and an earlier
    // hour falls on the day before.
    return timegm(&parts) - 9 * 3600;
}

ScopedTimeZone::ScopedTimeZone(const QByteArray& zone)
    : FHad(qEnvironmentVariableIsSet("TZ")), FOld(qgetenv("TZ")) {
    qputenv("TZ", zone);
    // localtime_r need not look at TZ again by itself; tzset makes the new zone count at once.
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (FHad)
        qputenv("TZ", FOld);
    else
        qunsetenv("TZ");
    tzset();
}
