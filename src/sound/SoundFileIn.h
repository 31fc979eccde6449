#pragma once
// One file input of the sound player: the file it plays, the demuxer it is read with and whether
// it repeats.
#include <QString>

class TSoundFileIn {
public:
    // format: the demuxer of this input, "wav", "mp3" or "asf" (WMA).
    explicit TSoundFileIn(const char* format) : FFormat(format) {}

    void SetFileName(const QString& name) { FFileName = name; }
    const QString& FileName() const { return FFileName; }
    const char* Format() const { return FFormat; }
    void SetLoop(bool loop) { FLoop = loop; }
    bool Loop() const { return FLoop; }

private:
    const char* FFormat;
    QString FFileName;
    bool FLoop = false;
};
