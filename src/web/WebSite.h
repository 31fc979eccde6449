#pragma once
// The strip's web page on the server: the pages and their files (Qt resources under :/web), the
// JSON of the API and the saved pictures. A camera is served only while the strip shows it, and
// its pictures are looked up in the picture tree by their time: no path comes from a request.
#include "web/WebBoard.h"
#include "web/WebServer.h"
#include "web/WebTexts.h"

#include <QDate>
#include <functional>

struct TWebSiteSources {
    const TWebBoard* Board = nullptr; // outlives the server's routes
    TWebTexts Texts;
    std::function<QString()> ImageFolder; // read at each request
    std::function<QDate()> Today;         // the agency's date, the camera page's default day
};

// The longest range /api/pictures lists at once.
inline constexpr int kWebMaxListedDays = 31;

void AddWebSite(TWebServer& server, TWebSiteSources sources);

// template with each "{{name}}" replaced by values' text for name; names without a value are
// left out.
QString FillWebTemplate(const QString& page, const std::map<QString, QString>& values);
