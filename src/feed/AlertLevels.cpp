/*
 * Works on a map the caller owns, holding one alert level per volcano, and finds the one that
 * belongs to a camera. Updates and withdrawals older than the stored level are refused, so reports
 * may come out of order. A withdrawal that leaves no level keeps the volcano in the map with an
 * empty text, so its time still counts in later comparisons, and AlertLevelOfCamera skips it.
 */
#include "feed/AlertLevels.h"

#include <QStringList>

bool UpdateAlertLevel(TAlertLevels& levels, const QString& volcano, const TAlertLevel& level) {
    const auto found = levels.find(volcano);
    if (found != levels.end()) {
        const TAlertLevel& known = found->second;
        if (known.Time.isValid() && level.Time < known.Time)
            return false;
        if (known.Text == level.Text && known.Level == level.Level) {
            // The same level given again is no change to announce, but its time, event key and
            // previous level must follow the newer report.
            found->second = level;
            return false;
        }
    }
    levels[volcano] = level;
    return true;
}

QString WithdrawAlertLevel(TAlertLevels& levels, const QString& eventKey, const QDateTime& time) {
    for (auto& [volcano, level] : levels) {
        if (eventKey.isEmpty() || level.EventKey != eventKey)
            continue;
        if (level.Time.isValid() && time < level.Time)
            return {};
        // The level before can itself not be withdrawn: it came from no report seen here.
        level = {level.PreviousText,
                 level.PreviousText.isEmpty() ? 0 : level.PreviousLevel,
                 time,
                 {},
                 {},
                 0};
        return volcano;
    }
    return {};
}

QString VolcanoOfCamera(const QString& cameraName, const QStringList& volcanoes) {
    QString best;
    for (const QString& volcano : volcanoes)
        if (!volcano.isEmpty() && cameraName.startsWith(volcano) && volcano.size() > best.size())
            best = volcano;
    return best;
}

const TAlertLevel* AlertLevelOfCamera(const TAlertLevels& levels, const QString& cameraName) {
    QStringList names;
    for (const auto& [volcano, level] : levels)
        if (!level.Text.isEmpty())
            names << volcano;
    const QString volcano = VolcanoOfCamera(cameraName, names);
    if (volcano.isEmpty())
        return nullptr;
    // The name was taken from the map's keys, so at() finds it. The pointer leads into the map and
    // ends with that entry.
    return &levels.at(volcano);
}

QColor AlertLevelColor(int level) {
    switch (level) {
    case 1:
        return QColor(0xFF, 0xFF, 0xFF);
    case 2:
        return QColor(0xFF, 0xE0, 0x00);
    case 3:
        return QColor(0xFF, 0x8C, 0x00);
    case 4:
        return QColor(0xE0, 0x20, 0x20);
    case 5:
        return QColor(0xA0, 0x30, 0xD0);
    default:
        return QColor(0xA0, 0xA0, 0xA0);
    }
}
