/*
 * Checks a tile of the strip from the queued picture to the drawn pixel. The fixture gives the
 * tiles a work image to draw into and fakes for the host, the large view and the fetcher; the
 * tests queue picture records, let the event loop run until the tile has taken them, then read
 * captions, pixels and what the fakes recorded. Clicks are in tile coordinates, while reads from
 * the work image add the tile's corner: 8 across for index 0, 176 for index 1, 8 down for both.
 * Some tests use the real large image window and its level dialog instead of the fake.
 */
#include "JpegRecord.h"
#include "TestHistogramForm.h"
#include "TestPictures.h"
#include "TestSupport.h"
#include "gui/strip/OrvaneFrame.h"
#include "gui/viewers/LargeImageForm.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {
// A limit and not a delay: qWaitFor returns as soon as its condition holds.
constexpr int kFrameWaitMs = 5000;
// The colour of both the play mark in the picture and the marker on the scale.
const QRgb kFrameGreen = qRgb(0x00, 0x80, 0x00);

// Rows of the tile: the menu bar starts here, and its controls in tile coordinates.
constexpr int kBarTop = TileHeight - TileMenuBarHeight;
// The bar has two rows of controls: the buttons lie 20 rows below its top, the two ends of the
// scale 5 rows below it.
const QPoint kPlay(30, kBarTop + 20);
const QPoint kStop(53, kBarTop + 20);
const QPoint kPrev(6, kBarTop + 20);
const QPoint kNext(76, kBarTop + 20);
const QPoint kFirst(6, kBarTop + 5);
const QPoint kLast(140, kBarTop + 5);
const QPoint kEnlarge(117, kBarTop + 20);
const QPoint kClose(140, kBarTop + 20);

// Stands in for the large window: it keeps what it was last given and counts the calls, so a test
// can tell "not shown" from "never handed a picture".
class FakeLargeView : public TLargeView {
public:
    void SetImage(const TImageListRec* rec, const QString& text, int index) override {
        // Copies the time and does not keep the pointer, so the record may go away afterwards. A
        // null record reads as time 0.
        Time = rec ? rec->DataTime : 0;
        Text = text;
        Index = index;
        ++Calls;
    }
    bool IsVisible() const override { return Visible; }
    void Show() override { Visible = true; }
    void Hide() override { Visible = false; }

    bool Visible = false;
    TDateTime Time = 0;
    QString Text;
    int Index = -1;
    int Calls = 0;
};

// Writes index changes into the fixture's list. MakeFetcher puts the starting index into the same
// list, so it reads as a history: a tile made at 2 and moved to 1 gives {2, 1}.
class FakeFetcher : public TTileFetcher {
public:
    explicit FakeFetcher(std::vector<int>& indices) : FIndices(indices) {}
    void SetIndex(int index) override { FIndices.push_back(index); }
    void SetPeriod(std::chrono::milliseconds) override {}

private:
    std::vector<int>& FIndices;
};

// The main window as the tiles see it, holding tiles of its own.
class FakeHost : public TTileHost {
public:
    void PostRedraw() override { ++Redraws; }
    void PostClose(int index) override { Closes.push_back(index); }
    // Gives the large view to one tile and takes it from the others, so at most one tile at a time
    // feeds it.
    void RequestCanLarge(int index) override {
        for (size_t i = 0; i < Tiles.size(); ++i)
            Tiles[i]->SetCanLarge(static_cast<int>(i) == index);
    }

    int Redraws = 0;
    std::vector<int> Closes;
    // Not owned: the tests hold the tiles, and RequestCanLarge calls into each entry.
    std::vector<TOrvaneFrame*> Tiles;
};

// The caption line as the tile draws it, on a line wide enough for any caption.
QImage CaptionLine(const QString& text) {
    // Much wider than a tile, so a caption that is too long leaves ink past TileWidth where it can
    // be measured and is not cut off.
    QImage line(600, 13, QImage::Format_RGB32);
    line.fill(Qt::black);
    QPainter painter(&line);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Font size, left margin and alignment have to match the tile's own drawing, because the
    // caption test compares the two pixel by pixel.
    painter.drawText(QRect(2, 0, 598, 13), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text);
    return line;
}

// The rightmost column with ink, or -1.
int RightmostInk(const QImage& line) {
    // Any pixel that isn't pure black counts, so the faint edge of a smoothed letter is ink too.
    int right = -1;
    for (int y = 0; y < line.height(); ++y)
        for (int x = 0; x < line.width(); ++x)
            if (qGray(line.pixel(x, y)) > 0)
                right = std::max(right, x);
    return right;
}

TDateTime Minute(int m) {
    // The result of the conversion is not looked at, so m has to be a real minute, 0 to 59.
    TDateTime t = 0;
    TryEncodeDateTime(2024, 5, 1, 10, m, 0, 0, t);
    return t;
}

// A picture taken at minute m, its thumbnail one flat colour.
PImageListRec Rec(int m, QColor colour = QColor(40, 90, 160)) {
    auto rec = NewImageRec();
    rec->DataTime = Minute(m);
    rec->SmallBitmap.fill(colour);
    return rec;
}

// A real large image window and its level dialog, with the automatic correction set for one test
// and put back after it.
struct AutoLevelsFor {
    // The member is initialised before the body runs, so the old value is saved before it is
    // overwritten.
    explicit AutoLevelsFor(bool value) : Saved(Settings().AutoLevelAdjustment.load()) {
        Settings().AutoLevelAdjustment = value;
    }
    ~AutoLevelsFor() { Settings().AutoLevelAdjustment = Saved; }
    const bool Saved;
};

struct RealLargeWindow {
    RealLargeWindow(const TempAppPath& app, bool autoLevels)
        : AutoLevels(autoLevels), Ini(app.file(QStringLiteral("Tesmora.ini"))), Large(Ini),
          Histogram(Ini, Large) {}
    // The order of the members matters: the setting is in force before the window is built and is
    // put back after both windows are gone, and the level dialog refers to Ini and Large, which
    // must outlive it.
    AutoLevelsFor AutoLevels;
    IniFile Ini;
    TLargeImageForm Large;
    TestHistogramForm Histogram;
};

class OrvaneFrameTest : public ::testing::Test {
protected:
    OrvaneFrameTest() : FWork(680, 149, QImage::Format_RGB32) {
        // A colour the tiles don't draw, so a pixel that still has it was not touched.
        FWork.fill(qRgb(0x20, 0x20, 0xFF));
        // Plain white in place of the real icons, which makes the blended colours of the menu bar
        // easy to compute.
        FMenuBar.fill(Qt::white);
        FContext = {&FWork, &TileMenuRects(), &FMenuBar, &FHost};
        FOldInterval = Settings().PlayInterval.load();
        FOldLoop = Settings().PlayLoop.load();
        // Short, so that a run through 21 pictures ends well within kFrameWaitMs. Tests that need
        // playback to stand still on one picture set 60000 instead.
        Settings().PlayInterval = 10;
        Settings().PlayLoop = false;
    }
    ~OrvaneFrameTest() override {
        // The settings are shared by the whole process, so the values found at the start are put
        // back.
        Settings().PlayInterval = FOldInterval;
        Settings().PlayLoop = FOldLoop;
    }

    // Builds a tile on the fakes and lists it with the host, so RequestCanLarge reaches it. The
    // caller owns the tile and must let go of it before the fixture ends, since the tile draws
    // into the fixture's images.
    std::unique_ptr<TOrvaneFrame> MakeTile(int index,
                                           const QString& name = QStringLiteral("浅間山"),
                                           TLargeView* largeView = nullptr) {
        TTileDeps deps;
        deps.LargeView = largeView ? largeView : &FLarge;
        deps.MakeFetcher = [this](const QString&, int, int i, quint64 id) {
            FFetcherIndices.push_back(i);
            FFetcherIds.push_back(id);
            return std::make_unique<FakeFetcher>(FFetcherIndices);
        };
        deps.QueueIntervalMs = 1;
        // Reads FNow at each call, so a test can move the clock after the tile was made.
        deps.Now = [this] {
            return FNow;
        };
        auto tile = std::make_unique<TOrvaneFrame>(index, YokoFrameRects()[index], 7 + index, name,
                                                   FContext, std::move(deps));
        FHost.Tiles.push_back(tile.get());
        return tile;
    }

    // Queues minutes first..last and waits until the tile has taken them all.
    static void Feed(TOrvaneFrame& tile, int first, int last) {
        // The ASSERT below leaves only this function when it fails, not the test that called it.
        const int before = tile.Pictures().Count();
        for (int m = first; m <= last; ++m)
            tile.QueueImage(Rec(m));
        const int expected = before + last - first + 1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // A tile that isn't playing stops at 30 pictures, so the sum may never be reached:
                // feeding one more to a full tile expects 31, and the count stays at 30.
                return tile.QueuedCount() == 0 &&
                       (tile.Pictures().Count() == expected || tile.Pictures().Count() == 30);
            },
            kFrameWaitMs));
    }

    static void Click(TOrvaneFrame& tile, QPoint p) { tile.Click(Qt::NoModifier, p.x(), p.y()); }

    QImage FWork;
    QImage FMenuBar{TileMenuBarWidth, TileMenuBarHeight, QImage::Format_BGR888};
    FakeHost FHost;
    FakeLargeView FLarge;
    TTileContext FContext;
    std::vector<int> FFetcherIndices;
    std::vector<quint64> FFetcherIds;
    // The tiles' clock: the pictures of these tests are taken from 10:00 on.
    TDateTime FNow = Minute(30);
    int FOldInterval = 0;
    bool FOldLoop = false;
};
} // namespace

TEST_F(OrvaneFrameTest, SaysItIsConnectingBeforeTheFirstPictureThenCountsUpToThirty) {
    TempAppPath app;
    auto tile = MakeTile(1);
    EXPECT_EQ(FFetcherIndices, std::vector<int>{1});
    EXPECT_EQ(FFetcherIds, std::vector<quint64>{tile->TileId()});
    EXPECT_EQ(tile->StateLines(), QStringList{QStringLiteral("接続中…")});
    EXPECT_EQ(tile->Caption(), QString());
    // Its own background, neither the strip's colour nor a picture.
    EXPECT_EQ(FWork.pixel(176 + 2, 8 + 60), qRgb(0x30, 0x30, 0x38));
    EXPECT_EQ(FHost.Redraws, 1);

    tile->QueueImage(Rec(0, QColor(200, 10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->Pictures().Count() == 1; }, kFrameWaitMs));
    EXPECT_EQ(tile->Caption(), QStringLiteral("浅間山 10:00:00 (1/1)"));
    // The thumbnail lands at row 13 of the tile's own rectangle, the caption line is black.
    EXPECT_EQ(FWork.pixel(176 + 80, 8 + 13 + 60), qRgb(200, 10, 10));
    EXPECT_EQ(FWork.pixel(176 + 150, 8 + 6), qRgb(0, 0, 0));
    // The place of the tile at index 0, which does not exist here, keeps the strip's colour: a
    // tile draws within its own rectangle.
    EXPECT_EQ(FWork.pixel(8 + 80, 80), qRgb(0x20, 0x20, 0xFF));
    EXPECT_GE(FHost.Redraws, 1);

    Feed(*tile, 1, 29);
    EXPECT_EQ(tile->Caption(), QStringLiteral("浅間山 10:29:00 (30/30)"));
    // The 31st picture pushes out the oldest, so the count stays at 30 while the time moves on.
    Feed(*tile, 30, 30);
    EXPECT_EQ(tile->Pictures().Count(), 30);
    EXPECT_EQ(tile->Caption(), QStringLiteral("浅間山 10:30:00 (30/30)"));
}

TEST_F(OrvaneFrameTest, LateOlderPictureGoesToTheFrontWhileTheNewestStaysShown) {
    TempAppPath app;
    auto tile = MakeTile(0);
    Feed(*tile, 10, 12);
    tile->QueueImage(Rec(5));
    // A null record is taken off the queue and adds nothing: three pictures plus the late one make
    // four.
    tile->QueueImage(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->QueuedCount() == 0; }, kFrameWaitMs));
    EXPECT_EQ(tile->Pictures().Count(), 4);
    EXPECT_EQ(tile->Pictures().At(0)->DataTime, Minute(5));
    EXPECT_EQ(tile->Caption(), QStringLiteral("浅間山 10:12:00 (4/4)"));
}

TEST_F(OrvaneFrameTest, PlayNeedsTwentyOnePicturesAndEndsOnTheNewestWithoutLoop) {
    TempAppPath app;
    auto tile = MakeTile(0);
    // Twenty pictures, one short of what playback needs.
    Feed(*tile, 0, 19);
    Click(*tile, kPlay);
    EXPECT_FALSE(tile->Pictures().Playing());

    Feed(*tile, 20, 20);
    // Goes to the oldest picture first, so the run passes through all 21 and its end at index 20
    // means something.
    Click(*tile, kFirst);
    EXPECT_EQ(tile->Pictures().Current(), 0);
    Click(*tile, kPlay);
    ASSERT_TRUE(tile->Pictures().Playing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tile->Pictures().Playing(); }, kFrameWaitMs));
    EXPECT_EQ(tile->Pictures().Current(), 20);
    EXPECT_EQ(tile->Caption(), QStringLiteral("浅間山 10:20:00 (21/21)"));
    // Drawn once more at the end, without the play mark.
    EXPECT_NE(tile->Bitmap().pixel(5, 21), kFrameGreen);
}

TEST_F(OrvaneFrameTest, CaptionShortensTheNameSoThatTheTimeAndTheCountShowWhole) {
    TempAppPath app;
    const QString names[] = {
        QStringLiteral("桜島（牛根）"),
        QStringLiteral("草津白根山（逢ノ峰）"),
        QStringLiteral("雌阿寒岳（阿寒湖畔）"),
        QStringLiteral("阿蘇山（中岳第一火口西側監視カメラ）"),
    };
    // The names shift by one with each round, so tile 0 has each of the four once: names[1] when
    // it is alone, then names[2], names[3] and names[0].
    for (int count = 1; count <= 4; ++count) {
        std::vector<std::unique_ptr<TOrvaneFrame>> tiles;
        for (int i = 0; i < count; ++i) {
            tiles.push_back(MakeTile(i, names[(i + count) % 4]));
            // One picture, or thirty for the widest count.
            Feed(*tiles.back(), 0, i % 2 == 0 ? 0 : 29);
        }
        for (const auto& tile : tiles) {
            const QString name = tile->VolName();
            const QString drawn = tile->DrawnCaption();
            SCOPED_TRACE(
                QStringLiteral("%1 of %2 tiles: %3").arg(name).arg(count).arg(drawn).toStdString());
            // What follows the name, such as " 10:00:00 (1/1)". This part must be drawn whole;
            // only the name may lose characters.
            const QString tail = tile->Caption().mid(name.size());
            ASSERT_TRUE(tail.startsWith(QLatin1Char(' ')));
            EXPECT_TRUE(drawn.endsWith(tail));
            const QString shownName = drawn.left(drawn.size() - tail.size());
            // A shortened name is the beginning of the real one followed by a single ellipsis
            // character.
            if (shownName != name) {
                EXPECT_TRUE(shownName.endsWith(QChar(0x2026)));
                EXPECT_TRUE(name.startsWith(shownName.chopped(1)));
            }
            const QImage line = CaptionLine(drawn);
            EXPECT_LT(RightmostInk(line), TileWidth) << "runs past the tile";
            EXPECT_EQ(tile->Bitmap().copy(0, 0, TileWidth, 13), line.copy(0, 0, TileWidth, 13))
                << "the tile draws what it says";
        }
        // The tiles of this round are destroyed next, and the host must not keep pointers to them.
        FHost.Tiles.clear();
    }
    // The usual short name stays whole; a long one no longer fits whole.
    EXPECT_LT(RightmostInk(CaptionLine(QStringLiteral("桜島（牛根） 16:51:00 (30/30)"))),
              TileWidth);
    // Shows that a long name really needs shortening; without such names the checks above would
    // pass on captions that fit anyway.
    EXPECT_GE(RightmostInk(CaptionLine(QStringLiteral("草津白根山（逢ノ峰） 16:51:00 (1/4)"))),
              TileWidth);
}

TEST_F(OrvaneFrameTest, PlayOnTheNewestPictureStartsFromTheOldest) {
    TempAppPath app;
    // Long enough that playback doesn't step on during the test, so the caption shows the picture
    // it started from.
    Settings().PlayInterval = 60000;
    auto tile = MakeTile(0);
    Feed(*tile, 0, 20);
    ASSERT_EQ(tile->Caption(), QStringLiteral("浅間山 10:20:00 (21/21)"));
    Click(*tile, kPlay);
    EXPECT_TRUE(tile->Pictures().Playing());
    EXPECT_EQ(tile->Caption(), QStringLiteral("浅間山 10:00:00 (1/21)"));
    EXPECT_EQ(tile->Bitmap().pixel(5, 21), kFrameGreen);
}

TEST_F(OrvaneFrameTest, MenuIconsNameWhatTheyDoAndPlayIsDimmedUntilItCanRun) {
    TempAppPath app;
    auto tile = MakeTile(0);
    // One picture short of playback, so the play icon is dimmed and its tooltip says why.
    Feed(*tile, 0, 19);
    // The icons are drawn only while the pointer is over the bar, and the brightness checks below
    // read them.
    tile->Move(10, kBarTop + 1);
    ASSERT_TRUE(tile->MenuMode());
    struct Row {
        QPoint at;
        QString tip; // empty: no tooltip
    };
    const Row rows[] = {
        {kFirst, QStringLiteral("最初の画像")},
        {kLast, QStringLiteral("最新の画像")},
        {kPrev, QStringLiteral("前の画像")},
        {kNext, QStringLiteral("次の画像")},
        {kPlay, QStringLiteral("21枚以上で再生できます")},
        {kStop, QStringLiteral("停止")},
        {kEnlarge, QStringLiteral("拡大表示")},
        {kClose, QStringLiteral("閉じる")},
        {QPoint(80, kBarTop + 8), QString()}, // the scale
        {QPoint(80, 40), QString()},          // the picture
    };
    for (const Row& row : rows) {
        TRect area;
        EXPECT_EQ(tile->ToolTipAt(row.at.x(), row.at.y(), area), row.tip)
            << row.at.x() << "," << row.at.y();
        if (!row.tip.isEmpty()) {
            // The area is where the tooltip stays valid, so it must hold the point that was asked
            // about.
            EXPECT_TRUE(area.Contains(row.at.x(), row.at.y())) << row.tip.toStdString();
        }
    }
    const auto brightness = [&](QPoint p) {
        return qGray(tile->Bitmap().pixel(p));
    };
    // The bar is plain white and the thumbnail one colour, so the two points would be equally
    // bright if play were not dimmed. The 40 demands a difference that can be seen.
    EXPECT_LT(brightness(kPlay) + 40, brightness(kStop)) << "dimmed";

    Feed(*tile, 20, 20);
    TRect area;
    EXPECT_EQ(tile->ToolTipAt(kPlay.x(), kPlay.y(), area), QStringLiteral("再生"));
    EXPECT_EQ(brightness(kPlay), brightness(kStop));
}

TEST_F(OrvaneFrameTest, LoopWrapsToTheOldestAndRunsUntilStopped) {
    TempAppPath app;
    Settings().PlayLoop = true;
    auto tile = MakeTile(0);
    Feed(*tile, 0, 20);
    Click(*tile, kPlay);
    // The wait has to catch index 3 just once; with the loop on, playback comes past it again in
    // each round.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->Pictures().Current() == 3; }, kFrameWaitMs));
    EXPECT_TRUE(tile->Pictures().Playing());
    EXPECT_EQ(tile->Bitmap().pixel(5, 21), kFrameGreen);
    Click(*tile, kStop);
    EXPECT_FALSE(tile->Pictures().Playing());
    EXPECT_NE(tile->Bitmap().pixel(5, 21), kFrameGreen);
}

TEST_F(OrvaneFrameTest, PlaybackRefusesSteppingAndKeepsItsPlaceWhenPicturesArrive) {
    TempAppPath app;
    Settings().PlayInterval = 60000;
    auto tile = MakeTile(0);
    Feed(*tile, 0, 29);
    Click(*tile, kFirst);
    Click(*tile, kNext);
    ASSERT_EQ(tile->Pictures().Current(), 1);
    Click(*tile, kPlay);
    ASSERT_TRUE(tile->Pictures().Playing());
    // Stepping buttons are ignored during playback, so the index stays where kFirst and kNext put
    // it.
    for (QPoint p : {kPrev, kNext, kFirst})
        Click(*tile, p);
    EXPECT_EQ(tile->Pictures().Current(), 1);

    tile->QueueImage(Rec(30));
    tile->QueueImage(Rec(31));
    // While playing, nothing is dropped and the list grows past 30, since removing the oldest
    // would shift the picture being shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->Pictures().Count() == 32; }, kFrameWaitMs));
    EXPECT_EQ(tile->Pictures().Current(), 1);
    EXPECT_TRUE(tile->Pictures().Playing());

    Click(*tile, kStop);
    EXPECT_EQ(tile->Caption(), QStringLiteral("浅間山 10:01:00 (2/32)"));
    // Stopping alone doesn't trim the list. The next arrival does: of 33 pictures the three oldest
    // go, the one shown among them, and the tile moves to the newest.
    tile->QueueImage(Rec(32));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->Pictures().Count() == 30; }, kFrameWaitMs));
    EXPECT_EQ(tile->Caption(), QStringLiteral("浅間山 10:32:00 (30/30)"));
}

TEST_F(OrvaneFrameTest, MenuBarIsBlendedAndTheMarkerFollowsThePictureShown) {
    TempAppPath app;
    auto tile = MakeTile(0);
    Feed(*tile, 0, 0);
    // The top row of the bar doesn't open the menu yet; the row below it does.
    tile->Move(10, kBarTop);
    EXPECT_FALSE(tile->MenuMode());
    tile->Move(10, kBarTop + 1);
    ASSERT_TRUE(tile->MenuMode());

    // White bar at 150/255 over the thumbnail (40, 90, 160); the caption area is untouched.
    const QColor blended(tile->Bitmap().pixel(100, kBarTop + 38));
    // White adds 255 * 150 / 255 = 150 and the thumbnail keeps 105 / 255 of itself: red is 150 +
    // 16 = 166, blue 150 + 65 = 215. The tolerance of 2 covers rounding.
    EXPECT_NEAR(blended.red(), 150 + 40 * 105 / 255, 2);
    EXPECT_NEAR(blended.blue(), 150 + 160 * 105 / 255, 2);
    EXPECT_EQ(FWork.pixelColor(8 + 100, 8 + kBarTop + 38), blended);
    const int markerTop = kBarTop + 5 + 5;
    // One picture: the marker stands at the left end of the scale.
    EXPECT_EQ(tile->Bitmap().pixel(27, markerTop), kFrameGreen);

    Feed(*tile, 1, 2);
    // The newest of three stands at the right end of the scale, 27 + 105 = 132.
    EXPECT_EQ(tile->Bitmap().pixel(132, markerTop), kFrameGreen);
    // The marker is a single pixel wide at its top and widens downwards: four rows lower it
    // reaches three pixels to the left.
    EXPECT_EQ(tile->Bitmap().pixel(129, markerTop + 4), kFrameGreen);
    EXPECT_NE(tile->Bitmap().pixel(27, markerTop), kFrameGreen);
    Click(*tile, kPrev);
    // 1 of 2 steps along 105 pixels: 52.5 rounds to the even 52.
    EXPECT_EQ(tile->Bitmap().pixel(27 + 52, markerTop), kFrameGreen);
    EXPECT_NE(tile->Bitmap().pixel(27 + 53, markerTop), kFrameGreen);
    EXPECT_NE(tile->Bitmap().pixel(27 + 51, markerTop), kFrameGreen);

    tile->Leave();
    EXPECT_FALSE(tile->MenuMode());
    // With the menu gone the pixel is the bare thumbnail again, without a trace of the blend.
    EXPECT_EQ(tile->Bitmap().pixel(100, kBarTop + 38), qRgb(40, 90, 160));
}

TEST_F(OrvaneFrameTest, LargeViewFollowsTheTileThatAskedLast) {
    TempAppPath app;
    auto a = MakeTile(0, QStringLiteral("A"));
    auto b = MakeTile(1, QStringLiteral("B"));
    Feed(*a, 0, 1);
    Feed(*b, 10, 11);

    a->Move(10, kBarTop + 10);
    // The same double click that opens the large view from the picture is ignored while the
    // pointer is on the bar.
    a->DblClick(Qt::NoModifier, 10, kBarTop + 10);
    EXPECT_FALSE(FLarge.Visible) << "a double click on the menu bar opens nothing";
    a->Leave();
    a->DblClick(Qt::NoModifier, 10, 40);
    ASSERT_TRUE(FLarge.Visible);
    EXPECT_EQ(FLarge.Text, QStringLiteral("A(10:01:00)"));
    EXPECT_EQ(FLarge.Index, 0);
    Click(*a, kPrev);
    EXPECT_EQ(FLarge.Text, QStringLiteral("A(10:00:00)"));

    b->Move(10, kBarTop + 10);
    // The tile asks the host, whose RequestCanLarge takes the large view from the first tile and
    // gives it to this one.
    Click(*b, kEnlarge);
    EXPECT_FALSE(a->CanLarge());
    EXPECT_TRUE(b->CanLarge());
    EXPECT_EQ(FLarge.Text, QStringLiteral("B(10:11:00)"));
    EXPECT_EQ(FLarge.Index, 1);

    // The first tile no longer has the large view, so its new picture must not replace what the
    // second one shows there.
    Feed(*a, 2, 2);
    EXPECT_EQ(FLarge.Text, QStringLiteral("B(10:11:00)"));
    Feed(*b, 12, 12);
    EXPECT_EQ(FLarge.Text, QStringLiteral("B(10:12:00)"));

    a.reset();
    EXPECT_TRUE(FLarge.Visible) << "a tile without the large view leaves it open";
    // The tile that feeds the large view hides it when destroyed.
    b.reset();
    EXPECT_FALSE(FLarge.Visible);
}

TEST_F(OrvaneFrameTest, SteppingWithTheLargeWindowFollowingDecodesEachPictureOnceAtMost) {
    TempAppPath app;
    RealLargeWindow window(app, true);
    TLargeImageForm& large = window.Large;
    TestHistogramForm& histogram = window.Histogram;
    auto tile = MakeTile(0, QStringLiteral("A"), &large);
    // Minute m is one flat grey, 40 + 5 m, which the correction leaves as it is.
    const auto grey = [](int m) {
        return qRgb(40 + 5 * m, 40 + 5 * m, 40 + 5 * m);
    };
    for (int m = 0; m < 30; ++m) {
        QImage picture(640, 480, QImage::Format_BGR888);
        picture.fill(grey(m));
        auto rec = JpegRecord(picture);
        rec->DataTime = Minute(m);
        tile->QueueImage(std::move(rec));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->Pictures().Count() == 30; }, kFrameWaitMs));
    tile->DblClick(Qt::NoModifier, 10, 40);
    ASSERT_TRUE(large.isVisible());
    // Thirty pictures arrived while the window was closed, and none of them was decoded until the
    // window asked for the newest.
    EXPECT_EQ(large.PictureDecodes(), 1);
    EXPECT_EQ(large.WorkBitmap().pixel(100, 100), grey(29));

    for (int m = 28; m >= 0; --m) {
        // Each step shows a picture not decoded recently, so it costs exactly one decode; two
        // would mean that the work is done twice for one click.
        const int before = large.PictureDecodes();
        Click(*tile, kPrev);
        EXPECT_EQ(large.PictureDecodes(), before + 1) << "step to minute " << m;
        EXPECT_EQ(large.WorkBitmap().pixel(100, 100), grey(m));
    }
    // Back and forth between the picture shown and the one before it: nothing to decode.
    const int before = large.PictureDecodes();
    // Goes between minutes 0 and 1, the last two decoded, so the window has to keep the previous
    // picture as well as the current one.
    for (QPoint p : {kNext, kPrev, kNext, kPrev})
        Click(*tile, p);
    EXPECT_EQ(large.PictureDecodes(), before);
    EXPECT_EQ(large.WorkBitmap().pixel(100, 100), grey(0));
    EXPECT_TRUE(histogram.messages.isEmpty());
}

TEST_F(OrvaneFrameTest, APictureThatNoLongerDecodesShowsItsThumbnailAndAnEmptyLargeWindow) {
    TempAppPath app;
    RealLargeWindow window(app, true);
    TLargeImageForm& large = window.Large;
    TestHistogramForm& histogram = window.Histogram;
    auto tile = MakeTile(0, QStringLiteral("A"), &large);
    auto broken = Rec(0, QColor(200, 10, 10));
    // The thumbnail is good but these bytes are no JPEG, so the failure first shows when the large
    // window decodes them.
    broken->LargeJpeg = QByteArray(5000, 'x');
    tile->QueueImage(std::move(broken));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->Pictures().Count() == 1; }, kFrameWaitMs));
    EXPECT_EQ(FWork.pixel(8 + 80, 8 + 13 + 60), qRgb(200, 10, 10)) << "the thumbnail is drawn";

    tile->DblClick(Qt::NoModifier, 10, 40);
    ASSERT_TRUE(large.isVisible());
    EXPECT_TRUE(large.WorkBitmap().isNull());
    // The title still names the picture, although there is nothing to show for it.
    EXPECT_EQ(large.windowTitle(), QStringLiteral("Sorvella - A(10:00:00)"));
    // Drawn again, copied, locked and unlocked, corrected and not: the failure is told once.
    tile->Move(10, kBarTop + 10);
    tile->Leave();
    // Each action that toggles is triggered twice, so the window ends in the state it began in.
    large.N7Click();
    large.N11->trigger();
    large.N11->trigger();
    large.N5->trigger();
    large.N5->trigger();
    large.repaint();
    const QString log =
        QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))));
    // The log ends each entry with a line break, so one break means one entry.
    EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("-TLargeImageForm.ResetImage:"))) << log.toStdString();
    EXPECT_TRUE(histogram.messages.isEmpty());

    QImage picture(640, 480, QImage::Format_BGR888);
    picture.fill(QColor(90, 90, 90));
    auto good = JpegRecord(picture);
    good->DataTime = Minute(1);
    // The tile shows its newest picture, so the good one replaces the broken one in the window
    // without another click.
    tile->QueueImage(std::move(good));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->Pictures().Count() == 2; }, kFrameWaitMs));
    EXPECT_EQ(large.UncorrectedBitmap().pixel(100, 100), qRgb(90, 90, 90));
}

TEST_F(OrvaneFrameTest, RedrawingTheSamePictureLeavesTheLargeWindowAlone) {
    TempAppPath app;
    RealLargeWindow window(app, false);
    TLargeImageForm& large = window.Large;
    TestHistogramForm& histogram = window.Histogram;
    auto tile = MakeTile(0, QStringLiteral("A"), &large);
    // Grey halves, 60 and 160: a manual correction between them makes the left half black.
    auto rec = JpegRecord(GreyHalves(640, 480, 60, 160));
    rec->DataTime = Minute(0);
    tile->QueueImage(std::move(rec));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->Pictures().Count() == 1; }, kFrameWaitMs));
    tile->DblClick(Qt::NoModifier, 10, 40);
    ASSERT_TRUE(large.isVisible());

    large.N6Click();
    // Found by its object name, so renaming the widget in the dialog makes the check below fail.
    QWidget* strip = histogram.findChild<QWidget*>(QStringLiteral("PaintBox2"));
    ASSERT_NE(strip, nullptr);
    // The left click sets the lower limit to 60, as LeftPos() shows below. After Button3 the left
    // half, grey 60, turns black.
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(60, 6));
    QTest::mouseClick(strip, Qt::RightButton, Qt::NoModifier, QPoint(160, 6));
    histogram.Button3->click();
    ASSERT_EQ(large.WorkBitmap().pixel(200, 200), qRgb(0, 0, 0));

    // The mouse over the tile's bottom rows and away again, and a relayout: the same picture.
    tile->Move(10, kBarTop + 10);
    tile->Leave();
    // The same index and rectangle: the tile draws itself anew, but the picture has not changed
    // and must not be handed to the window again, which would undo the manual levels.
    tile->Reset(0, YokoFrameRects()[0]);
    EXPECT_EQ(large.WorkBitmap().pixel(200, 200), qRgb(0, 0, 0)) << "the manual correction stays";
    EXPECT_EQ(histogram.Levels().LeftPos(), 60);

    large.N11->trigger();
    ASSERT_TRUE(large.ImageLocked());
    tile->Move(10, kBarTop + 10);
    tile->Leave();
    // A redraw while locked must not count as a new picture; the picture fed next does.
    EXPECT_FALSE(large.ImageChanged()) << "nothing newer arrived: the padlock stays teal";
    Feed(*tile, 1, 1);
    EXPECT_TRUE(large.ImageChanged());
}

TEST_F(OrvaneFrameTest, LargeViewIsRefusedWhilePlayingOrEmpty) {
    TempAppPath app;
    Settings().PlayInterval = 60000;
    auto tile = MakeTile(0);
    // No picture has arrived yet, so there is nothing to enlarge.
    tile->DblClick(Qt::NoModifier, 10, 40);
    EXPECT_FALSE(FLarge.Visible);
    Feed(*tile, 0, 20);
    Click(*tile, kPlay);
    Click(*tile, kEnlarge);
    tile->DblClick(Qt::NoModifier, 10, 40);
    EXPECT_FALSE(FLarge.Visible);
    // The window was neither shown nor handed a picture.
    EXPECT_EQ(FLarge.Calls, 0);
}

TEST_F(OrvaneFrameTest, CloseIconAsksForTheCurrentIndexAndResetMovesTheTile) {
    TempAppPath app;
    auto tile = MakeTile(2);
    Feed(*tile, 0, 0);
    tile->Reset(1, YokoFrameRects()[1]);
    // The fetcher hears of the move, so it works for the tile's new index.
    EXPECT_EQ(FFetcherIndices, (std::vector<int>{2, 1}));
    EXPECT_EQ(FWork.pixel(176 + 80, 8 + 13 + 60), qRgb(40, 90, 160));
    // The close request must carry the index after the move, 1, and not the one the tile was made
    // with.
    Click(*tile, kClose);
    EXPECT_EQ(FHost.Closes, std::vector<int>{1});
    // A click in the picture, away from the bar, asks for nothing.
    Click(*tile, QPoint(100, 40));
    EXPECT_EQ(FHost.Closes.size(), 1u);
}

TEST_F(OrvaneFrameTest, AFailedCycleSaysWhyUntilAGoodOneBringsAPicture) {
    TempAppPath app;
    auto tile = MakeTile(0);
    TCycleReport failed;
    failed.Reason = QStringLiteral("HTTP 404");
    // Taken as a starting point, because the tile has already asked for redraws while it was being
    // built.
    const int redraws = FHost.Redraws;
    tile->ReportCycle(failed);
    EXPECT_EQ(tile->StateLines(),
              QStringList({QStringLiteral("接続できません"), QStringLiteral("HTTP 404")}));
    EXPECT_EQ(FHost.Redraws, redraws + 1);
    tile->ReportCycle(failed);
    EXPECT_EQ(FHost.Redraws, redraws + 1) << "the same state is not drawn again";

    TCycleReport good;
    good.Ok = true;
    good.At = Minute(1);
    // A good cycle brings no picture by itself, so the picture is fed separately; then the state
    // lines make way for it.
    tile->ReportCycle(good);
    Feed(*tile, 1, 1);
    EXPECT_TRUE(tile->StateLines().isEmpty());
    EXPECT_TRUE(tile->Badge().isEmpty());
    EXPECT_EQ(FWork.pixel(8 + 80, 8 + 13 + 60), qRgb(40, 90, 160)) << "the picture shows";
}

// Picture times are Japan time: a machine two hours ahead of Japan must not call a picture taken
// five minutes ago two hours old.
TEST_F(OrvaneFrameTest, HowOldAPictureIsIsToldOnTheAgencysClock) {
    const ScopedTimeZone machine("Australia/Sydney");
    TTileDeps deps; // the tile's own clock
    deps.QueueIntervalMs = 1;
    TOrvaneFrame tile(0, YokoFrameRects()[0], 7, QStringLiteral("浅間山"), FContext,
                      std::move(deps));
    auto rec = Rec(0);
    // A TDateTime counts in days, so five minutes are 5 / (24 * 60). Measured on the machine's
    // local clock, the picture would look old enough for the stale badge.
    rec->DataTime = AgencyNow() - 5.0 / (24 * 60);
    tile.QueueImage(std::move(rec));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile.Pictures().Count() == 1; }, kFrameWaitMs));
    TCycleReport good;
    good.Ok = true;
    tile.ReportCycle(good);
    EXPECT_TRUE(tile.Badge().isEmpty()) << tile.Badge().toStdString();
}

TEST_F(OrvaneFrameTest, BadgeForAStalePictureOrAFailedCycleLeavesTheCaptionAlone) {
    TempAppPath app;
    auto tile = MakeTile(0);
    TCycleReport good;
    good.Ok = true;
    good.At = Minute(2);
    tile->ReportCycle(good);
    Feed(*tile, 0, 0);
    // Kept for comparison: without a badge the tile has to look exactly like this again.
    const QImage plain = tile->Bitmap();
    ASSERT_TRUE(tile->Badge().isEmpty());

    // The picture is from 10:00, so the two clock times lie on either side of the limit: 29
    // minutes bring no badge, 31 do.
    FNow = Minute(29);
    tile->ReportCycle(good);
    EXPECT_TRUE(tile->Badge().isEmpty()) << "a picture 29 minutes old is not stale";
    EXPECT_EQ(tile->Bitmap(), plain);
    FNow = Minute(31);
    tile->ReportCycle(good);
    EXPECT_EQ(tile->Badge(), QStringLiteral("更新なし 31分"));

    TCycleReport failed;
    failed.Reason = QStringLiteral("タイムアウト");
    tile->ReportCycle(failed);
    // The picture is still 31 minutes old, but the failure takes the place of the stale text.
    // 10:02 is the time of the last good cycle, not of the picture.
    EXPECT_EQ(tile->Badge(), QStringLiteral("⚠ 10:02"));
    const QImage marked = tile->Bitmap();
    EXPECT_EQ(marked.copy(0, 0, marked.width(), 13), plain.copy(0, 0, plain.width(), 13))
        << "the caption line with its time and count is untouched";
    EXPECT_NE(marked.copy(80, 13, 80, 16), plain.copy(80, 13, 80, 16))
        << "the badge sits in the picture's top right corner";
    EXPECT_EQ(marked.copy(0, 40, 160, 80), plain.copy(0, 40, 160, 80));

    // Sets the clock back to 10:03, so the picture is three minutes old and neither reason for a
    // badge is left.
    FNow = Minute(3);
    tile->ReportCycle(good);
    EXPECT_TRUE(tile->Badge().isEmpty()) << "the next good cycle takes the badge away";
    EXPECT_EQ(tile->Bitmap(), plain);
}

// What the strip's web page shows of a tile: its newest saved picture, with its file, and what the
// tile says of its connection and its level.
TEST_F(OrvaneFrameTest, TheSummaryNamesTheNewestSavedPictureAndTheStateAsDrawn) {
    TempAppPath app;
    auto tile = MakeTile(0);
    // Without a picture the time is 0 and the file name empty; the state is the line the tile
    // draws.
    EXPECT_EQ(tile->Summary(),
              (TTileSummary{QStringLiteral("浅間山"), 0, {}, QStringLiteral("接続中…"), {}, 0}));
    TCycleReport failed;
    failed.Reason = QStringLiteral("HTTP 404");
    tile->ReportCycle(failed);
    // The two lines drawn in the tile are joined by a space.
    EXPECT_EQ(tile->Summary().State, QStringLiteral("接続できません HTTP 404"));

    auto saved = Rec(1);
    saved->FullPath = QStringLiteral("/images/浅間山/2024/05/01/10/20240501100100_304.jpg");
    tile->QueueImage(std::move(saved));
    // Newer than the saved one but without a file, so the summary must pass over it and name the
    // picture of 10:01.
    tile->QueueImage(Rec(2)); // not saved: too little free space, or saving off
    tile->SetAlertLevel(QStringLiteral("レベル２"), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->Pictures().Count() == 2; }, kFrameWaitMs));
    const TTileSummary summary = tile->Summary();
    EXPECT_EQ(summary.Newest, Minute(1)) << "the page serves saved pictures only";
    EXPECT_EQ(summary.NewestFile,
              QStringLiteral("/images/浅間山/2024/05/01/10/20240501100100_304.jpg"));
    // Once there are pictures, the state is the text of the badge and no longer the lines drawn in
    // an empty tile.
    EXPECT_EQ(summary.State, tile->Badge());
    EXPECT_EQ(summary.LevelText, QStringLiteral("レベル２"));
    EXPECT_EQ(summary.Level, 2);
}
