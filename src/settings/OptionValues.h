#pragma once
// How the settings dialog's controls show and take the settings: the display time of a tile
// picture, the access intervals and the proxy port text.
#include <QString>

// The display time's up-down counts tenths of a second.
constexpr int MinDisplayPosition = 5;
constexpr int MaxDisplayPosition = 30;
constexpr int DisplayPositionMs = 100;

constexpr int MinAccessInterval = 60;
constexpr int MaxAccessInterval = 360;
constexpr int AccessIntervalStep = 10;

constexpr int MinSokuhoInterval = 60;
constexpr int MaxSokuhoInterval = 600;
constexpr int SokuhoIntervalStep = 10;

constexpr int MinFeedInterval = 30;
constexpr int MaxFeedInterval = 600;
constexpr int FeedIntervalStep = 10;

// PlayInterval (ms) as the up-down's position: the nearest tenth of a second, a tie going to the
// even position (2050 gives 20, 2150 gives 22).
int PlayIntervalPosition(int playInterval);
// Seconds with one decimal: position 5 gives "0.5".
QString DisplayPositionText(int position);
// PlayInterval (ms) in seconds with one decimal: 2000 gives "2.0".
QString PlayIntervalText(int playInterval);

// A network port: 0 (none given) to 65535.
constexpr int MaxPort = 65535;
// A text the port box accepts: empty, or digits naming a port.
bool IsPortText(const QString& text);
// The port box's text as a number; 0 for a text that is not one or names no port.
int PortFromText(const QString& text);
