/*
 * Joins the web service to the rest of the program in both directions. Tiles, bulletin rows and
 * alarms go out to the page through Qt connections, while visits come back through a callback that
 * queues them for the notice centre. StartWebPage is separate from the link and starts the server
 * from the settings.
 */
#include "app/WebLink.h"

#include "alarm/NoticeCentre.h"
#include "bulletin/SokuhoWatcher.h"
#include "common/ErrorLog.h"
#include "gui/strip/OrvaneraForm.h"
#include "settings/SettingsIni.h"
#include "web/WebService.h"

#include <QCoreApplication>

namespace {

TWebBulletin PageRow(const TSokuhoRec& rec) {
    TWebBulletin row;
    row.Volcano = rec.VolcName;
    row.Kind = rec.InfoType;
    // A record without a time leaves the row's Time empty instead of showing a formatted zero
    // date.
    if (rec.DateTime > 0)
        row.Time = FormatDateTime(QStringLiteral("yyyy/MM/dd hh:mm"), rec.DateTime);
    return row;
}

// The user learns who came in with the key and who was shut out for guessing it.
void TellVisit(TNoticeCentre& notices, TWebVisit visit, const QString& address) {
    const QString title = QCoreApplication::translate("TWebLink", "スマホで見る");
    // Any visit other than an accepted key is told as a lockout, and only that one is also written
    // to the error log. A new TWebVisit value would need its own branch here.
    if (visit == TWebVisit::KeyAccepted) {
        notices.Notify(
            {TNoticeKind::WebClient, title,
             QCoreApplication::translate("TWebLink", "%1 が鍵で接続しました").arg(address)});
        return;
    }
    WriteErrorLog(
        QStringLiteral("TWebAccess.Lockout"),
        QStringLiteral("%1 gave too many wrong keys and is refused for a minute").arg(address));
    notices.Notify(
        {TNoticeKind::WebClient, title,
         QCoreApplication::translate("TWebLink", "%1 は鍵を何度も間違えたため 1 分間拒否されます")
             .arg(address)});
}

} // namespace

TWebLink::TWebLink(TWebService& web, TOrvaneraForm& mainForm, TSokuhoWatcher& watcher,
                   TNoticeCentre& notices) {
    TWebService* page = &web;
    TOrvaneraForm* main = &mainForm;
    // The signal carries no data, so the summaries of the tiles are fetched afresh at each change.
    connect(main, &TOrvaneraForm::TilesChanged, this,
            [page, main] { page->ShowTiles(main->TileSummaries()); });
    // Shows the tiles that exist already; the connection above only reports later changes.
    page->ShowTiles(main->TileSummaries());
    connect(&watcher, &TSokuhoWatcher::RowsListed, this,
            [page](const std::vector<TSokuhoRec>& rows) {
                std::vector<TWebBulletin> listed;
                listed.reserve(rows.size());
                for (const TSokuhoRec& rec : rows)
                    listed.push_back(PageRow(rec));
                page->ShowPageRows(std::move(listed));
            });
    connect(&notices, &TNoticeCentre::Alarm, this,
            [page](const TNotice& notice) { page->RaiseAlarm(notice.Title, notice.Text); });
    // From the server's threads to the interface thread; a visit still on its way when the
    // centre goes is dropped with it.
    TNoticeCentre* centre = &notices;
    // This is no Qt connection and does not end with the link, so it captures the notice centre
    // and not the link itself. The address is converted to a QString before queuing, because the
    // reference need not outlive this call.
    page->SetVisitor([centre](TWebVisit visit, const std::string& address) {
        QMetaObject::invokeMethod(
            centre,
            [centre, visit, text = QString::fromStdString(address)] {
                TellVisit(*centre, visit, text);
            },
            Qt::QueuedConnection);
    });
}

QString StartWebPage(TWebService& web, IniFile& ini) {
    TSettings& s = Settings();
    // Switched off gives the same empty text as a successful start, so the caller has nothing to
    // report in either case.
    if (!s.WebEnabled)
        return {};
    // A true result means the settings now hold a key the file lacks; it is stored before the
    // server starts with it.
    if (EnsureWebKey(s))
        StoreWebIni(ini, s);
    return web.Apply(WebConfigOf(s));
}
