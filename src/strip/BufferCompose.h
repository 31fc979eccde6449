#pragma once
// Builds what the main window paints: the work surface with the menu band blended over its
// top-left corner when the band is shown.
#include <QImage>

// Constant opacity of the band over the tiles (no per-pixel alpha).
constexpr int MenuBandOpacity = 200;

// Copies the whole of work into buf at (0, 0) and, when band is not null, blends band at its own
// size over buf's top-left corner with MenuBandOpacity of 255.
void ComposeBuffer(const QImage& work, QImage& buf, const QImage* band);
