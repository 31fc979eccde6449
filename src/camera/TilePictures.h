#pragma once
// The pictures a camera tile keeps, which one it shows and its playback state. Knows nothing of
// drawing: every operation says whether the tile has to draw the current picture again.
#include "common/ImageRec.h"

#include <vector>

class TTilePictures {
public:
    // Kept pictures outside playback; playback can let the list grow beyond this.
    static constexpr int KeepCount = 30;
    // Playback starts only with more than this many pictures.
    static constexpr int PlayMinimum = 20;

    // Sorts rec in by DataTime (oldest first; equal times keep arrival order). Outside playback
    // the oldest pictures beyond KeepCount are released and the newest becomes current; true
    // then, because the tile shows it. During playback the picture is only stored: false.
    bool Add(PImageListRec rec);
    void Clear();

    int Count() const { return static_cast<int>(FList.size()); }
    int Current() const { return FCurrent; }
    bool Playing() const { return FPlaying; }
    // The picture shown, or nullptr while there is none.
    const TImageListRec* CurrentRec() const;
    const TImageListRec* At(int index) const;

    // There are enough pictures for playback.
    bool CanPlay() const { return Count() > PlayMinimum; }
    enum class TPlayStart { Refused, Started, FromFirst };
    // Playback goes on from the picture shown; from the newest, the way a player at the end of a
    // clip starts again, it starts from the oldest (FromFirst: draw it). Nothing else is drawn
    // until the first step.
    TPlayStart Play();
    // Each returns true when it changed what is shown and the tile must draw.
    bool Stop(); // ends playback; the play mark goes
    bool Prev();
    bool Next();
    bool First();
    bool Last();

    enum class TMovieStep { Idle, Stepped, Ended };
    // One playback step: to the next picture, or at the newest to the oldest with loop on;
    // with loop off playback ends there (Ended: draw once more, the timer stays off).
    TMovieStep MovieStep(bool loop);

private:
    std::vector<PImageListRec> FList;
    int FCurrent = 0;
    bool FPlaying = false;
};

// Offset of the position marker from the left end of a scale width pixels long: the current
// picture's share of the way from the oldest to the newest, rounded half to even. A single
// picture sits at the left end.
int MarkerOffset(int current, int count, int width);
