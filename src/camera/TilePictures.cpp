/*
 * Keeps the pictures sorted by time, with FCurrent as the index of the one shown and FPlaying as
 * the switch between browsing and playback. During playback the four browsing moves refuse, Add
 * leaves FCurrent alone, and MovieStep advances it. Trimming waits as well, so the first Add after
 * playback removes the whole surplus.
 */
#include "camera/TilePictures.h"

#include <algorithm>

bool TTilePictures::Add(PImageListRec rec) {
    if (!rec)
        return false;
    // Read before rec is moved into the list.
    const TDateTime time = rec->DataTime;
    // Finds the first picture later than this one, so one with an equal time goes in behind those
    // already there.
    const auto at =
        std::upper_bound(FList.begin(), FList.end(), time,
                         [](TDateTime t, const PImageListRec& r) { return t < r->DataTime; });
    FList.insert(at, std::move(rec));
    if (FPlaying)
        return false;
    // With 34 pictures after a playback, the four oldest go. A late arrival older than the 30 kept
    // ones lands at the front and is released here at once.
    while (Count() > KeepCount) {
        FList.erase(FList.begin());
        if (FCurrent > 0)
            --FCurrent;
    }
    FCurrent = Count() - 1;
    return true;
}

void TTilePictures::Clear() {
    FList.clear();
    FCurrent = 0;
}

const TImageListRec* TTilePictures::CurrentRec() const {
    return At(FCurrent);
}

const TImageListRec* TTilePictures::At(int index) const {
    // This also covers the empty list, where FCurrent is 0 and so is the count.
    if (index < 0 || index >= Count())
        return nullptr;
    return FList[static_cast<size_t>(index)].get();
}

TTilePictures::TPlayStart TTilePictures::Play() {
    if (FPlaying || !CanPlay())
        return TPlayStart::Refused;
    FPlaying = true;
    if (FCurrent != Count() - 1)
        return TPlayStart::Started;
    FCurrent = 0;
    return TPlayStart::FromFirst;
}

bool TTilePictures::Stop() {
    if (!FPlaying)
        return false;
    FPlaying = false;
    return true;
}

bool TTilePictures::Prev() {
    if (FList.empty() || FPlaying || FCurrent - 1 < 0)
        return false;
    --FCurrent;
    return true;
}

bool TTilePictures::Next() {
    if (FList.empty() || FPlaying || FCurrent + 1 >= Count())
        return false;
    ++FCurrent;
    return true;
}

bool TTilePictures::First() {
    if (FList.empty() || FPlaying || FCurrent <= 0)
        return false;
    FCurrent = 0;
    return true;
}

bool TTilePictures::Last() {
    if (FList.empty() || FPlaying || FCurrent == Count() - 1)
        return false;
    FCurrent = Count() - 1;
    return true;
}

TTilePictures::TMovieStep TTilePictures::MovieStep(bool loop) {
    if (!FPlaying)
        return TMovieStep::Idle;
    if (FCurrent + 1 < Count()) {
        ++FCurrent;
        return TMovieStep::Stepped;
    }
    if (loop) {
        FCurrent = 0;
        return TMovieStep::Stepped;
    }
    // FCurrent stays on the newest picture, so a following Play starts from the oldest.
    FPlaying = false;
    return TMovieStep::Ended;
}

int MarkerOffset(int current, int count, int width) {
    // Also keeps the denominator below from being zero.
    if (count <= 1)
        return 0;
    // Widened before multiplying, so that the product does not overflow an int.
    const long long numerator = static_cast<long long>(current) * width;
    const long long denominator = count - 1;
    long long quotient = numerator / denominator;
    // Comparing twice the remainder with the denominator finds halves without floating point. For
    // the middle of three pictures, width 5 gives 2 rest 1, a tie that stays at the even 2; width
    // 7 gives 3 rest 1, a tie that goes up to 4.
    const long long twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        ++quotient;
    return static_cast<int>(quotient);
}
