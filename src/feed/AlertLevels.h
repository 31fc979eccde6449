#pragma once
// The volcanic alert level (噴火警戒レベル) of each volcano, as the latest eruption warning gave
// it, and how a camera finds its volcano's level.
#include <QColor>
#include <QDateTime>
#include <QString>
#include <map>

struct TAlertLevel {
    // As the warning words it, for example "レベル３（入山規制）"; empty when a withdrawal left
    // no level to show.
    QString Text;
    int Level = 0;  // 1 to 5; 0 for a volcano without levels
    QDateTime Time; // the warning's report time: an older warning never replaces a newer one
    // The warning's event (its title and event id), by which a withdrawal finds it, and the
    // level it replaced (its LastKind), to which a withdrawal returns; empty when unknown.
    QString EventKey;
    QString PreviousText;
    int PreviousLevel = 0;
};

// By volcano name.
using TAlertLevels = std::map<QString, TAlertLevel>;

// Takes level for volcano unless a newer warning is already known; true when it changed.
bool UpdateAlertLevel(TAlertLevels& levels, const QString& volcano, const TAlertLevel& level);

// A withdrawal of the warning of eventKey, issued at time: its volcano's level returns to the one
// before that warning, or to none where that is unknown. The volcano whose level changed; empty
// for none.
QString WithdrawAlertLevel(TAlertLevels& levels, const QString& eventKey, const QDateTime& time);

// The level of the volcano whose name cameraName begins with (the longest such name); null when
// none does or its level was withdrawn. The agency's camera names begin with their volcano:
// "桜島（牛根）".
const TAlertLevel* AlertLevelOfCamera(const TAlertLevels& levels, const QString& cameraName);
// The volcano a camera name begins with, of the given names; empty for none.
QString VolcanoOfCamera(const QString& cameraName, const QStringList& volcanoes);

// The badge colour: 1 white, 2 yellow, 3 orange, 4 red, 5 purple, anything else grey.
QColor AlertLevelColor(int level);
