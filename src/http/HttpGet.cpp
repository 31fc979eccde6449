/*
 * Runs one request and turns socket errors and error statuses into false, after replacing or
 * disconnecting the client where the failure calls for it.
 */
#include "http/HttpGet.h"

#include "http/HttpErrors.h"

#include <cerrno>

bool HttpRecovering(std::unique_ptr<THttpClient>& client,
                    const std::function<void(THttpClient&)>& request, const THttpRenew& renew) {
    if (!client)
        throw EHttpError(QStringLiteral("No HTTP client"));
    try {
        request(*client);
        return true;
    } catch (const EHttpSocketError& e) {
        // A socket error other than ECONNRESET also gives false but leaves both client and
        // connection as they are.
        if (e.ErrorCode() == ECONNRESET)
            renew(client);
        return false;
    } catch (const EHttpProtocolError& e) {
        if (e.ErrorCode() != 404)
            client->Disconnect();
        return false;
    }
}

bool HttpGet(std::unique_ptr<THttpClient>& client, const QString& url, QByteArray& out,
             const THttpRenew& renew) {
    return HttpRecovering(
        client, [&](THttpClient& http) { http.Get(url, out); }, renew);
}
