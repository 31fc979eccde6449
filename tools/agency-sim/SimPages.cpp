/*
 * Writes the HTML of the camera and bulletin pages from plain data, each function returning a
 * whole page and keeping no state. Lists are written in the order received, so sorting is up to
 * the caller. The two bulletin functions take the same SimBulletin, whose style switches change
 * single details of the markup while the rest stays regular.
 */
#include "SimPages.h"

#include "SimTime.h"

std::string CameraListPage(const std::vector<SimCamera>& cameras) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"UTF-8\">\n"
                       "<title>火山カメラ画像</title>\n</head>\n<body>\n<ul class=\"camlist\">\n";
    for (const SimCamera& camera : cameras)
        page += "<li><a href=\"javascript:void(0);\" onclick=\"chkBoxOff();slctCAM(" +
                std::to_string(camera.Number) + ");\">" + camera.Name + "</a></li>\n";
    page += "</ul>\n</body>\n</html>\n";
    return page;
}

// A null camera is allowed and gives the heading for no selection; the picture list is written
// independently of it.
std::string CameraPage(const SimCamera* camera, const std::vector<std::string>& pictures) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"UTF-8\">\n"
                       "<title>火山カメラ画像</title>\n<script type=\"text/javascript\">\n"
                       "var file_array = new Array();\n";
    // The written index equals the position in pictures, so the first name, say a.jpg, becomes
    // file_array[0] = "../data/gazo/a.jpg". An empty list leaves the array declared but unfilled.
    for (size_t i = 0; i < pictures.size(); ++i)
        page += "file_array[" + std::to_string(i) + "] = \"../data/gazo/" + pictures[i] + "\";\n";
    page += "</script>\n</head>\n<body>\n<h2>";
    page += camera ? camera->Name : std::string("カメラが選択されていません");
    page += "</h2>\n<img id=\"camimg\" src=\"\" width=\"640\" height=\"480\">\n</body>\n</html>\n";
    return page;
}

std::string BulletinListPage(const std::vector<SimBulletin>& bulletins, int fillerRows) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"UTF-8\">\n"
                       "<title>噴火速報</title>\n</head>\n<body>\n<table class='sokuho'>\n"
                       "<tr><th>火山名</th><th>情報</th><th>発表日時</th></tr>\n";
    // UpperCaseRow changes only the opening of the row; its other cells and the closing tags stay
    // in lower case. UnreadableTime replaces the time in this list only, as BulletinPage still
    // prints the real one.
    for (const SimBulletin& b : bulletins)
        page +=
            (b.Style.UpperCaseRow ? "<TR><TD class='volc_name'>" : "<tr><td class='volc_name'>") +
            b.Volcano + "</td><td><a href=\"./" + b.File + "\">" + b.Kind +
            "</a></td><td class='issued_at'>" +
            (b.Style.UnreadableTime ? std::string("調査中") : EraText(b.Issued)) + "</td></tr>\n";
    // A filler row stops after its first cell, with no closing tags and no link, so it starts like
    // a real row but never completes one. Zero or a negative count adds none.
    for (int i = 0; i < fillerRows; ++i)
        page += "<tr><td class='volc_name'>-\n";
    page += "</table>\n</body>\n</html>\n";
    return page;
}

std::string BulletinPage(const SimBulletin& b) {
    // The issue time also serves as the eruption time in the sentence below, so both always show
    // the same minute.
    const std::string issued = EraText(b.Issued);
    // EndMarker affects only the trailing HTML comment; the info block's div is closed either way.
    return "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"UTF-8\">\n<title>" +
           b.Kind + "</title>\n</head>\n<body>\n<div id=\"info\">\n<p>火山名　" + b.Volcano + "　" +
           b.Kind + "</p>\n<p>" + issued +
           "　気象庁発表</p>\n<p></p>\n<p>＊＊（本　文）＊＊</p>\n<p>" + b.Volcano + "で、" +
           issued + "頃、噴火が発生しました。</p>\n<p>（これは試験用の模擬速報です）</p>\n" +
           (b.Style.EndMarker ? "</div><!-- end info div -->\n" : "</div>\n") +
           "</body>\n</html>\n";
}
