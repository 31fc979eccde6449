#pragma once
// JPEG encoding of the simulator's pictures (libjpeg).
#include <string>
#include <vector>

// rgb holds width * height pixels of three bytes, red first. Empty result on failure.
std::string EncodeSimJpeg(const std::vector<unsigned char>& rgb, int width, int height,
                          int quality);
