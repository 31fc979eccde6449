/*
 * Exercises the pictures behind a camera tile and the tile's menu. The list keeps its records in
 * time order with a current position, and playback changes the rules: new pictures are still
 * stored, but they neither move the position nor trim the list, and manual stepping is refused
 * until playback stops. Records here differ only in their minute, so a minute read back identifies
 * a picture whatever its index. Marker position, menu hits and captions are plain functions
 * checked against tables or fixed texts.
 */
#include "camera/TileMenu.h"
#include "camera/TilePictures.h"

#include <gtest/gtest.h>

namespace {
// A record whose time is minute m of one day, so that order and captions are easy to read.
PImageListRec Rec(int minute) {
    auto rec = std::make_unique<TImageListRec>();
    // The result of the encoding is not checked, so the minute must lie between 0 and 59.
    TryEncodeDateTime(2024, 5, 1, 12, minute, 0, 0, rec->DataTime);
    return rec;
}

int MinuteOf(const TImageListRec* rec) {
    return DateTimeToQDateTime(rec->DataTime).time().minute();
}

// Adds minutes 0 to count - 1, so in a list that starts empty the index equals the minute until
// trimming sets in.
void Fill(TTilePictures& pictures, int count) {
    for (int m = 0; m < count; ++m)
        pictures.Add(Rec(m));
}
} // namespace

TEST(TilePictures, KeepsTheNewestThirtyAndShowsTheNewest) {
    TTilePictures pictures;
    EXPECT_EQ(pictures.CurrentRec(), nullptr);
    EXPECT_TRUE(pictures.Add(Rec(0)));
    EXPECT_EQ(pictures.Count(), 1);
    EXPECT_EQ(pictures.Current(), 0);
    // Offers minute 0 again and then 1 to 30. The thirty newest are minutes 1 to 30, at indexes 0
    // to 29.
    Fill(pictures, 31);
    EXPECT_EQ(pictures.Count(), 30);
    EXPECT_EQ(pictures.Current(), 29);
    EXPECT_EQ(MinuteOf(pictures.At(29)), 30);
    EXPECT_EQ(MinuteOf(pictures.At(0)), 1);
    EXPECT_FALSE(pictures.Add(nullptr));
}

TEST(TilePictures, LateOlderPictureIsSortedToTheFrontAndTrimmedWhenFull) {
    TTilePictures pictures;
    pictures.Add(Rec(10));
    pictures.Add(Rec(20));
    EXPECT_TRUE(pictures.Add(Rec(5)));
    EXPECT_EQ(MinuteOf(pictures.At(0)), 5);
    // The shown picture stays the same although its index moves from 1 to 2.
    EXPECT_EQ(MinuteOf(pictures.CurrentRec()), 20);

    TTilePictures full;
    for (int m = 10; m < 40; ++m)
        full.Add(Rec(m));
    // Thirty pictures from 10 to 39 are already held, so the late one sorts to the front and is
    // the one trimmed; minute 10 is the oldest again.
    full.Add(Rec(0));
    EXPECT_EQ(full.Count(), 30);
    EXPECT_EQ(MinuteOf(full.At(0)), 10);
}

// Twenty pictures are too few and the twenty-first makes playback possible.
TEST(TilePictures, PlaybackNeedsMoreThanTwentyPicturesAndRefusesStepping) {
    TTilePictures pictures;
    Fill(pictures, 20);
    EXPECT_FALSE(pictures.CanPlay());
    EXPECT_EQ(pictures.Play(), TTilePictures::TPlayStart::Refused);
    EXPECT_FALSE(pictures.Playing());
    pictures.Add(Rec(20));
    EXPECT_TRUE(pictures.CanPlay());
    // Leaves the newest picture first, because Play there would answer FromFirst and not Started.
    ASSERT_TRUE(pictures.First());
    EXPECT_EQ(pictures.Play(), TTilePictures::TPlayStart::Started);
    EXPECT_EQ(pictures.Play(), TTilePictures::TPlayStart::Refused);
    EXPECT_FALSE(pictures.Next());
    EXPECT_FALSE(pictures.Prev());
    EXPECT_FALSE(pictures.First());
    EXPECT_FALSE(pictures.Last());
    EXPECT_EQ(pictures.Current(), 0);
    EXPECT_TRUE(pictures.Stop());
    EXPECT_FALSE(pictures.Stop());
}

// Playing from 0, one step leads to index 1, and two arrivals grow the list to 32 without touching
// that position. The first addition after Stop catches up: 33 pictures are cut to 30, minutes 0 to
// 2 go, and the newest is shown.
TEST(TilePictures, ArrivalDuringPlaybackNeitherJumpsNorTrims) {
    TTilePictures pictures;
    Fill(pictures, 30);
    pictures.First();
    pictures.Play();
    EXPECT_EQ(pictures.MovieStep(false), TTilePictures::TMovieStep::Stepped);
    EXPECT_FALSE(pictures.Add(Rec(30)));
    EXPECT_FALSE(pictures.Add(Rec(31)));
    EXPECT_EQ(pictures.Count(), 32);
    EXPECT_EQ(pictures.Current(), 1);
    pictures.Stop();
    EXPECT_TRUE(pictures.Add(Rec(32)));
    EXPECT_EQ(pictures.Count(), 30);
    EXPECT_EQ(pictures.Current(), 29);
    EXPECT_EQ(MinuteOf(pictures.CurrentRec()), 32);
}

TEST(TilePictures, PlayOnTheNewestStartsFromTheOldestAndEndsOnTheNewestOrWraps) {
    TTilePictures once;
    Fill(once, 21);
    ASSERT_EQ(once.Current(), 20);
    // Nothing follows the newest picture, so playback begins again at index 0.
    EXPECT_EQ(once.Play(), TTilePictures::TPlayStart::FromFirst);
    EXPECT_EQ(once.Current(), 0);
    for (int i = 1; i <= 20; ++i)
        ASSERT_EQ(once.MovieStep(false), TTilePictures::TMovieStep::Stepped) << i;
    // Twenty steps lead from index 0 to 20. The next one finds no further picture, ends playback
    // without moving, and later calls report Idle.
    EXPECT_EQ(once.MovieStep(false), TTilePictures::TMovieStep::Ended);
    EXPECT_FALSE(once.Playing());
    EXPECT_EQ(once.Current(), 20);
    EXPECT_EQ(once.MovieStep(false), TTilePictures::TMovieStep::Idle);

    TTilePictures looping;
    Fill(looping, 21);
    // Starts at index 19: the first step reaches 20 and the second wraps to 0, with playback still
    // running.
    looping.Prev();
    EXPECT_EQ(looping.Play(), TTilePictures::TPlayStart::Started);
    EXPECT_EQ(looping.MovieStep(true), TTilePictures::TMovieStep::Stepped);
    EXPECT_EQ(looping.MovieStep(true), TTilePictures::TMovieStep::Stepped);
    EXPECT_EQ(looping.Current(), 0);
    EXPECT_TRUE(looping.Playing());
}

// A move returns true only if the position changes: First at the oldest, Last at the newest and
// every move on an empty list return false.
TEST(TilePictures, SteppingStopsAtBothEnds) {
    TTilePictures pictures;
    EXPECT_FALSE(pictures.Prev());
    EXPECT_FALSE(pictures.Next());
    EXPECT_FALSE(pictures.First());
    EXPECT_FALSE(pictures.Last());
    Fill(pictures, 3);
    EXPECT_FALSE(pictures.Next());
    EXPECT_FALSE(pictures.Last());
    EXPECT_TRUE(pictures.Prev());
    EXPECT_EQ(pictures.Current(), 1);
    EXPECT_TRUE(pictures.First());
    EXPECT_FALSE(pictures.Prev());
    EXPECT_FALSE(pictures.First());
    EXPECT_TRUE(pictures.Next());
    EXPECT_TRUE(pictures.Last());
    EXPECT_EQ(pictures.Current(), 2);
}

// The offset is current * width / (count - 1), so 1 of 3 on 105 gives 52.5 and rounds to the even
// 52, while on 107 it gives 53.5 and rounds to 54. A single picture would divide by zero and is
// placed at 0.
TEST(MarkerOffset, RoundsHalfToEvenAndPutsASinglePictureAtTheLeft) {
    struct Case {
        const char* name;
        int current, count, width, expected;
    } cases[] = {
        {"single picture", 0, 1, 105, 0},
        {"oldest", 0, 30, 105, 0},
        {"newest", 29, 30, 105, 105},
        {"exact half rounds down to even", 1, 3, 105, 52}, // 52.5
        {"exact half rounds up to even", 1, 3, 107, 54},   // 53.5
        {"a third", 1, 4, 105, 35},
        {"below half", 1, 30, 105, 4}, // 3.62
        {"whole number", 3, 8, 105, 45},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkerOffset(c.current, c.count, c.width), c.expected) << c.name;
}

// Left and top edges belong to a rectangle, right and bottom ones do not: Play covers x = 27 and x
// = 45, but 46 already hits nothing.
TEST(TileMenu, HotRectanglesSelectTheirActionsWithInclusiveLeftTopEdges) {
    const auto& rects = TileMenuRects();
    struct Case {
        int x, y;
        TTileAction expected;
    } cases[] = {
        {27, 17, TTileAction::Play},   {45, 35, TTileAction::Play},   {46, 17, TTileAction::None},
        {50, 20, TTileAction::Stop},   {3, 17, TTileAction::Prev},    {73, 17, TTileAction::Next},
        {3, 3, TTileAction::First},    {137, 3, TTileAction::Last},   {30, 8, TTileAction::None},
        {114, 20, TTileAction::Large}, {137, 17, TTileAction::Close}, {156, 17, TTileAction::None},
        {137, 36, TTileAction::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TileMenuAction(c.x, c.y, rects), c.expected) << c.x << "," << c.y;
}

TEST(TileMenu, CaptionAndTitleTexts) {
    TDateTime t = 0;
    TryEncodeDateTime(2024, 5, 1, 9, 4, 5, 0, t);
    // The camera name holds "%1" on purpose: it must appear unchanged and not be filled in as a
    // QString::arg placeholder. The position is printed as passed, without adding one.
    EXPECT_EQ(TileCaption(QStringLiteral("浅間山%1"), t, 3, 30),
              QStringLiteral("浅間山%1 09:04:05 (3/30)"));
    EXPECT_EQ(LargeImageTitle(QStringLiteral("桜島"), t), QStringLiteral("桜島(09:04:05)"));
}
