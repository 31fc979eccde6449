#pragma once
// One file input of the sound player: the file it plays, whether it repeats it, and the test
// whether the file decodes in this input's format.
#include "sound/SoundDecoder.h"

#include <QString>
#include <memory>

class TSoundFileIn {
public:
    // format: the demuxer of this input, "wav", "mp3" or "asf" (WMA).
    explicit TSoundFileIn(const char* format) : FFormat(format) {}

    void SetFileName(const QString& name) { FFileName = name; }
    const QString& FileName() const { return FFileName; }
    void SetLoop(bool loop) { FLoop = loop; }
    bool Loop() const { return FLoop; }

    // The file exists and its first sound frame decodes.
    bool Valid() const;
    // A decoder at the start of the file. Throws std::runtime_error.
    std::unique_ptr<TSoundDecoder> Open() const;

private:
    const char* FFormat;
    QString FFileName;
    bool FLoop = false;
};
