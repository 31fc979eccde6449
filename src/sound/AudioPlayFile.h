#pragma once
// PlayFile over a TAudioEx the caller owns: plays at the player's current volume, which stays
// untouched.
#include "sound/AudioEx.h"
#include "sound/SoundPlayer.h"

class TAudioPlayFile : public TSoundPlayer {
public:
    // audio may be null: nothing is ever played then.
    explicit TAudioPlayFile(TAudioEx* audio) : FAudio(audio) {}
    void PlayFile(const QString& filename) override;

private:
    TAudioEx* FAudio;
};
