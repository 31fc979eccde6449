/*
 * Turns a point on a tile's menu bar into an action and builds the tooltips, captions and title a
 * tile shows. A click takes two steps: the hot rectangles give an index, then a table in the same
 * order gives the action, so the two must be reordered together. The full and the fitted caption
 * share one tail builder and differ only in the camera name. Nothing here keeps state between
 * calls.
 */
#include "camera/TileMenu.h"

#include "camera/TilePictures.h"

#include <QCoreApplication>
#include <QFontMetrics>

namespace {
// Indexed like the hot rectangles.
constexpr std::array<TTileAction, TileMenuCount> kActions{
    TTileAction::Play,  TTileAction::Stop, TTileAction::Prev, TTileAction::Next,
    TTileAction::First, TTileAction::Last, TTileAction::None, TTileAction::Large,
    TTileAction::Close, TTileAction::None,
};

QString TimeText(TDateTime time) {
    return FormatDateTime(QStringLiteral("hh:mm:ss"), time);
}
} // namespace

int TileMenuIndexAt(int x, int y, const std::array<TRect, TileMenuCount>& rects) {
    for (int i = 0; i < TileMenuCount; ++i) {
        if (rects[static_cast<size_t>(i)].Contains(x, y))
            return i;
    }
    return -1;
}

TTileAction TileMenuAction(int x, int y, const std::array<TRect, TileMenuCount>& rects) {
    const int index = TileMenuIndexAt(x, y, rects);
    // The -1 of a miss has to be caught before the cast, which would turn it into a huge index.
    // Places 6 and 9 are hits that still give None.
    return index < 0 ? TTileAction::None : kActions[static_cast<size_t>(index)];
}

QString TileMenuToolTip(TTileAction action) {
    switch (action) {
    case TTileAction::Play:
        return QCoreApplication::translate("TTileMenu", "再生");
    case TTileAction::Stop:
        return QCoreApplication::translate("TTileMenu", "停止");
    case TTileAction::Prev:
        return QCoreApplication::translate("TTileMenu", "前の画像");
    case TTileAction::Next:
        return QCoreApplication::translate("TTileMenu", "次の画像");
    case TTileAction::First:
        return QCoreApplication::translate("TTileMenu", "最初の画像");
    case TTileAction::Last:
        return QCoreApplication::translate("TTileMenu", "最新の画像");
    case TTileAction::Large:
        return QCoreApplication::translate("TTileMenu", "拡大表示");
    case TTileAction::Close:
        return QCoreApplication::translate("TTileMenu", "閉じる");
    case TTileAction::None:
        break;
    }
    return {};
}

QString TilePlayRefusedToolTip() {
    // Playback needs more than PlayMinimum pictures, so the text names one more: 21 for a minimum
    // of 20.
    return QCoreApplication::translate("TTileMenu", "%1枚以上で再生できます")
        .arg(TTilePictures::PlayMinimum + 1);
}

namespace {
// Everything of the caption after the camera name.
QString CaptionTail(TDateTime time, int position, int count) {
    return QLatin1Char(' ') + TimeText(time) + QStringLiteral(" (") + QString::number(position) +
           QLatin1Char('/') + QString::number(count) + QLatin1Char(')');
}
} // namespace

QString TileCaption(const QString& volName, TDateTime time, int position, int count) {
    return volName + CaptionTail(time, position, count);
}

QString FitTileCaption(const QString& volName, TDateTime time, int position, int count,
                       const QFontMetrics& metrics, int width) {
    const QString tail = CaptionTail(time, position, count);
    // A caption that fits is returned unchanged. Otherwise the name first gets what the tail
    // leaves, say 100 - 70 = 30 pixels, then 29, 28 and so on until the whole fits. When the tail
    // alone fills the width, the loop never runs and the unshortened caption comes back.
    QString caption = volName + tail;
    // Kerning across the joint can make the whole a pixel wider than its parts.
    for (int nameWidth = width - metrics.horizontalAdvance(tail);
         metrics.horizontalAdvance(caption) > width && nameWidth > 0; --nameWidth)
        caption = metrics.elidedText(volName, Qt::ElideRight, nameWidth) + tail;
    return caption;
}

QString LargeImageTitle(const QString& volName, TDateTime time) {
    return volName + QLatin1Char('(') + TimeText(time) + QLatin1Char(')');
}
