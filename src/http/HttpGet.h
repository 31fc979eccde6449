#pragma once
// Requests with the recovery rules of the download threads and the hourly archiver.
#include "http/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// Replaces the client held with a new one.
using THttpRenew = std::function<void(std::unique_ptr<THttpClient>& client)>;

// Runs request on client; true on success. A reset connection replaces the client (renew); an
// error status other than 404 closes the connection; both give false. Any other failure (a
// time-out, a missing client) is thrown to the caller.
bool HttpRecovering(std::unique_ptr<THttpClient>& client,
                    const std::function<void(THttpClient&)>& request, const THttpRenew& renew);

// A picture download: GETs url into out under the rules above.
bool HttpGet(std::unique_ptr<THttpClient>& client, const QString& url, QByteArray& out,
             const THttpRenew& renew);
