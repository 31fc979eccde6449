#pragma once
// What the bulletin window needs of the program's sound player: play one sound file.
#include <QString>

class TSoundPlayer {
public:
    virtual ~TSoundPlayer() = default;
    // Plays the file if the player exists and the file does; nothing happens otherwise.
    virtual void PlayFile(const QString& filename) = 0;
};
