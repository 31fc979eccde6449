/*
 * Rebuilds buf in two passes, a plain overwrite and an optional blend.
 */
#include "strip/BufferCompose.h"

#include <QPainter>

void ComposeBuffer(const QImage& work, QImage& buf, const QImage* band) {
    QPainter painter(&buf);
    // Source mode replaces the old pixels, alpha included, so no earlier band shows through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, work);
    if (band) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(MenuBandOpacity / 255.0);
        painter.drawImage(0, 0, *band);
    }
}
