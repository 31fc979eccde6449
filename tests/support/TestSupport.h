#pragma once
// Shared fixtures of the tests.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

// A temporary program folder: AppPath points at it while the object lives.
class TempAppPath {
public:
    TempAppPath();
    ~TempAppPath();
    QString path() const { return FDir.path(); }
    QString file(const QString& name) const { return FDir.filePath(name); }

private:
    QTemporaryDir FDir;
    QString FOldPath;
};

QByteArray ReadWholeFile(const QString& path);
bool WriteWholeFile(const QString& path, const QByteArray& bytes);

// Polls condition every 20 ms until it holds (true) or timeoutMs has passed (false); for tests
// that watch another process, which sends no events.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 30000);

// Like WaitFor, but runs the event loop meanwhile: for conditions that wait on queued signals
// and timers of this process.
bool WaitForEvents(const std::function<bool()>& condition, int timeoutMs = 30000);
