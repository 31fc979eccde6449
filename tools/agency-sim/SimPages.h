#pragma once
// The texts of the agency's pages as the simulator serves them.
#include "SimCatalogue.h"

#include <ctime>
#include <string>
#include <vector>

// How a bulletin's row and page are written, for the tests of odd pages.
struct SimBulletinStyle {
    bool UpperCaseRow = false;   // the row begins "<TR><TD class='volc_name'>"
    bool EndMarker = true;       // the page closes its info block with "end info div"
    bool UnreadableTime = false; // the row's time reads "調査中" instead of an era date
};

struct SimBulletin {
    std::string Volcano;
    std::string Kind;
    std::string File; // detail page beside the list, linked as "./File"
    std::time_t Issued;
    SimBulletinStyle Style;
};

// volc_img.php answering GET: one link per camera calling chkBoxOff();slctCAM(number).
std::string CameraListPage(const std::vector<SimCamera>& cameras);
// volc_img.php answering the form POST: the pictures as file_array lines, in the given order.
std::string CameraPage(const SimCamera* camera, const std::vector<std::string>& pictures);
// funkasokuho/: one table row per bulletin, in the given order (newest first), then fillerRows
// bare row prefixes (a list page far longer than any real one).
std::string BulletinListPage(const std::vector<SimBulletin>& bulletins, int fillerRows = 0);
// funkasokuho/File: the bulletin text inside the info block.
std::string BulletinPage(const SimBulletin& bulletin);
