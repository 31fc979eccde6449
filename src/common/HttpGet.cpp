/*
 * Turns the two failures a download can recover from into false, leaving the client ready for
 * another try, and lets the others pass through.
 */
#include "common/HttpGet.h"

#include "common/HttpCreate.h"
#include "common/HttpErrors.h"

#include <cerrno>

bool HttpGet(std::unique_ptr<THttpClient>& client, const QString& url, QByteArray& out) {
    if (!client)
        throw EHttpError(QStringLiteral("No HTTP client"));
    try {
        client->Get(url, out);
        return true;
    } catch (const EHttpSocketError& e) {
        if (e.ErrorCode() == ECONNRESET)
            CreateHttp(client);
        return false;
    } catch (const EHttpProtocolError& e) {
        // A 404 concerns this one picture, so the connection stays open for the next.
        if (e.ErrorCode() != 404)
            client->Disconnect();
        return false;
    }
}
