#pragma once
// The strip's web page as the program runs it: the server started, stopped, moved and given its
// key as the settings say (Apply), and the page fed with what the strip, the bulletins and the
// alarm show, each change sent to the open browsers at once. Interface thread, but for the
// server's own threads.
#include "web/WebBoard.h"
#include "web/WebConfig.h"
#include "web/WebServer.h"
#include "web/WebTexts.h"

#include <QString>
#include <functional>
#include <vector>

class TWebService {
public:
    // The texts of the pages are translated now. imageFolder and today are read by the server's
    // threads at each request.
    TWebService(TLanguage language, std::function<QString()> imageFolder,
                std::function<QDate()> today, TWebLimits limits = {});
    // Stops the server.
    ~TWebService();
    TWebService(const TWebService&) = delete;
    TWebService& operator=(const TWebService&) = delete;

    // Told of every visit worth telling the user of, on the server's threads. Set before the
    // first Apply.
    void SetVisitor(TWebVisitor visitor);
    // The server as config says: off, or on its port and addresses with its key. A new key is
    // taken at once, and the browsers of the old one are shut out; another port or listen
    // choice starts the server again. Returns why the server does not run as config says (logged
    // as "TWebServer.Start"), empty when it does; a server that ran before then goes on where it
    // was, with the new key.
    QString Apply(const TWebConfig& config);
    bool Running() const { return FServer.Running(); }
    // The bound port while running (the configured one, or the free one port 0 took).
    quint16 Port() const { return FServer.Port(); }

    void ShowTiles(std::vector<TTileSummary> tiles);
    void ShowPageRows(std::vector<TWebBulletin> rows);
    void AddFeedLine(TWebBulletin line, bool replace);
    void MarkFeedWithdrawn(const QString& key, bool newestOnly);
    void ShowLevels(const TAlertLevels& levels);
    // A bulletin announced with sound: shown at the top of the page, which sounds its alarm.
    void RaiseAlarm(const QString& title, const QString& text);

    int EventStreams() const { return FServer.EventStreams(); }

private:
    void PublishBulletins();

    const TWebTexts FTexts;
    TWebBoard FBoard;
    TWebServer FServer;
    TWebConfig FRunning; // the configuration the server runs with; Enabled false while stopped
};
