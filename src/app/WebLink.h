#pragma once
// Where the strip's web page is joined to the program: what the strip's tiles show, the bulletin
// page's rows and the alarm reach the page, and the server's visits the activity log. The link's
// connections end with it.
#include <QObject>
#include <QString>

class IniFile;
class TNoticeCentre;
class TOrvaneraForm;
class TSokuhoWatcher;
class TWebService;

class TWebLink : public QObject {
public:
    // Everything belongs to the caller and outlives the link; the service's server is stopped
    // before notices goes.
    TWebLink(TWebService& web, TOrvaneraForm& mainForm, TSokuhoWatcher& watcher,
             TNoticeCentre& notices);
};

// Starts the web server at the program's start when the settings have it on, with a key made
// the first time (and stored at once). Returns why it does not run, empty when it does or is off.
QString StartWebPage(TWebService& web, IniFile& ini);
