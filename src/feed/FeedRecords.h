#pragma once
// How the remembered lists of section Feed are written: records separated by ";", their fields
// by "|", the agency's times with their offset.
#include <QChar>
#include <QString>

inline constexpr QChar kFeedField = u'|';
inline constexpr QChar kFeedRecord = u';';
// The agency's clock with its offset, so that the time reads back the same in any zone.
inline const QString kFeedAgencyTimeForm = QStringLiteral("yyyy-MM-ddThh:mm:ss+09:00");

// A text that goes between the separators: they, and line ends, become full-width or blanks.
QString FeedField(QString text);
