/*
 * Open cameras get red, recent ones a dark green, others the caller's text colour.
 */
#include "camera/VolMarks.h"

QColor VolMarkColor(int level, const QColor& windowText) {
    switch (level) {
    case VolMarkOpen:
        return QColor(0xFF, 0x00, 0x00);
    case VolMarkRecent:
        return QColor(0x00, 0x80, 0x00);
    default:
        return windowText;
    }
}
