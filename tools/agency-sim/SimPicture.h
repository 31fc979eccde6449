#pragma once
// The simulator's camera pictures: a mountain, sky and plume drawn from the camera number and
// the picture time, in dull levels (80..170) so that level correction visibly stretches them.
#include <ctime>
#include <vector>

constexpr int SimPictureWidth = 640;
constexpr int SimPictureHeight = 480;
constexpr int SimPictureMinLevel = 80;
constexpr int SimPictureMaxLevel = 170;

// SimPictureWidth * SimPictureHeight pixels of three bytes, red first.
std::vector<unsigned char> MakeSimPicture(int camera, std::time_t time);
