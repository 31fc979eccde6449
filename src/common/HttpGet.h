#pragma once
// A picture download with the recovery rules of the download threads.
#include "common/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <memory>

// GETs url into out; true on success. A reset connection replaces the client (CreateHttp); an
// error status other than 404 closes the connection; both give false. Any other failure (a
// time-out, a missing client) is thrown to the caller.
bool HttpGet(std::unique_ptr<THttpClient>& client, const QString& url, QByteArray& out);
