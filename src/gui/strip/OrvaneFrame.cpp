/*
 * Turns a camera's incoming records and the user's mouse actions into the tile's picture. Records
 * wait in FImageQueue until FTimer moves them one by one into FPictures; DrawFrame or
 * DrawEmptyTile then paints FMyBitmap, and Publish copies it to the shared work bitmap and asks
 * the host for a repaint. Clicks go through Perform, which steps through the pictures, starts or
 * stops FMovieTimer, opens the large view or asks to be closed. Status reports, alert levels and
 * the menu bar are painted over the same bitmap, so a change in them leads back to the same
 * drawing methods. The large view is fed only while the host has granted it through SetCanLarge.
 */
#include "gui/strip/OrvaneFrame.h"

#include "common/ActivityLog.h"
#include "common/ErrorLog.h"
#include "common/HandOver.h"
#include "feed/AlertLevels.h"
#include "settings/Settings.h"

#include <QFont>
#include <QFontMetrics>
#include <QPolygon>
#include <algorithm>
#include <exception>
#include <functional>

namespace {
// Pictures are drawn directly below this line, and the connection badge is placed relative to it.
constexpr int kCaptionHeight = 13;
constexpr int kCaptionFontPixels = 10;
const QColor kGreen(0x00, 0x80, 0x00);
// A tile without pictures: its own dark background, so that it never looks like the strip.
const QColor kEmptyTileBackground(0x30, 0x30, 0x38);
constexpr int kStateFontPixels = 12;
constexpr int kBadgeMargin = 2;
constexpr double kMenuBarOpacity = 150 / 255.0;
// The hot rectangle of the play icon.
constexpr int kPlayIconIndex = 0;

void LogFailure(const char* name, const std::exception& e) {
    WriteErrorLog(QString::fromLatin1(name), QString::fromLocal8Bit(e.what()));
}

void FillTriangle(QPainter& painter, QPoint a, QPoint b, QPoint c) {
    painter.setPen(kGreen);
    painter.setBrush(kGreen);
    painter.drawPolygon(QPolygon({a, b, c}));
}

void SetFontPixels(QPainter& painter, int pixels) {
    QFont font = painter.font();
    font.setPixelSize(pixels);
    painter.setFont(font);
}

constexpr int kCaptionLeft = 2;
// The play icon is dimmed by this much while there are too few pictures to play.
const QColor kDimmed(0, 0, 0, 150);

// White text in the line above the picture; leaves that pen and font set. text gets the font's
// metrics and the width of the line and returns what to draw there.
QString DrawCaptionLine(QPainter& painter, int tileWidth,
                        const std::function<QString(const QFontMetrics&, int)>& text) {
    SetFontPixels(painter, kCaptionFontPixels);
    painter.setPen(Qt::white);
    const QRect line(kCaptionLeft, 0, tileWidth - kCaptionLeft, kCaptionHeight);
    // Asked for only after the font is set, so that the text is fitted with the metrics it is
    // drawn with.
    const QString drawn = text(painter.fontMetrics(), line.width());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, drawn);
    return drawn;
}

// In the picture's top right corner, below the caption line so that its time and count stay
// readable.
void DrawBadge(QPainter& painter, const QString& text, int tileWidth) {
    SetFontPixels(painter, kCaptionFontPixels);
    // Two pixels of padding on the left and right of the text.
    const QRect textRect = painter.fontMetrics().boundingRect(text).adjusted(-2, 0, 2, 0);
    // With a tile 160 wide and a text rectangle 40 wide, the box starts at x = 160 - 40 - 2 = 118
    // and y = 13 + 2 = 15.
    const QRect box(tileWidth - textRect.width() - kBadgeMargin, kCaptionHeight + kBadgeMargin,
                    textRect.width(), textRect.height());
    painter.fillRect(box, QColor(0, 0, 0, 170));
    painter.setPen(QColor(0xFF, 0xD0, 0x40));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
}
} // namespace

TOrvaneFrame::TOrvaneFrame(int index, const TRect& rect, int volNo, const QString& volName,
                           const TTileContext& context, TTileDeps deps)
    : FIndex(index), FRect(rect), FVolNo(volNo), FVolName(volName), FTileId(NewTileId()),
      FContext(context), FDeps(std::move(deps)),
      FMyBitmap(rect.Width(), rect.Height(), QImage::Format_RGB32) {
    // A new QImage has undefined pixels until it is filled.
    FMyBitmap.fill(Qt::black);
    FTimer.setSingleShot(true);
    FTimer.setInterval(FDeps.QueueIntervalMs);
    // The lambda holds a bare this; that works because the timer is a member and cannot fire after
    // the tile is gone.
    QObject::connect(&FTimer, &QTimer::timeout, [this] { OnTimer(); });
    FMovieTimer.setSingleShot(true);
    FMovieTimer.setInterval(Settings().PlayInterval.load());
    QObject::connect(&FMovieTimer, &QTimer::timeout, [this] { OnMovieTimer(); });
    if (FDeps.MakeFetcher) {
        // The tile's identity goes along with its index, because the index changes when the strip
        // is rearranged and the identity does not.
        FOrvaneAccess = FDeps.MakeFetcher(FVolName, FVolNo, FIndex, FTileId);
        DrawEmptyTile();
    }
}

TOrvaneFrame::~TOrvaneFrame() {
    // Set before anything is torn down, so that calls arriving meanwhile return without drawing or
    // starting a timer.
    FClassClosing = true;
    FTimer.stop();
    FMovieTimer.stop();
    // Only the tile feeding the large window hides it; closing another one leaves the shown
    // picture alone.
    if (FCanLarge && FDeps.LargeView)
        FDeps.LargeView->Hide();
    // Records the thread still pushes go to the main window, which finds no tile of this
    // identity and releases them.
    FOrvaneAccess.reset();
    FPictures.Clear();
    FImageQueue.clear();
}

// Called when the tile gets another place. Only the position of rect matters for drawing:
// FMyBitmap keeps the size it got in the constructor. The fetcher learns the new index, and the
// redraw publishes the tile at its new place.
void TOrvaneFrame::Reset(int index, const TRect& rect) {
    FIndex = index;
    FRect = rect;
    if (FOrvaneAccess)
        FOrvaneAccess->SetIndex(index);
    DrawFrame(FPictures.Current());
}

void TOrvaneFrame::SetFetchPeriod(std::chrono::milliseconds period) {
    if (FOrvaneAccess)
        FOrvaneAccess->SetPeriod(period);
}

// Takes ownership of rec. At an interval of 100 ms, three records arriving together are taken
// after about 100, 200 and 300 ms. A null record is accepted here and dropped in OnTimer.
void TOrvaneFrame::QueueImage(PImageListRec rec) {
    FImageQueue.push_back(std::move(rec));
    // The queue timer runs only while pictures wait: one is taken per interval.
    if (!FTimer.isActive() && !FClassClosing)
        FTimer.start();
}

// The report is applied even if nothing is redrawn. The badge also depends on the clock, so it can
// change although the connection stands as before.
void TOrvaneFrame::ReportCycle(const TCycleReport& report) {
    if (FClassClosing)
        return;
    FStatus.Apply(report);
    // Drawn again only when what the tile says changes.
    const bool changed =
        FPictures.Count() == 0 ? FStatus.EmptyTileLines() != FStateLines : CurrentBadge() != FBadge;
    if (changed)
        DrawFrame(FPictures.Current());
}

// The age is that of the newest picture, not of the one being looked at; without a picture the
// time passed is 0.
QString TOrvaneFrame::CurrentBadge() const {
    const TImageListRec* newest = FPictures.At(FPictures.Count() - 1);
    return FStatus.Badge(newest ? newest->DataTime : 0, FDeps.Now ? FDeps.Now() : AgencyNow());
}

void TOrvaneFrame::OnTimer() {
    if (FClassClosing)
        return;
    try {
        if (!FImageQueue.empty()) {
            // Taken off the queue before anything that can throw, so that a failing record is not
            // tried again and again.
            PImageListRec rec = std::move(FImageQueue.front());
            FImageQueue.pop_front();
            if (rec) {
                // Add decides whether the view changes; otherwise the picture is only stored and
                // the tile stays as drawn.
                const bool show = FPictures.Add(std::move(rec));
                AddLog(FVolName + QLatin1Char('(') + QString::number(FVolNo) +
                       QStringLiteral("): ImageAdd"));
                if (show)
                    DrawFrame(FPictures.Current());
            }
        }
    } catch (const std::exception& e) {
        LogFailure("TOrvaneFrame.OnTimer", e);
    }
    // Outside the try block, so that one failing record does not hold up those behind it.
    if (!FImageQueue.empty())
        FTimer.start();
}

// index counts from 0, the caption from 1: index 2 of 5 pictures is passed on as 3 and 5. The
// order of painting matters, as the badges and the menu bar lie over the picture.
void TOrvaneFrame::DrawFrame(int index) {
    if (FClassClosing)
        return;
    const TImageListRec* rec = FPictures.At(index);
    // An index without a record leaves the last drawing in place, unless there are no pictures at
    // all.
    if (!rec) {
        if (FPictures.Count() == 0)
            DrawEmptyTile();
        return;
    }
    try {
        FMyBitmap.fill(Qt::black);
        {
            // The inner block ends the painter before Publish reads the bitmap.
            QPainter painter(&FMyBitmap);
            painter.drawImage(0, kCaptionHeight, rec->SmallBitmap);
            FCaption = TileCaption(FVolName, rec->DataTime, index + 1, FPictures.Count());
            FDrawnCaption = DrawCaptionLine(
                painter, FMyBitmap.width(), [&](const QFontMetrics& metrics, int width) {
                    return FitTileCaption(FVolName, rec->DataTime, index + 1, FPictures.Count(),
                                          metrics, width);
                });
            if (FPictures.Playing())
                FillTriangle(painter, {4, 16}, {4, 26}, {9, 21});
            // FStateLines and FBadge record what is on the tile now; ReportCycle compares with
            // them to see whether a redraw is needed.
            FStateLines.clear();
            FBadge = CurrentBadge();
            if (!FBadge.isEmpty())
                DrawBadge(painter, FBadge, FMyBitmap.width());
            DrawLevelBadge(painter);
            if (FMenumode)
                DrawMenuBar(painter);
        }
        Publish();
        // Stepping, playing and new arrivals all pass through here, so the large window follows
        // the tile without code of its own.
        if (FCanLarge && FDeps.LargeView && FDeps.LargeView->IsVisible())
            HandToLargeView(rec);
    } catch (const std::exception& e) {
        LogFailure("TOrvaneFrame.DrawFrame", e);
    }
}

// A tile that has no picture yet says which camera it is and how its connection stands.
void TOrvaneFrame::DrawEmptyTile() {
    try {
        // Kept for ReportCycle to compare with and for Summary to report.
        FStateLines = FStatus.EmptyTileLines();
        FBadge.clear();
        FCaption.clear();
        FMyBitmap.fill(kEmptyTileBackground);
        {
            QPainter painter(&FMyBitmap);
            FDrawnCaption = DrawCaptionLine(
                painter, FMyBitmap.width(), [this](const QFontMetrics& metrics, int width) {
                    return metrics.elidedText(FVolName, Qt::ElideRight, width);
                });
            // Changes only the font size; the white pen left by DrawCaptionLine is used for the
            // state lines too.
            SetFontPixels(painter, kStateFontPixels);
            painter.drawText(
                QRect(0, kCaptionHeight, FMyBitmap.width(), FMyBitmap.height() - kCaptionHeight),
                Qt::AlignCenter, FStateLines.join(QLatin1Char('\n')));
            DrawLevelBadge(painter);
            if (FMenumode)
                DrawMenuBar(painter);
        }
        Publish();
    } catch (const std::exception& e) {
        LogFailure("TOrvaneFrame.DrawFrame", e);
    }
}

TTileSummary TOrvaneFrame::Summary() const {
    TTileSummary summary{FVolName, 0, {}, FBadge, FLevelText, FLevel};
    if (FPictures.Count() == 0)
        summary.State = FStateLines.join(QLatin1Char(' '));
    // The newest picture that was saved: the page serves pictures from the picture tree only.
    for (int i = FPictures.Count() - 1; i >= 0 && summary.Newest == 0; --i)
        if (const TImageListRec* rec = FPictures.At(i); !rec->FullPath.isEmpty()) {
            // A time other than 0 ends the search. If the 10:10 picture has no path and the 10:00
            // one has, the summary names 10:00.
            summary.Newest = rec->DataTime;
            summary.NewestFile = rec->FullPath;
        }
    return summary;
}

// An empty text removes the badge. Repeating the current text and level costs no redraw.
void TOrvaneFrame::SetAlertLevel(const QString& text, int level) {
    if (FClassClosing || (text == FLevelText && level == FLevel))
        return;
    FLevelText = text;
    FLevel = level;
    DrawFrame(FPictures.Current());
}

// In the picture's bottom left corner, on the level's own colour.
void TOrvaneFrame::DrawLevelBadge(QPainter& painter) {
    // Cleared first, so that LevelBadgeRect reports an empty rectangle when no badge is drawn.
    FLevelRect = {};
    if (FLevelText.isEmpty())
        return;
    SetFontPixels(painter, kCaptionFontPixels);
    const QRect textRect = painter.fontMetrics().boundingRect(FLevelText).adjusted(-2, 0, 2, 0);
    // In a tile of 160 by 120, text 12 high starts at y = 120 - 12 - 2 = 106, and a long text is
    // held to 160 - 4 = 156 pixels, which keeps the margin on both sides.
    FLevelRect =
        QRect(kBadgeMargin, FMyBitmap.height() - textRect.height() - kBadgeMargin,
              std::min(textRect.width(), FMyBitmap.width() - 2 * kBadgeMargin), textRect.height());
    painter.fillRect(FLevelRect, AlertLevelColor(FLevel));
    painter.setPen(FLevel >= 4 ? Qt::white : Qt::black);
    painter.drawText(FLevelRect, Qt::AlignCenter | Qt::TextSingleLine, FLevelText);
}

// The repaint is posted, not done here, so drawing a tile does not paint the window from within.
// Both the work bitmap and the host may be null.
void TOrvaneFrame::Publish() {
    if (FContext.WorkBitmap) {
        QPainter work(FContext.WorkBitmap);
        // Replaces the pixels of the tile's rectangle instead of blending with what was there.
        work.setCompositionMode(QPainter::CompositionMode_Source);
        work.drawImage(FRect.Left, FRect.Top, FMyBitmap);
    }
    if (FContext.Host)
        FContext.Host->PostRedraw();
}

void TOrvaneFrame::DrawMenuBar(QPainter& painter) {
    const int barTop = FMyBitmap.height() - TileMenuBarHeight;
    if (FContext.MenuBar2) {
        painter.setOpacity(kMenuBarOpacity);
        painter.drawImage(0, barTop, *FContext.MenuBar2);
        // Reset, because the dimming and the marker below are painted with the same painter.
        painter.setOpacity(1.0);
    }
    if (!FContext.MenuRects2)
        return;
    if (!FPictures.CanPlay()) {
        const TRect& play = (*FContext.MenuRects2)[kPlayIconIndex];
        // The hot rectangles are relative to the top of the bar, hence the shift by barTop.
        painter.fillRect(play.ToQRect().translated(0, barTop), kDimmed);
    }
    if (FPictures.Count() == 0)
        return;
    // The rectangle at index 6 is the scale along which the marker shows the current picture's
    // place among all of them.
    const TRect& scale = (*FContext.MenuRects2)[6];
    const int x = scale.Left + MarkerOffset(FPictures.Current(), FPictures.Count(), scale.Width());
    const int y = barTop + scale.Top + 5;
    // The tip points up at the scale: for x = 50 and y = 110 the base runs from (47, 114) to (53,
    // 114).
    FillTriangle(painter, {x, y}, {x - 3, y + 4}, {x + 3, y + 4});
}

void TOrvaneFrame::SetMenuMode(bool value) {
    // Move calls this for every mouse movement, so an unchanged mode must not cause a redraw.
    if (value == FMenumode)
        return;
    FMenumode = value;
    DrawFrame(FPictures.Current());
}

void TOrvaneFrame::Move(int, int y) {
    if (FClassClosing)
        return;
    // With a tile 120 high and a bar 20 high, the bar appears from y = 101 on; y = 100 does not
    // count yet.
    SetMenuMode(y > FMyBitmap.height() - TileMenuBarHeight);
}

void TOrvaneFrame::Leave() {
    SetMenuMode(false);
}

// y is converted to the bar's own coordinates, so a click above the bar passes a negative value to
// TileMenuAction.
void TOrvaneFrame::Click(Qt::KeyboardModifiers, int x, int y) {
    if (FClassClosing || !FContext.MenuRects2)
        return;
    try {
        Perform(
            TileMenuAction(x, y - (FMyBitmap.height() - TileMenuBarHeight), *FContext.MenuRects2));
    } catch (const std::exception& e) {
        LogFailure("TOrvaneFrame.Click", e);
    }
}

// The four stepping actions return whether a redraw is due; the other actions see to their own
// drawing.
void TOrvaneFrame::Perform(TTileAction action) {
    bool draw = false;
    switch (action) {
    case TTileAction::Play:
        PlayMovie();
        break;
    case TTileAction::Stop:
        StopMovie();
        break;
    case TTileAction::Prev:
        draw = FPictures.Prev();
        break;
    case TTileAction::Next:
        draw = FPictures.Next();
        break;
    case TTileAction::First:
        draw = FPictures.First();
        break;
    case TTileAction::Last:
        draw = FPictures.Last();
        break;
    case TTileAction::Large:
        LargeImage();
        break;
    case TTileAction::Close:
        CloseFrame();
        break;
    case TTileAction::None:
        break;
    }
    if (draw)
        DrawFrame(FPictures.Current());
}

void TOrvaneFrame::DblClick(Qt::KeyboardModifiers, int, int) {
    // While the menu bar is shown, a double click is two clicks on its icons and must not open the
    // large view.
    if (FClassClosing || FMenumode)
        return;
    try {
        LargeImage();
    } catch (const std::exception& e) {
        LogFailure("TOrvaneFrame.DblClick", e);
    }
}

void TOrvaneFrame::PlayMovie() {
    const TTilePictures::TPlayStart start = FPictures.Play();
    if (start == TTilePictures::TPlayStart::Refused)
        return;
    // A start from the first picture shows it at once instead of after a full interval.
    if (start == TTilePictures::TPlayStart::FromFirst)
        DrawFrame(FPictures.Current());
    // Read at each start, so a changed setting applies from the next play; a movie already running
    // keeps its interval.
    FMovieTimer.setInterval(Settings().PlayInterval.load());
    FMovieTimer.start();
}

void TOrvaneFrame::StopMovie() {
    if (!FPictures.Stop())
        return;
    FMovieTimer.stop();
    // Drawn again to remove the play triangle.
    DrawFrame(FPictures.Current());
}

// Idle neither draws nor continues. Stepped draws and starts the timer again. A step with another
// result is drawn once more and ends the playing.
void TOrvaneFrame::OnMovieTimer() {
    if (FClassClosing)
        return;
    try {
        const auto step = FPictures.MovieStep(Settings().PlayLoop.load());
        if (step != TTilePictures::TMovieStep::Idle)
            DrawFrame(FPictures.Current());
        if (step != TTilePictures::TMovieStep::Stepped)
            return;
    } catch (const std::exception& e) {
        LogFailure("TOrvaneFrame.OnMovieTimer", e);
    }
    // Started only after the step is drawn, so slow drawing delays the next step instead of piling
    // steps up. A step that threw also gets here, and playing goes on.
    FMovieTimer.start();
}

void TOrvaneFrame::LargeImage() {
    if (FPictures.Playing() || FPictures.Count() == 0)
        return;
    try {
        // The strip answers within this call by calling SetCanLarge on its tiles, true for this
        // one and false for the others, so FCanLarge is up to date in the check below.
        if (FContext.Host)
            FContext.Host->RequestCanLarge(FIndex);
        if (!FCanLarge || !FDeps.LargeView)
            return;
        // Handed over before Show, so that the window opens with its picture.
        HandToLargeView(FPictures.CurrentRec());
        if (!FDeps.LargeView->IsVisible())
            FDeps.LargeView->Show();
    } catch (const std::exception& e) {
        LogFailure("TOrvaneFrame.LargeImage", e);
    }
}

// Drawing the same picture again (the menu bar coming or going, a relayout) hands nothing over:
// the window would reset its correction, or while locked mark a newer picture that never came.
// A hidden window has let go of its picture and always gets it again.
void TOrvaneFrame::HandToLargeView(const TImageListRec* rec) {
    // FDeps.LargeView must not be null here; both callers check it first.
    if (rec == FLargeRec && FDeps.LargeView->IsVisible())
        return;
    FDeps.LargeView->SetImage(rec, LargeImageTitle(FVolName, rec->DataTime), FIndex);
    FLargeRec = rec;
}

void TOrvaneFrame::SetCanLarge(bool value) {
    FCanLarge = value;
    // Another tile feeds the window now: what this one handed last is no longer shown.
    if (!value)
        FLargeRec = nullptr;
}

// Sets area only when x and y hit an icon; otherwise it returns an empty text and leaves area
// untouched.
QString TOrvaneFrame::ToolTipAt(int x, int y, TRect& area) const {
    if (FClassClosing || !FContext.MenuRects2)
        return {};
    const int barTop = FMyBitmap.height() - TileMenuBarHeight;
    const int index = TileMenuIndexAt(x, y - barTop, *FContext.MenuRects2);
    if (index < 0)
        return {};
    const TRect& hot = (*FContext.MenuRects2)[index];
    // Back from bar to tile coordinates: with barTop = 100, a hot rectangle from 2 to 18 becomes
    // 102 to 118.
    area = {hot.Left, hot.Top + barTop, hot.Right, hot.Bottom + barTop};
    // The dimmed play icon explains why it cannot be used instead of naming its action.
    if (index == kPlayIconIndex && !FPictures.CanPlay())
        return TilePlayRefusedToolTip();
    return TileMenuToolTip(TileMenuAction(x, y - barTop, *FContext.MenuRects2));
}

// Only posts the request. The strip destroys the tile later, from its own event handling, so Click
// and Perform can still return through a living object.
void TOrvaneFrame::CloseFrame() {
    if (FContext.Host)
        FContext.Host->PostClose(FIndex);
}
