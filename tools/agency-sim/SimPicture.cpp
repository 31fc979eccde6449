/*
 * Draws a synthetic landscape pixel by pixel from a camera number and a time. MakeScene fixes the
 * geometry first, then MakeSimPicture tests each pixel against the shapes from front to back.
 * Nothing random or stored is involved, so the same camera and minute always give the same bytes.
 */
#include "SimPicture.h"

#include <algorithm>
#include <cstdlib>

namespace {
unsigned char Level(int value) {
    return static_cast<unsigned char>(std::clamp(value, SimPictureMinLevel, SimPictureMaxLevel));
}

struct Scene {
    int peakX, peakY, slopePercent;
    int plumeX, plumeY, plumeRadius;
    int barX;
};

Scene MakeScene(int camera, std::time_t time) {
    // Seconds are dropped, so two times within one minute give the same picture.
    const long minutes = static_cast<long>(time / 60);
    Scene s{};
    // The camera number alone shapes the mountain. Camera 101 gives 3737 % 320 = 217, so peakX is
    // 377, then peakY 173 and a slope of 75 percent.
    s.peakX = 160 + (camera * 37) % 320;
    s.peakY = 140 + (camera * 13) % 80;
    s.slopePercent = 60 + (camera % 5) * 15;
    // Over an hour the plume drifts from 30 pixels left of the peak to 29 right of it, then jumps
    // back.
    s.plumeX = s.peakX + static_cast<int>(minutes % 60) - 30;
    s.plumeY = s.peakY - 40 - static_cast<int>(minutes % 7) * 5;
    s.plumeRadius = 25 + static_cast<int>(minutes % 15);
    // Runs from 20 to 599, so the 20-pixel bar stays inside the picture; it moves one pixel a
    // minute.
    s.barX = 20 + static_cast<int>(minutes % 580);
    return s;
}
} // namespace

std::vector<unsigned char> MakeSimPicture(int camera, std::time_t time) {
    const Scene s = MakeScene(camera, time);
    std::vector<unsigned char> rgb(static_cast<size_t>(SimPictureWidth) * SimPictureHeight * 3);
    unsigned char* p = rgb.data();
    for (int y = 0; y < SimPictureHeight; ++y) {
        for (int x = 0; x < SimPictureWidth; ++x, p += 3) {
            // A hash of position and camera giving 0 to 8. Unsigned arithmetic makes the overflow
            // wrap in a defined way, and time is left out, so the grain stands still between
            // pictures.
            const int noise = static_cast<int>((static_cast<unsigned>(x) * 73856093u ^
                                                static_cast<unsigned>(y) * 19349663u ^
                                                static_cast<unsigned>(camera) * 83492791u) %
                                               9u);
            // Rows count downwards, so the ridge value grows away from the peak: at 75 percent,
            // 100 pixels aside lies 75 rows lower.
            const int ridge = s.peakY + std::abs(x - s.peakX) * s.slopePercent / 100;
            const int dx = x - s.plumeX;
            const int dy = y - s.plumeY;
            int r, g, b;
            // The order of the tests is the depth order. The bar lies inside the ground strip and
            // must come first, and the mountain comes before the plume so that it hides the part
            // below the ridge.
            if (y >= 470 && y < 474 && x >= s.barX && x < s.barX + 20) {
                r = g = b = 170;
            } else if (y >= SimPictureHeight - 40) {
                r = 85 + noise;
                g = 95 + noise;
                b = 82 + noise;
            } else if (y >= ridge) {
                // Darkens by one level every 12 rows below the ridge, up to 20. At the darkest,
                // shade is 85 and blue 75, which Level raises to 80.
                const int shade = 105 - std::min(20, (y - ridge) / 12) + noise;
                r = shade;
                g = shade - 6;
                b = shade - 10;
            } else if (dx * dx + dy * dy < s.plumeRadius * s.plumeRadius) {
                r = g = b = 160 + noise;
            } else {
                const int sky = 160 - y * 40 / SimPictureHeight;
                r = sky - 20;
                g = sky - 8;
                b = sky;
            }
            p[0] = Level(r);
            p[1] = Level(g);
            p[2] = Level(b);
        }
    }
    return rgb;
}
