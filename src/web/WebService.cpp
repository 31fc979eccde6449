/*
 * Keeps a board of what the web pages show and the server that offers it. Apply brings the server
 * to a wanted configuration, with FRunning recording what really runs. The other calls change the
 * board first and then publish its JSON as a named event; the Show calls do so only if the board's
 * call returned true.
 */
#include "web/WebService.h"

#include "common/ErrorLog.h"
#include "language/InterfaceLanguage.h"
#include "web/WebSite.h"

#include <QCoreApplication>

TWebService::TWebService(TLanguage language, std::function<QString()> imageFolder,
                         std::function<QDate()> today, TWebLimits limits)
    : FTexts(MakeWebTexts(language)), FServer(limits) {
    AddWebSite(FServer, {&FBoard, FTexts, std::move(imageFolder), std::move(today)});
}

TWebService::~TWebService() {
    // Joins the server's threads while the board handed to the routes still exists.
    FServer.Stop();
}

void TWebService::SetVisitor(TWebVisitor visitor) {
    FServer.SetVisitor(std::move(visitor));
}

QString TWebService::Apply(const TWebConfig& config) {
    if (!config.Enabled) {
        FServer.Stop();
        FRunning = {};
        return {};
    }
    // With port and reach unchanged the listener stays up: a new key only closes the event
    // streams, and a rejected one leaves FRunning as it was.
    if (FServer.Running() && config.Port == FRunning.Port && config.Lan == FRunning.Lan) {
        if (config.Key != FRunning.Key) {
            if (!FServer.SetKey(config.Key)) {
                const QString error = QCoreApplication::translate(
                    "TWebServer", "ウェブサーバーの鍵が正しくありません。");
                WriteErrorLog(QStringLiteral("TWebServer.SetKey"), error);
                return error;
            }
            FRunning.Key = config.Key;
        }
        return {};
    }
    // Copied before FRunning is cleared, for the fallback below. The old server stops first
    // because a change of Lan alone would otherwise find the port held by its own listener.
    const TWebConfig before = FRunning;
    FServer.Stop();
    FRunning = {};
    const QString error = FServer.Start(config.Port, config.Lan, config.Key);
    if (error.isEmpty()) {
        FRunning = config;
        return {};
    }
    WriteErrorLog(QStringLiteral("TWebServer.Start"), error);
    // A port taken elsewhere leaves the browsers of the server that ran before as they were.
    if (before.Enabled && FServer.Start(before.Port, before.Lan, config.Key).isEmpty())
        FRunning = {true, before.Port, before.Lan, config.Key};
    // Returned even when the fallback runs: FRunning then holds the old port, so applying the same
    // config again retries the new one.
    return error;
}

void TWebService::ShowTiles(std::vector<TTileSummary> tiles) {
    if (FBoard.SetTiles(std::move(tiles)))
        FServer.Publish("tiles", FBoard.TilesJson(FTexts.TimeFormat).toStdString());
}

void TWebService::PublishBulletins() {
    FServer.Publish("bulletins", FBoard.BulletinsJson().toStdString());
}

void TWebService::ShowPageRows(std::vector<TWebBulletin> rows) {
    if (FBoard.SetPageRows(std::move(rows)))
        PublishBulletins();
}

void TWebService::AddFeedLine(TWebBulletin line, bool replace) {
    if (FBoard.AddFeedLine(std::move(line), replace))
        PublishBulletins();
}

void TWebService::MarkFeedWithdrawn(const QString& key, bool newestOnly) {
    if (FBoard.MarkFeedWithdrawn(key, newestOnly))
        PublishBulletins();
}

void TWebService::ShowLevels(const TAlertLevels& levels) {
    if (FBoard.SetLevels(levels))
        FServer.Publish("levels", FBoard.LevelsJson().toStdString());
}

// Published unconditionally, so a repeated alarm with the same text is sent again.
void TWebService::RaiseAlarm(const QString& title, const QString& text) {
    const TWebAlarm alarm =
        FBoard.RaiseAlarm(title, text, FormatDateTime(InterfaceSecondFormat(), NowDateTime()));
    FServer.Publish("alarm", TWebBoard::AlarmJson(alarm).toStdString());
}
