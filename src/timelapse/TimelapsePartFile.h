#pragma once
// The file an export writes into until it is complete: a hidden name of its own beside the chosen
// file, renamed to it at the end. Whatever goes wrong before, the chosen file stays as it was and
// the part file goes.
#include <QString>

class TTimelapsePartFile {
public:
    // Makes a new empty part file beside target (mode 0666 less the umask, as a new file gets).
    // Throws std::runtime_error when the folder does not take it.
    explicit TTimelapsePartFile(const QString& target);
    // Removes the part file unless it was committed.
    ~TTimelapsePartFile();
    TTimelapsePartFile(const TTimelapsePartFile&) = delete;
    TTimelapsePartFile& operator=(const TTimelapsePartFile&) = delete;

    const QString& Path() const { return FPath; }
    // Renames the part file to the target, replacing a file there. Throws std::runtime_error.
    void Commit();

private:
    QString FTarget;
    QString FPath;
    bool FCommitted = false;
};
