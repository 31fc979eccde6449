/*
 * Checks the level correction dialog together with the large picture window it works on. Pictures
 * are fed to the large window as JPEG records; the dialog counts their levels, takes a left and a
 * right bound from clicks or automatically, and maps the picture through a table on request. The
 * tests compare bounds, tables and single pixels, and read error messages from a list instead of a
 * box. The last test measures the dialog's layout in several fonts.
 */
#include "gui/viewers/HistogramForm.h"
#include "gui/viewers/LargeImageForm.h"
#include "imaging/JpegCodec.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include "JpegRecord.h"
#include "TestHistogramForm.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
// Lies in the dark left half of a 640 pixel wide picture from TwoGreys().
const QPoint kInside(200, 200);

// Grey columns: the left half dark, the right half light.
QImage TwoGreys(int dark, int light, QSize size = {640, 480}) {
    QImage picture(size, QImage::Format_BGR888);
    picture.fill(QColor(dark, dark, dark));
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(light, light, light));
    return picture;
}

class HistogramTest : public ::testing::Test {
protected:
    // Automatic correction is switched off so that fed pictures keep their greys; the setting is
    // global, and the destructor restores it.
    HistogramTest() : ini(app.file("Tesmora.ini")), large(ini), histogram(ini, large) {
        savedAuto = Settings().AutoLevelAdjustment.load();
        Settings().AutoLevelAdjustment = false;
    }
    ~HistogramTest() override { Settings().AutoLevelAdjustment = savedAuto; }

    // Hands the window a picture the way a tile does, then drops the record. Returns the
    // picture as its file decodes.
    QImage Feed(const QImage& picture) {
        // The record lives only as long as this call, so whatever the large window still needs
        // afterwards it must hold itself.
        PImageListRec rec = JpegRecord(picture);
        large.SetImage(rec.get(), "Aso(10:00:00)", 0);
        return DecodeJpeg(rec->LargeJpeg).Picture;
    }
    QWidget* Strip() { return histogram.findChild<QWidget*>("PaintBox2"); }
    void Click(Qt::MouseButton button, int x) {
        // The strip has one column per level, so x is the level being chosen.
        QTest::mouseClick(Strip(), button, Qt::NoModifier, QPoint(x, 6));
    }
    std::pair<int, int> Bounds() const {
        return {histogram.Levels().LeftPos(), histogram.Levels().RightPos()};
    }

    // The order carries dependencies: ini needs the path from app, and both windows need ini. The
    // dialog is declared after the large window, which is its parent, so it is destroyed first and
    // the parent doesn't delete it a second time.
    TempAppPath app;
    IniFile ini;
    bool savedAuto = true;
    TLargeImageForm large;
    TestHistogramForm histogram;
};
} // namespace

TEST_F(HistogramTest, ClicksOnTheStripMoveTheBoundsButNeverLetThemMeetOrCross) {
    Feed(TwoGreys(60, 160));
    large.N6Click();
    ASSERT_TRUE(histogram.isVisible());
    ASSERT_EQ(Bounds(), std::make_pair(0, 255));

    // The rows build on one another. A left click sets the left bound and a right click the right
    // one, but only while left stays below right: with 40..200, a left click at 200 is ignored and
    // one at 199 gives 199..200. The middle button does nothing.
    const struct {
        Qt::MouseButton button;
        int x;
        std::pair<int, int> after;
    } clicks[] = {
        {Qt::LeftButton, 40, {40, 255}},    {Qt::RightButton, 200, {40, 200}},
        {Qt::LeftButton, 200, {40, 200}},   {Qt::LeftButton, 230, {40, 200}},
        {Qt::RightButton, 40, {40, 200}},   {Qt::RightButton, 10, {40, 200}},
        {Qt::MiddleButton, 100, {40, 200}}, {Qt::LeftButton, 199, {199, 200}},
        {Qt::RightButton, 199, {199, 200}}, {Qt::RightButton, 255, {199, 255}},
    };
    for (const auto& c : clicks) {
        Click(c.button, c.x);
        EXPECT_EQ(Bounds(), c.after) << c.button << " at " << c.x;
    }
    // The marks are drawn under their levels.
    const QImage marks = Strip()->grab().toImage();
    // Column 199 carries the mark of the left bound; column 150 lies outside the bounds and stays
    // white.
    EXPECT_EQ(marks.pixel(199, 5), qRgb(0, 0, 0));
    EXPECT_EQ(marks.pixel(150, 5), qRgb(255, 255, 255));
    // Only "更新" changes the picture.
    EXPECT_EQ(large.WorkBitmap().pixel(kInside), qRgb(60, 60, 60));
}

// The expected values follow (in - left) * 256 / (right - left), rounded down, with 0 up to the
// left bound and 255 from the right one. For 16..235, level 100 gives 84 * 256 / 219 = 98; for
// 100..164, level 163 gives 63 * 4 = 252.
TEST_F(HistogramTest, WorkedValuesOfTheLevelTable) {
    Feed(TwoGreys(60, 160));
    large.N6Click();
    const struct {
        int left, right;
        std::vector<std::pair<int, int>> values;
    } cases[] = {
        {0, 255, {{0, 0}, {128, 128}, {254, 254}, {255, 255}}},
        {16, 235, {{0, 0}, {16, 0}, {17, 1}, {100, 98}, {125, 127}, {234, 254}, {235, 255}}},
        {100, 164, {{101, 4}, {132, 128}, {163, 252}, {164, 255}, {255, 255}}},
    };
    for (const auto& c : cases) {
        // Back to 0..255 first, so that neither of the next two clicks can be refused because of
        // the bounds from the case before.
        histogram.Button5->click();
        Click(Qt::RightButton, c.right);
        Click(Qt::LeftButton, c.left);
        ASSERT_EQ(Bounds(), std::make_pair(c.left, c.right));
        histogram.Button3->click();
        for (const auto& [in, out] : c.values)
            EXPECT_EQ(histogram.Levels().DestTable()[in], out)
                << c.left << ".." << c.right << " at " << in;
    }
    // The last table reached the window's picture: 60 -> 0, 160 -> 240.
    EXPECT_EQ(large.WorkBitmap().pixel(kInside), qRgb(0, 0, 0));
    // This also shows that updates don't pile up. The second case turned 160 into 168, and mapping
    // that again with 100..164 would give 255 instead of 240.
    EXPECT_EQ(large.WorkBitmap().pixel(400, 200), qRgb(240, 240, 240));
    EXPECT_TRUE(histogram.messages.isEmpty());
}

TEST_F(HistogramTest, ResetThenUpdateGivesTheUncorrectedPictureBackExactly) {
    // With automatic correction on, the large window already shows a changed picture, so getting
    // the uncorrected pixels back takes more than leaving the picture alone.
    Settings().AutoLevelAdjustment = true;
    QImage picture(640, 480, QImage::Format_BGR888);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            picture.setPixel(x, y, qRgb(40 + x % 150, 50 + y % 170, 60 + (x + y) % 120));
    const QImage uncorrected = Feed(picture);
    ASSERT_NE(large.WorkBitmap(), uncorrected);

    large.N6Click();
    EXPECT_EQ(Bounds(), std::make_pair(0, 255));
    EXPECT_NE(large.WorkBitmap(), uncorrected); // opening the dialog leaves the picture alone
    histogram.Button4->click();
    EXPECT_NE(Bounds(), std::make_pair(0, 255));
    EXPECT_NE(large.WorkBitmap(), uncorrected); // "Auto" leaves the picture alone

    histogram.Button5->click();
    histogram.Button3->click();
    // With bounds 0..255 the table maps each level to itself, so exact equality is possible only
    // if the update starts from the uncorrected pixels and not from the ones on display.
    EXPECT_EQ(large.WorkBitmap(), uncorrected);
}

// With levels lying this close together, automatic bounds would blow small differences up to full
// contrast. A span of 153 - 90 = 63 still counts as too narrow, and the bounds stay at 0..255.
TEST_F(HistogramTest, NarrowOrFlatHistogramsAreNotStretched) {
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {
        {"flat", TwoGreys(90, 90)},
        {"span 63", TwoGreys(90, 153)},
    };
    for (const auto& c : cases) {
        Feed(c.picture);
        histogram.ModifyNow();
        histogram.GetLeftRightPos();
        EXPECT_EQ(Bounds(), std::make_pair(0, 255)) << c.name;
    }
    // The flat picture's histogram: one bar of full height, nothing else.
    Feed(TwoGreys(90, 90));
    histogram.ModifyNow();
    // The table is scaled so that the tallest bar is 100. The flat picture has one level, which
    // leaves the other 255 of the 256 entries at zero.
    EXPECT_EQ(histogram.Levels().OrgTable()[90], 100);
    EXPECT_EQ(
        std::count(histogram.Levels().OrgTable().begin(), histogram.Levels().OrgTable().end(), 0),
        255);
    histogram.show();
    const QImage bars = histogram.findChild<QWidget*>("PaintBox1")->grab().toImage();
    // Row 1 is close to the top, so black there means that the bar has its full height.
    EXPECT_EQ(bars.pixel(90, 1), qRgb(0, 0, 0));
    EXPECT_EQ(bars.pixel(91, 50), qRgb(255, 255, 255));
    // Level 64 is empty too, yet its column is light grey and not white, so it isn't mistaken for
    // a bar.
    EXPECT_EQ(bars.pixel(64, 50), qRgb(192, 192, 192));
}

TEST_F(HistogramTest, PicturesOfOtherSizesStayInsideTheirRows) {
    // Counted, but the mapping runs out of rows after its last one.
    Feed(TwoGreys(60, 160, {640, 475}));
    histogram.ModifyNow();
    ASSERT_TRUE(histogram.messages.isEmpty());
    // Takes the bounds from the two greys, 60 and 160, so a mapped dark pixel becomes 0.
    histogram.GetLeftRightPos();
    histogram.DoNow();
    ASSERT_EQ(histogram.messages.size(), 1);
    EXPECT_TRUE(histogram.messages[0].startsWith("THistogramForm.DoNow: "));
    // Row 474 is the last one of this picture. It is already mapped when the message comes, so the
    // error doesn't undo or skip the rows that exist.
    EXPECT_EQ(large.WorkBitmap().pixel(10, 474), qRgb(0, 0, 0));

    // Too few rows to count: the previous histogram and bounds stay.
    const auto before = histogram.Levels().OrgTable();
    const auto bounds = Bounds();
    Feed(TwoGreys(60, 160, {320, 240}));
    histogram.ModifyNow();
    ASSERT_EQ(histogram.messages.size(), 2);
    EXPECT_TRUE(histogram.messages[1].startsWith("ModifyNow: "));
    EXPECT_EQ(histogram.Levels().OrgTable(), before);
    EXPECT_EQ(Bounds(), bounds);

    // Narrow and large pictures: only their own columns, only the top-left 640 x 480.
    histogram.messages.clear();
    // The narrow picture has fewer columns than 640, the large one more columns and rows than 640
    // x 480; neither may produce a message.
    for (const QSize size : {QSize(320, 480), QSize(700, 500)}) {
        Feed(TwoGreys(60, 160, size));
        histogram.ModifyNow();
        histogram.GetLeftRightPos();
        histogram.DoNow();
        EXPECT_TRUE(histogram.messages.isEmpty()) << size.width() << "x" << size.height();
        EXPECT_EQ(large.WorkBitmap().pixel(5, 5), qRgb(0, 0, 0));
    }
    // Both points belong to the 700 x 500 picture, fed last. Column 650 and row 490 lie outside
    // the mapped area, so they keep 160 and 60, where mapping would have given 255 and 0.
    EXPECT_EQ(large.WorkBitmap().pixel(650, 100), qRgb(160, 160, 160));
    EXPECT_EQ(large.WorkBitmap().pixel(100, 490), qRgb(60, 60, 60));
}

TEST_F(HistogramTest, TheCorrectedPictureOutlivesItsRecord) {
    Feed(TwoGreys(60, 160)); // the record is released right after
    large.N6Click();
    Feed(TwoGreys(90, 200)); // no automatic correction: the dialog keeps its picture
    Click(Qt::LeftButton, 60);
    Click(Qt::RightButton, 160);
    histogram.Button3->click();
    // Black here proves that the first picture was corrected: the second one's 90 would have
    // become 30 * 256 / 100 = 76 with bounds 60..160.
    EXPECT_EQ(large.WorkBitmap().pixel(kInside), qRgb(0, 0, 0));
    EXPECT_EQ(large.WorkBitmap().pixel(400, 200), qRgb(255, 255, 255));
    EXPECT_TRUE(histogram.messages.isEmpty());

    histogram.Button1->click();
    EXPECT_FALSE(histogram.isVisible());
}

TEST_F(HistogramTest, OpensAsAToolWindowOfTheLargeWindowAtItsStoredPlace) {
    Feed(TwoGreys(60, 160));
    // Shown first so that the large window has a native window, which the transient parent check
    // below compares with.
    large.show();
    large.N6Click();
    ASSERT_TRUE(histogram.isVisible());
    EXPECT_TRUE(histogram.isWindow());
    EXPECT_EQ(histogram.parentWidget(), &large);
    EXPECT_EQ(histogram.windowType(), Qt::Tool);
    EXPECT_FALSE(histogram.isModal());
    ASSERT_NE(histogram.windowHandle(), nullptr);
    EXPECT_EQ(histogram.windowHandle()->transientParent(), large.windowHandle())
        << "the window system keeps it in front of the large window";
    // Nothing was stored in ini beforehand, so this is the place the dialog uses by default.
    EXPECT_EQ(histogram.pos(), QPoint(300, 300)) << "not centred over the large window";
}

// Builds the dialog anew for each font, because its size and the places of its parts have to suit
// the text. Larger fonts must neither cut off a text nor push a part into its neighbour or over
// the edge.
TEST(HistogramLayout, NoTextRunsIntoAnotherInTheTestAndTheDesktopFonts) {
    const QFont saved = QApplication::font();
    struct Row {
        const char* family; // null: the platform's default
        double points;
    };
    const Row rows[] = {{nullptr, 0},
                        {"Noto Sans CJK JP", 9},
                        {"Noto Sans CJK JP", 10.5},
                        {"Noto Sans CJK JP", 12}};
    for (const Row& row : rows) {
        QFont font = saved;
        if (row.family) {
            font = QFont(QString::fromLatin1(row.family));
            font.setPointSizeF(row.points);
            // A missing font would silently be replaced by another one, and the row would then
            // test nothing new.
            ASSERT_EQ(QFontInfo(font).family(), QString::fromLatin1(row.family));
        }
        // Set before the windows are made, so that they are laid out with this font from the
        // start.
        QApplication::setFont(font);
        // Names the font in each failure message of this round, which the checks alone would not
        // tell.
        SCOPED_TRACE(QFontInfo(font).family().toStdString() + " " +
                     std::to_string(QFontInfo(font).pointSizeF()));
        TempAppPath app;
        IniFile ini(app.file("Tesmora.ini"));
        TLargeImageForm large(ini);
        TestHistogramForm histogram(ini, large);
        histogram.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&histogram));

        // The order is relied on below: parts[1] is the strip.
        QList<QWidget*> parts{histogram.findChild<QWidget*>("PaintBox1"),
                              histogram.findChild<QWidget*>("PaintBox2")};
        const QList<QLabel*> labels = histogram.findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 2);
        for (const QLabel* label : labels) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
            parts << const_cast<QLabel*>(label);
        }
        const QFontMetrics metrics = histogram.fontMetrics();
        for (QPushButton* button : histogram.findChildren<QPushButton*>()) {
            // The 8 pixels leave room for the button's frame beside its text.
            EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text()) + 8)
                << button->text().toStdString();
            EXPECT_GE(button->height(), metrics.height()) << button->text().toStdString();
            parts << button;
        }
        // Two paint boxes, two labels and four buttons; a part that is added or lost must be
        // noticed here, or the pair check would not cover what it seems to.
        ASSERT_EQ(parts.size(), 8);
        for (int i = 0; i < parts.size(); ++i) {
            ASSERT_NE(parts[i], nullptr);
            EXPECT_TRUE(histogram.rect().contains(parts[i]->geometry()))
                << parts[i]->objectName().toStdString();
            for (int j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                    << i << " and " << j;
        }
        // Under the two ends of the strip.
        const QWidget* strip = parts[1];
        // The labels belong to the lowest and highest level, so they line up with the strip's left
        // and right edge.
        EXPECT_EQ(histogram.findChild<QLabel*>("Label1")->x(), strip->x());
        EXPECT_EQ(histogram.findChild<QLabel*>("Label2")->geometry().right(),
                  strip->geometry().right());
    }
    // The application font is global and would otherwise carry over into later tests.
    QApplication::setFont(saved);
}
