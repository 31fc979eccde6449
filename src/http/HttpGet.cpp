/*
 * Runs a request and turns socket errors and error statuses into false, leaving the client ready
 * for another try where it can.
 */
#include "http/HttpGet.h"

#include "http/HttpCreate.h"
#include "http/HttpErrors.h"

#include <cerrno>

bool HttpRecovering(std::unique_ptr<THttpClient>& client,
                    const std::function<void(THttpClient&)>& request) {
    if (!client)
        throw EHttpError(QStringLiteral("No HTTP client"));
    try {
        request(*client);
        return true;
    } catch (const EHttpSocketError& e) {
        // If no new client can be made, the pointer stays null and the next call throws
        // EHttpError.
        if (e.ErrorCode() == ECONNRESET)
            CreateHttp(client);
        return false;
    } catch (const EHttpProtocolError& e) {
        if (e.ErrorCode() != 404)
            client->Disconnect();
        return false;
    }
}

bool HttpGet(std::unique_ptr<THttpClient>& client, const QString& url, QByteArray& out) {
    return HttpRecovering(client, [&](THttpClient& http) { http.Get(url, out); });
}
