#include "camera/TileMenu.h"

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

TTileAction TileMenuAction(int x, int y, const std::array<TRect, TileMenuCount>& rects) {
    for (int i = 0; i < TileMenuCount; ++i) {
        if (rects[static_cast<size_t>(i)].Contains(x, y))
            return kActions[static_cast<size_t>(i)];
    }
    return TTileAction::None;
}

QString TileCaption(const QString& volName, TDateTime time, int position, int count) {
    return volName + QLatin1Char(' ') + TimeText(time) + QStringLiteral(" (") +
           QString::number(position) + QLatin1Char('/') + QString::number(count) + QLatin1Char(')');
}

QString LargeImageTitle(const QString& volName, TDateTime time) {
    return volName + QLatin1Char('(') + TimeText(time) + QLatin1Char(')');
}
