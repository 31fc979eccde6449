#pragma once
// Shared fixtures of the tests.
#include "camera/TileFetcher.h"
#include "common/DateTime.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ctime>
#include <functional>

// Folder modes: everyone may read and enter; only the owner may write the writable one.
constexpr QFileDevice::Permissions kReadOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kWritableFolder = kReadOnlyFolder | QFileDevice::WriteOwner;

// How long a test waits for an event of a window, a thread or the simulator before it fails.
inline constexpr int kWaitMs = 30000;

// Built with AddressSanitizer or ThreadSanitizer: freed memory is held back for a while and every
// allocation is padded, so the resident size says little about what the program keeps.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// A temporary program folder: AppPath points at it while the object lives.
class TempAppPath {
public:
    TempAppPath();
    ~TempAppPath();
    QString path() const { return FDir.path(); }
    QString file(const QString& name) const { return FDir.filePath(name); }
    // The error log written there so far; empty when there is none.
    QString errorLog() const;

private:
    QTemporaryDir FDir;
    QString FOldPath;
};

// Sets an environment variable for the life of the object; an empty value unsets it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* FName;
    bool FHad;
    QByteArray FOld;
};

QByteArray ReadWholeFile(const QString& path);
bool WriteWholeFile(const QString& path, const QByteArray& bytes);

// Every entry below folder as a path relative to it, sorted; links are listed, not entered.
QStringList TreeBelow(const QString& folder);

// Copies the program the build made (environment TESMORA_BINARY) to path, executable, for the
// end-to-end tests; empty when it worked, otherwise what went wrong.
QString CopyProgram(const QString& path);

// Polls condition every 20 ms until it holds (true) or timeoutMs has passed (false); for tests
// that watch another process, which sends no events.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = kWaitMs);

// Like WaitFor, but runs the event loop meanwhile: for conditions that wait on queued signals
// and timers of this process.
bool WaitForEvents(const std::function<bool()>& condition, int timeoutMs = kWaitMs);

// The program's date-time value of a wall-clock minute; a date that does not exist fails the test.
TDateTime DateTimeAt(int year, int month, int day, int hour, int minute = 0);

// One of the agency's official sample reports under tests/fixtures/jma (environment
// TESMORA_FIXTURES), for example "67_01_01_140927_VFVO56.xml"; empty when it cannot be read.
QByteArray AgencySample(const QString& name);

// The name of the simulator's camera i, as its camera list gives it.
QString SimCameraName(int i);

// A tile's download thread that downloads nothing; the test pushes the records itself.
class TIdleFetcher : public TTileFetcher {
public:
    void SetIndex(int) override {}
    void SetPeriod(std::chrono::milliseconds) override {}
};

// The time_t of a wall-clock minute in Japan, the agency's clock (UTC+9 all year).
std::time_t JapanTime(int year, int month, int day, int hour, int minute);

// Sets the machine's time zone (TZ) for this process while the object lives; the zone in force
// before comes back at its end.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray& zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool FHad;
    QByteArray FOld;
};
