// Draws MenuBitmap.png (the main window's menu band, 176 x 32), MenuBitmap2.png (the tile menu
// bar, 160 x 40) and MenuTrayIcon.png (the tray icon, 32 x 32): white icons in grey square frames
// on black, each frame exactly on its hot rectangle.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cstdio>

namespace {
const QColor Grey(127, 127, 127);
const QColor White(255, 255, 255);

// A hot rectangle: left and top inside, right and bottom outside.
struct Box {
    // Because r and b lie outside, the width is r - l and the last column is r - 1: l 7 and r 26
    // give 19 columns, 7 to 25.
    int l, t, r, b;
    // Exact for odd sizes: 7 + 19 / 2 is 16, with nine columns on either side. An even size yields
    // the later of the two middle pixels.
    int cx() const { return l + (r - l) / 2; }
    int cy() const { return t + (b - t) / 2; }
};

QImage NewPicture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(Qt::black);
    return image;
}

// Fills the pixels x0..x1, y0..y1 (both ends included).
void Fill(QImage& image, int x0, int y0, int x1, int y1, const QColor& colour) {
    // Equal ends paint a single row or column, while reversed ends paint nothing, so callers must
    // pass the smaller coordinate first.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            image.setPixelColor(x, y, colour);
}

// A border one pixel thick that stays inside the box; the - 1 turns the outside edges r and b into
// the last pixels that Fill should paint.
void Frame(QImage& image, const Box& box) {
    Fill(image, box.l, box.t, box.r - 1, box.t, Grey);
    Fill(image, box.l, box.b - 1, box.r - 1, box.b - 1, Grey);
    Fill(image, box.l, box.t, box.l, box.b - 1, Grey);
    Fill(image, box.r - 1, box.t, box.r - 1, box.b - 1, Grey);
}

// The white pen paints the outline as well as the inside, so the corner points themselves are
// covered. Without antialiasing no grey edge pixels appear. The painter ends on return, before
// callers write pixels directly again.
void Polygon(QImage& image, const QPolygon& polygon) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(White);
    painter.setBrush(White);
    painter.drawPolygon(polygon);
}

// A triangle pointing left (dir -1) or right (dir 1) with its tip at (tipX, cy).
void Triangle(QImage& image, int tipX, int cy, int dir, int half) {
    // The base lies half pixels behind the tip and is 2 * half + 1 pixels high. For the play
    // button, tip 40, dir 1 and half 6 put the base at x 34, from y 20 to 32.
    Polygon(image, QPolygon({QPoint(tipX, cy), QPoint(tipX - dir * half, cy - half),
                             QPoint(tipX - dir * half, cy + half)}));
}

// Two bars, each 13 pixels long and 3 thick, crossing at the box's centre.
void Plus(QImage& image, const Box& box) {
    Fill(image, box.cx() - 6, box.cy() - 1, box.cx() + 6, box.cy() + 1, White);
    Fill(image, box.cx() - 1, box.cy() - 6, box.cx() + 1, box.cy() + 6, White);
}

void EmptySquare(QImage& image, const Box& box) {
    Frame(image, {box.l + 4, box.t + 4, box.r - 4, box.b - 4});
    // The white edges cover the same pixels as the inner frame: r - 4 is an outside edge for
    // Frame, r - 5 the last column for Fill. In a box of 19 this makes a square of 11.
    Fill(image, box.l + 4, box.t + 4, box.r - 5, box.t + 4, White);
    Fill(image, box.l + 4, box.b - 5, box.r - 5, box.b - 5, White);
    Fill(image, box.l + 4, box.t + 4, box.l + 4, box.b - 5, White);
    Fill(image, box.r - 5, box.t + 4, box.r - 5, box.b - 5, White);
}

// Builds up in layers: eight teeth, a white disc over their inner ends, then the black hole. The
// hole has to come last or the disc would cover it.
void Gear(QImage& image, const Box& box) {
    const int cx = box.cx();
    const int cy = box.cy();
    Fill(image, cx - 1, cy - 7, cx + 1, cy + 7, White);
    Fill(image, cx - 7, cy - 1, cx + 7, cy + 1, White);
    // The diagonal teeth stop at 5 because a step of 5 both ways is about 7.1 from the centre,
    // matching the straight teeth's 7.
    for (int d = -5; d <= 5; ++d) {
        Fill(image, cx + d, cy + d, cx + d, cy + d, White);
        Fill(image, cx + d, cy - d, cx + d, cy - d, White);
    }
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(White);
        painter.setBrush(White);
        painter.drawEllipse(QPoint(cx, cy), 5, 5);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPoint(cx, cy), 2, 2);
    }
}

void MoveArrows(QImage& image, const Box& box) {
    const int cx = box.cx();
    const int cy = box.cy();
    // The shafts end at 5 and the arrowheads start at 4, so they overlap and leave no gap; the
    // tips reach 7.
    Fill(image, cx - 5, cy, cx + 5, cy, White);
    Fill(image, cx, cy - 5, cx, cy + 5, White);
    Polygon(image, QPolygon({QPoint(cx - 7, cy), QPoint(cx - 4, cy - 3), QPoint(cx - 4, cy + 3)}));
    Polygon(image, QPolygon({QPoint(cx + 7, cy), QPoint(cx + 4, cy - 3), QPoint(cx + 4, cy + 3)}));
    Polygon(image, QPolygon({QPoint(cx, cy - 7), QPoint(cx - 3, cy - 4), QPoint(cx + 3, cy - 4)}));
    Polygon(image, QPolygon({QPoint(cx, cy + 7), QPoint(cx - 3, cy + 4), QPoint(cx + 3, cy + 4)}));
}

void Cross(QImage& image, const Box& box) {
    // Each step paints two pixels side by side to thicken the strokes, so the cross runs from cx -
    // 5 to cx + 6.
    for (int d = -5; d <= 5; ++d) {
        Fill(image, box.cx() + d, box.cy() + d, box.cx() + d + 1, box.cy() + d, White);
        Fill(image, box.cx() + d, box.cy() - d, box.cx() + d + 1, box.cy() - d, White);
    }
}

QImage MenuBitmap() {
    QImage image = NewPicture(176, 32);
    // All five boxes are 19 by 19, so each has an exact middle pixel. Frame and icon both take
    // their position from the box, so moving a box moves both.
    const Box plus{7, 6, 26, 25}, square{37, 6, 56, 25}, gear{67, 6, 86, 25}, move{119, 6, 138, 25},
        cross{149, 6, 168, 25};
    for (const Box& box : {plus, square, gear, move, cross})
        Frame(image, box);
    Plus(image, plus);
    EmptySquare(image, square);
    Gear(image, gear);
    MoveArrows(image, move);
    Cross(image, cross);
    return image;
}

QImage MenuBitmap2() {
    QImage image = NewPicture(160, 40);
    // These two are only 10 high, so cy is 8, the lower of the two middle rows; the position scale
    // is drawn on that same row.
    const Box first{3, 3, 22, 13}, last{137, 3, 156, 13};
    const Box back{3, 17, 22, 36}, play{27, 17, 46, 36}, stop{50, 17, 69, 36},
        forward{73, 17, 92, 36}, enlarge{114, 17, 133, 36}, close{137, 17, 156, 36};
    for (const Box& box : {first, last, back, play, stop, forward, enlarge, close})
        Frame(image, box);

    // To the first and to the last picture: a bar and a triangle.
    Fill(image, first.cx() - 3, first.t + 2, first.cx() - 3, first.b - 3, White);
    // first.cx() is 12, so the bar stands at x 9 and the triangle runs from its tip at 11 to its
    // base at 14. The last button mirrors this about its own centre.
    Triangle(image, first.cx() - 1, first.cy(), -1, 3);
    Fill(image, last.cx() + 3, last.t + 2, last.cx() + 3, last.b - 3, White);
    Triangle(image, last.cx() + 1, last.cy(), 1, 3);

    // The position scale: a line with end ticks and three smaller ticks between them.
    Fill(image, 27, 8, 132, 8, White);
    Fill(image, 27, 5, 27, 11, White);
    Fill(image, 132, 5, 132, 11, White);
    // The ticks lie close to the quarters of the 105-pixel line: 27 + 26.25 is about 53.
    for (int x : {53, 79, 106})
        Fill(image, x, 6, x, 10, White);

    // With cx 12 the tips are at 7 and 13 and the bases at 11 and 17, so the pair spans 7 to 17
    // and is centred. The forward button mirrors these offsets.
    Triangle(image, back.cx() - 5, back.cy(), -1, 4);
    Triangle(image, back.cx() + 1, back.cy(), -1, 4);
    Triangle(image, play.cx() + 4, play.cy(), 1, 6);
    Fill(image, stop.cx() - 4, stop.cy() - 4, stop.cx() + 4, stop.cy() + 4, White);
    Triangle(image, forward.cx() - 1, forward.cy(), 1, 4);
    Triangle(image, forward.cx() + 5, forward.cy(), 1, 4);

    // Enlarge: four corner marks pointing outwards.
    const int l = enlarge.l + 4, t = enlarge.t + 4, r = enlarge.r - 5, b = enlarge.b - 5;
    for (const auto& [x, y, dx, dy] : {std::tuple{l, t, 1, 1}, std::tuple{r, t, -1, 1},
                                       std::tuple{l, b, 1, -1}, std::tuple{r, b, -1, -1}}) {
        // dx and dy give the way each arm runs from its corner, towards the middle. qMin and qMax
        // put the ends in the order Fill needs: from x 128 with dx -1 the arm covers 125 to 128.
        Fill(image, qMin(x, x + 3 * dx), y, qMax(x, x + 3 * dx), y, White);
        Fill(image, x, qMin(y, y + 3 * dy), x, qMax(y, y + 3 * dy), White);
    }
    Cross(image, close);
    return image;
}

QImage TrayIcon() {
    QImage image = NewPicture(32, 32);
    Fill(image, 0, 0, 31, 31, QColor(0x20, 0x20, 0xFF));
    // Fill takes the last pixels 27 and 25, Frame the outside edges 28 and 26, so the grey border
    // lies on the black area's own edge.
    Fill(image, 4, 6, 27, 25, Qt::black);
    Frame(image, {4, 6, 28, 26});
    Polygon(image, QPolygon({QPoint(6, 23), QPoint(16, 10), QPoint(26, 23)}));
    return image;
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-menuband <resources folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // save picks the PNG format from the file suffix. The first failure skips the remaining
    // pictures and makes the exit code 1; a wrong argument count gives 2.
    const bool ok = MenuBitmap().save(dir.filePath(QStringLiteral("MenuBitmap.png"))) &&
                    MenuBitmap2().save(dir.filePath(QStringLiteral("MenuBitmap2.png"))) &&
                    TrayIcon().save(dir.filePath(QStringLiteral("MenuTrayIcon.png")));
    return ok ? 0 : 1;
}
