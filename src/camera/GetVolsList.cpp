#include "camera/GetVolsList.h"

#include "common/ErrorLog.h"
#include "http/HttpCreate.h"
#include "http/HttpReplyLines.h"
#include "settings/Settings.h"

#include <exception>

bool TGetVolsList::AccessNow() {
    return AccessNow(&CreateHttp);
}

bool TGetVolsList::AccessNow(THttpFactory factory) {
    std::unique_ptr<THttpClient> client;
    factory(client);
    if (!client)
        return false;
    const QString logName = QStringLiteral("TGetVolsList.AccessNow");
    try {
        QByteArray body;
        // Always the built-in address: the HomeURL setting is for the camera pages only.
        client->Get(DefaultCameraListURL(), body);
        if (body.isEmpty())
            return true;
        const TVolsListPage page = ParseVolsList(ReplyToLines(body));
        for (const TVolsListRec& rec : page.Entries)
            FList.push_back(std::make_unique<TVolsListRec>(rec));
        for (const QString& name : page.Rejected)
            WriteErrorLog(logName, name);
        if (!page.Error.isEmpty())
            WriteErrorLog(logName, page.Error);
    } catch (const std::exception& e) {
        WriteErrorLog(logName, QString::fromUtf8(e.what()));
    }
    return true;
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
