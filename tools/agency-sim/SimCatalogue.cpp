/*
 * Keeps the fixed table of cameras, built on first use, and finds a camera in it by number with a
 * linear scan.
 */
#include "SimCatalogue.h"

const std::vector<SimCamera>& SimCameras() {
    static const std::vector<SimCamera> cameras = {
        {101, "雌阿寒岳（阿寒湖畔）", "雌阿寒岳"},   {104, "十勝岳（望岳台）", "十勝岳"},
        {107, "樽前山（別々川）", "樽前山"},         {110, "有珠山（壮瞥）", "有珠山"},
        {201, "岩手山（松尾）", "岩手山"},           {204, "吾妻山（浄土平）", "吾妻山"},
        {301, "草津白根山（逢ノ峰）", "草津白根山"}, {304, "浅間山（追分）", "浅間山"},
        {307, "御嶽山（田の原）", "御嶽山"},         {310, "伊豆大島（三原山）", "伊豆大島"},
        {313, "三宅島（坪田）", "三宅島"},           {501, "阿蘇山（草千里）", "阿蘇山"},
        {504, "霧島山（新燃岳）", "霧島山"},         {507, "桜島（牛根）", "桜島"},
        {510, "諏訪之瀬島（御岳）", "諏訪之瀬島"},
    };
    return cameras;
}

// The result points into the static table, so it stays valid until static objects are destroyed at
// exit; an unlisted number gives nullptr.
const SimCamera* FindSimCamera(int number) {
    for (const SimCamera& camera : SimCameras())
        if (camera.Number == number)
            return &camera;
    return nullptr;
}
