/*
 * Downloads the camera list page, parses it and keeps the entries for lookup by position or name.
 * Download is static and touches no catalogue object, so it can run on another thread; Take then
 * adds its result to FList, and AccessNow does both in turn. Failures of the request or the page
 * are logged and leave the load without some or all entries.
 */
#include "camera/GetVolsList.h"

#include "common/ErrorLog.h"
#include "http/HttpCreate.h"
#include "http/HttpReplyLines.h"
#include "http/HttpStop.h"
#include "settings/HttpSettings.h"
#include "settings/Settings.h"

#include <exception>

bool TGetVolsList::AccessNow() {
    return AccessNow(&CreateHttp);
}

bool TGetVolsList::AccessNow(THttpFactory factory) {
    const TCatalogueLoad load = Download(factory);
    Take(load);
    return load.ClientMade;
}

TCatalogueLoad TGetVolsList::Download(THttpFactory factory) {
    TCatalogueLoad load;
    std::unique_ptr<THttpClient> client;
    factory(client);
    if (!client) {
        load.ClientMade = false;
        return load;
    }
    const QString logName = QStringLiteral("TGetVolsList.AccessNow");
    try {
        QByteArray body;
        // Always the built-in address: the HomeURL setting is for the camera pages only.
        client->Get(DefaultCameraListURL(), body);
        // An empty reply gives no entries and no log line, and ClientMade stays true.
        if (body.isEmpty())
            return load;
        TVolsListPage page = ParseVolsList(ReplyToLines(body));
        // Entries that parsed are kept even when the page also has rejected names or an error.
        load.Entries = std::move(page.Entries);
        for (const QString& name : page.Rejected)
            WriteErrorLog(logName, name);
        if (!page.Error.isEmpty())
            WriteErrorLog(logName, page.Error);
    } catch (const std::exception& e) {
        // A request ended because the program closes is no failure.
        if (!HttpStopRequested())
            WriteErrorLog(logName, QString::fromUtf8(e.what()));
    }
    return load;
}

void TGetVolsList::Take(const TCatalogueLoad& load) {
    // Each record has its own allocation, so pointers from GetItem stay valid when a later Take
    // makes the vector grow. A second Take appends again without looking for duplicates.
    for (const TVolsListRec& rec : load.Entries)
        FList.push_back(std::make_unique<TVolsListRec>(rec));
}

PVolsListRec TGetVolsList::GetItem(int index) {
    if (index < 0 || index >= Count())
        return nullptr;
    return FList[static_cast<size_t>(index)].get();
}

const TVolsListRec* TGetVolsList::GetItem(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return FList[static_cast<size_t>(index)].get();
}

int TGetVolsList::GetVolNo(const QString& text) const {
    for (const auto& rec : FList)
        if (rec->Name == text)
            return rec->SNO;
    return -1;
}
