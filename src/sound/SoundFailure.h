#pragma once
// Why a sound did not play. The sound module throws these too: the program and the module are
// built from this one header, and the C++ runtime matches an exception's type by its name, so the
// cause crosses the module's boundary.
#include <stdexcept>
#include <string>

enum class TSoundFailure {
    NoDevice,       // no sound output could be opened, or it was lost while playing
    FileMissing,    // the sound file does not exist
    FileUnreadable, // the file exists but cannot be read as sound of a known kind
    NoModule,       // the sound module is missing or cannot be loaded
};

class TSoundError : public std::runtime_error {
public:
    TSoundError(TSoundFailure cause, const std::string& message)
        : std::runtime_error(message), FCause(cause) {}
    TSoundFailure Cause() const { return FCause; }

private:
    TSoundFailure FCause;
};
