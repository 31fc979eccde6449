#pragma once
// The named colours the frame colour box offers, as the settings store them (0x00BBGGRR).
#include <array>

struct TNamedColor {
    const char* Name;
    int Color;
};

constexpr int StandardColorCount = 20;

// The sixteen standard colours, then four extended ones.
const std::array<TNamedColor, StandardColorCount>& StandardColors();
