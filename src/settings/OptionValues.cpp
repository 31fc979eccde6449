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

int PortFromText(const QString& text) {
    bool ok = false;
    const int port = text.toInt(&ok);
    return ok ? port : 0;
}
