/*
 * Converts play intervals to positions and text, and checks or reads port text.
 */
#include "settings/OptionValues.h"

#include <cmath>

int PlayIntervalPosition(int playInterval) {
    // The default rounding mode rounds a half to the even neighbour.
    return static_cast<int>(std::nearbyint(playInterval / double(DisplayPositionMs)));
}

QString DisplayPositionText(int position) {
    return QString::asprintf("%1.1f", position / 10.0);
}

QString PlayIntervalText(int playInterval) {
    return QString::asprintf("%1.1f", playInterval / 1000.0);
}

bool IsPortText(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    const int port = text.toInt(&ok);
    // Empty text passes the digit loop but fails toInt, so it is accepted separately.
    return text.isEmpty() || (ok && port <= MaxPort);
}

int PortFromText(const QString& text) {
    bool ok = false;
    const int port = text.toInt(&ok);
    // toInt accepts a sign, so the lower bound matters: "-1" gives 0.
    return ok && port >= 0 && port <= MaxPort ? port : 0;
}
