// The main window's layout and drawing: size and place, tiles opened and closed, the menu band
// blended over the tiles.
#include "TestSupport.h"
#include "common/AppGlobals.h"
#include "main_window_fakes.h"
#include "settings/Settings.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Builds the main window, with or without a settings file, puts fake tiles of one plain colour on
// it and compares sizes and pixels. Three images matter: the tiles draw on WorkBitmap, BufBitmap
// holds that drawing with the menu band blended in, and grab gives what the window paints. A
// settings file has to be written before Create. PostClose and PostRedraw post messages, so the
// tests deliver them with sendPostedEvents before they look at the result.
const QRgb DefaultBlue = qRgb(0x20, 0x20, 0xFF);

// Channels of a and b differ by at most tolerance.
bool Near(QRgb a, QRgb b, int tolerance = 2) {
    // Drawing code may round differently from the integer sums in Blend, so blended pixels get
    // this margin, while plain colours are compared exactly. Alpha is not looked at.
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// src blended over dst with the band's opacity of 200 / 255.
QRgb Blend(QRgb src, QRgb dst) {
    // White over a tile of 0,200,0 gives 200,243,200: green is (255 * 200 + 200 * 55) / 255 = 243,
    // with the fraction dropped.
    auto mix = [](int s, int d) {
        return (s * 200 + d * 55) / 255;
    };
    return qRgb(mix(qRed(src), qRed(dst)), mix(qGreen(src), qGreen(dst)),
                mix(qBlue(src), qBlue(dst)));
}

class MainWindow : public ::testing::Test {
protected:
    void Create() {
        form = std::make_unique<TOrvaneraForm>();
        form->show();
    }
    void WriteSettings(const char* text) {
        ASSERT_TRUE(WriteWholeFile(app.file(QStringLiteral("Tesmora.ini")), text));
    }
    // Opens a tile and brings its picture through to BufBitmap: the reset makes it draw, and
    // delivering the posted redraw copies the drawing over. Tests that need a tile without a
    // picture call AddFakeTile instead.
    TFakeTile* Add(const QString& name, QRgb colour = qRgb(0, 200, 0)) {
        TFakeTile* tile = AddFakeTile(*form, name, &calls, colour);
        // Like a real tile, the new one draws itself once it has a picture.
        tile->Reset(tile->Index, tile->Rect);
        QCoreApplication::sendPostedEvents();
        return tile;
    }

    TempAppPath app;
    QStringList calls;
    std::unique_ptr<TOrvaneraForm> form;
};

TEST_F(MainWindow, FirstStartIsOneEmptyTileAtTheDefaultPlace) {
    Create();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sorvella"));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form->size(), QSize(176, 149));
    EXPECT_EQ(form->pos(), QPoint(100, 100));
    EXPECT_EQ(form->FrameCount(), 0);
    EXPECT_FALSE(form->MenuMode());
    // The buffer has its full size from the start, an 8 px border and 168 px for each of four
    // tiles: 8 + 4 * 168 = 680. The window shows the first 176.
    EXPECT_EQ(form->BufBitmap().size(), QSize(680, 149)) << "room for four tiles";
    const QImage shown = form->grab().toImage();
    EXPECT_EQ(shown.size(), QSize(176, 149));
    EXPECT_EQ(shown.pixel(0, 0), DefaultBlue);
    EXPECT_EQ(shown.pixel(100, 100), DefaultBlue);
    EXPECT_EQ(shown.pixel(175, 148), DefaultBlue);
    EXPECT_EQ(form->MenuBar().size(), QSize(176, 32));
    EXPECT_EQ(form->MenuBar2().size(), QSize(160, 40));
}

// Pixels of the client area, band rows included, that are not the frame colour.
int PixelsOtherThan(const QImage& image, QRgb colour, int top = 0, int bottom = 149) {
    // bottom is exclusive, and the width is that of a one-tile window, so in the wider WorkBitmap
    // just the first tile's place is counted.
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < 176; ++x)
            count += image.pixel(x, y) != colour;
    return count;
}

TEST_F(MainWindow, EmptyStripShowsTheHintUntilTheFirstTileOpens) {
    Create();
    const QImage shown = form->grab().toImage();
    EXPECT_GT(PixelsOtherThan(shown, DefaultBlue, 60, 120), 100) << "the hint's line";
    EXPECT_EQ(PixelsOtherThan(shown, DefaultBlue, 0, 60), 0);
    EXPECT_EQ(PixelsOtherThan(shown, DefaultBlue, 120, 149), 0);
    EXPECT_EQ(PixelsOtherThan(form->WorkBitmap(), DefaultBlue), 0)
        << "the hint is no part of what the tiles draw on";

    // Gone as the tile opens, before its first picture.
    TFakeTile* tile = AddFakeTile(*form, QStringLiteral("A"), &calls);
    // Set before the posted messages run, so the plain strip below shows that the hint went with
    // the tile's opening and is not merely covered by a picture.
    tile->HasPicture = false;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(PixelsOtherThan(form->grab().toImage(), DefaultBlue), 0);
    form->CloseMe(0);
    EXPECT_EQ(PixelsOtherThan(form->grab().toImage(), DefaultBlue), 0)
        << "the strip emptied again shows the frame colour only";
}

TEST_F(MainWindow, StoredPlaceColourAndDirectionApply) {
    WriteSettings("[MainForm]\nLeft=300\nTop=250\n[Form]\nFrameDirection=1\n"
                  "[Frame]\nColor=$0000FF\n");
    Create();
    EXPECT_EQ(form->pos(), QPoint(300, 250));
    EXPECT_EQ(form->size(), QSize(176, 149));
    EXPECT_EQ(form->BufBitmap().size(), QSize(176, 572));
    // The stored number holds red in its low byte, so $0000FF is pure red. Row 50 is above the
    // hint's rows, 60 to 119.
    EXPECT_EQ(form->grab().toImage().pixel(50, 50), qRgb(255, 0, 0));
}

TEST_F(MainWindow, OpeningTilesGrowsOnlyTheGrowingSide) {
    Create();
    const QSize sideBySide[] = {QSize(176, 149), QSize(344, 149), QSize(512, 149), QSize(680, 149)};
    for (int i = 0; i < 4; ++i) {
        TFakeTile* tile = Add(QStringLiteral("Cam%1").arg(i));
        EXPECT_EQ(tile->Index, i);
        EXPECT_EQ(tile->Rect, YokoFrameRects()[i]);
        EXPECT_EQ(form->size(), sideBySide[i]) << i + 1 << " tiles";
    }
    EXPECT_THROW(AddFakeTile(*form, QStringLiteral("Fifth"), &calls), std::out_of_range);
    EXPECT_EQ(form->FrameCount(), 4);
    EXPECT_EQ(form->size(), QSize(680, 149));
    EXPECT_FALSE(calls.join(QLatin1Char('\n')).contains(QStringLiteral("Fifth")));
}

TEST_F(MainWindow, StackedTilesGrowDownwards) {
    WriteSettings("[Form]\nFrameDirection=1\n");
    Create();
    Add(QStringLiteral("A"));
    Add(QStringLiteral("B"));
    TFakeTile* c = Add(QStringLiteral("C"));
    EXPECT_EQ(c->Rect, TateFrameRects()[2]);
    EXPECT_EQ(form->size(), QSize(176, 431));
}

TEST_F(MainWindow, ClosingTheMiddleTileMovesTheNextOneAndShrinks) {
    Create();
    Add(QStringLiteral("A"), qRgb(200, 0, 0));
    Add(QStringLiteral("B"), qRgb(0, 200, 0));
    TFakeTile* c = Add(QStringLiteral("C"), qRgb(0, 0, 200));
    QSignalSpy closed(form.get(), &TOrvaneraForm::FrameClosed);
    calls.clear();

    form->PostClose(1);
    EXPECT_EQ(form->FrameCount(), 3) << "the close message is posted, not sent";
    QCoreApplication::sendPostedEvents();

    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toString(), QStringLiteral("B"));
    // The order counts: B is gone before the remaining tiles get their indexes, so A is told 0
    // again and C moves from 2 to 1.
    EXPECT_EQ(calls, QStringList({QStringLiteral("B: destroyed"), QStringLiteral("A: Reset 0"),
                                  QStringLiteral("C: Reset 1")}));
    EXPECT_EQ(form->FrameCount(), 2);
    EXPECT_EQ(form->Frame(1), c);
    EXPECT_EQ(c->Rect, YokoFrameRects()[1]);
    EXPECT_EQ(form->size(), QSize(344, 149));
    QCoreApplication::sendPostedEvents();
    const QImage shown = form->grab().toImage();
    EXPECT_EQ(shown.pixel(200, 100), qRgb(0, 0, 200)) << "C drawn in the second place";
    EXPECT_EQ(shown.pixel(172, 100), DefaultBlue) << "the gap shows the frame colour";

    // Two tiles remain, so 2 is the first index past the end and -1 lies before the start.
    form->CloseMe(2);
    form->CloseMe(-1);
    EXPECT_EQ(form->FrameCount(), 2) << "an index beyond the tiles is ignored";
}

TEST_F(MainWindow, ClosingTheOnlyTileLeavesTheFrameColour) {
    Create();
    Add(QStringLiteral("A"), qRgb(200, 0, 0));
    form->CloseMe(0);
    EXPECT_EQ(form->FrameCount(), 0);
    EXPECT_EQ(form->size(), QSize(176, 149));
    EXPECT_EQ(form->grab().toImage().pixel(80, 80), DefaultBlue);
}

TEST_F(MainWindow, RelayoutShowsNoPictureOfAClosedTile) {
    Create();
    Add(QStringLiteral("A"), qRgb(200, 0, 0));
    TFakeTile* b = AddFakeTile(*form, QStringLiteral("B"), &calls, qRgb(0, 200, 0));
    b->HasPicture = false; // still waiting for its first picture
    // B moves into A's place but draws nothing there, so A's red would stay visible unless the new
    // layout clears the old drawing.
    form->CloseMe(0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(form->BufBitmap().pixel(80, 80), DefaultBlue) << "A's picture is gone";
    EXPECT_EQ(form->grab().toImage().pixel(80, 80), DefaultBlue);

    Settings().FrameDirection = 1;
    form->ResetWindow();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(form->grab().toImage().pixel(80, 80), DefaultBlue);
}

TEST_F(MainWindow, NewDirectionMovesTheTilesAndReshapesTheWindow) {
    Create();
    std::vector<TFakeTile*> tiles;
    for (int i = 0; i < 4; ++i)
        tiles.push_back(Add(QStringLiteral("Cam%1").arg(i)));
    EXPECT_EQ(form->size(), QSize(680, 149));
    // The setting takes effect when ResetWindow lays the strip out again. The same tile objects
    // are kept and given new places, so the pointers in tiles stay valid.
    Settings().FrameDirection = 1;
    form->ResetWindow();
    EXPECT_EQ(form->size(), QSize(176, 572));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tiles[i]->Rect, TateFrameRects()[i]);
}

TEST_F(MainWindow, BandIsBlendedOverTheTopLeftWhileTheMouseIsInTheTopRows) {
    Create();
    Add(QStringLiteral("A"), qRgb(0, 200, 0));
    Add(QStringLiteral("B"), qRgb(0, 200, 0));
    Add(QStringLiteral("C"), qRgb(0, 200, 0));
    // A copy to compare with: QImage shares its pixels until one side is written to, so later
    // drawing on the form's image leaves this one as it was.
    const QImage work = form->WorkBitmap();

    // Row 31 is the band's last, and x = 300 is outside its 176 columns: the row alone switches it
    // on.
    HoverAt(*form, QPoint(300, 31));
    ASSERT_TRUE(form->MenuMode());
    const QImage& buf = form->BufBitmap();
    // The colour underneath decides each expected value. At 2,2 it is the blue border, giving
    // about 6,6,55; 7,6 is border too, since tile A starts at 8,8.
    EXPECT_TRUE(Near(buf.pixel(2, 2), Blend(qRgb(0, 0, 0), DefaultBlue))) << "black band";
    EXPECT_TRUE(Near(buf.pixel(16, 15), Blend(qRgb(255, 255, 255), qRgb(0, 200, 0))))
        << "white plus sign over tile A";
    EXPECT_TRUE(Near(buf.pixel(7, 6), Blend(qRgb(127, 127, 127), DefaultBlue))) << "grey frame";
    EXPECT_TRUE(Near(buf.pixel(175, 20), Blend(qRgb(0, 0, 0), DefaultBlue)))
        << "band's last column";
    EXPECT_EQ(buf.pixel(176, 20), work.pixel(176, 20)) << "nothing right of 176 pixels";
    EXPECT_EQ(buf.pixel(300, 5), work.pixel(300, 5));
    EXPECT_EQ(buf.pixel(16, 32), work.pixel(16, 32)) << "nothing below the band";
    EXPECT_TRUE(Near(form->grab().toImage().pixel(16, 15), buf.pixel(16, 15)));

    HoverAt(*form, QPoint(300, 32));
    EXPECT_FALSE(form->MenuMode());
    EXPECT_EQ(form->BufBitmap(), work);

    HoverAt(*form, QPoint(20, 5));
    ASSERT_TRUE(form->MenuMode());
    // The mouse can leave straight from the band with no move below it, so the leave event has to
    // take the band off as well.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.get(), &leave);
    EXPECT_FALSE(form->MenuMode());
    EXPECT_EQ(form->BufBitmap(), work);
}

TEST_F(MainWindow, RedrawMessageShowsWhatATileDrew) {
    Create();
    TFakeTile* tile = Add(QStringLiteral("A"), qRgb(0, 200, 0));
    EXPECT_EQ(form->BufBitmap().pixel(50, 50), qRgb(0, 200, 0));
    // The tile draws a new picture and posts the redraw message.
    QImage* work = const_cast<QImage*>(&form->WorkBitmap());
    // The temporary painter ends with this statement, so it has let go of the image before the
    // redraw is handled.
    QPainter(work).fillRect(tile->Rect.ToQRect(), qRgb(10, 20, 30));
    form->PostRedraw();
    EXPECT_EQ(form->BufBitmap().pixel(50, 50), qRgb(0, 200, 0)) << "handled later, not at once";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(form->BufBitmap().pixel(50, 50), qRgb(10, 20, 30));
}
} // namespace
