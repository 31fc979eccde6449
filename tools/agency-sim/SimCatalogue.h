#pragma once
// The cameras the simulator serves.
#include <string>
#include <vector>

struct SimCamera {
    int Number;
    std::string Name;    // as the camera list shows it
    std::string Volcano; // as the bulletin list names it
};

const std::vector<SimCamera>& SimCameras();
const SimCamera* FindSimCamera(int number);
