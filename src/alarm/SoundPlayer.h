#pragma once
// What the alarm needs of the program's sound player: play one sound file.
#include <QString>

class TSoundPlayer {
public:
    virtual ~TSoundPlayer() = default;
    // Plays the file; a missing file gives way to the program's own sound. A sound that cannot
    // play is told to the user by the player, once for each cause.
    virtual void PlayFile(const QString& filename) = 0;
};
