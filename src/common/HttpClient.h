#pragma once
// One blocking HTTP client (a libcurl easy handle). It belongs to one holder and is used by the
// holder's thread only. Requests throw EHttpSocketError, EHttpProtocolError or EHttpError.
#include "common/HttpConfig.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class THttpClient {
public:
    explicit THttpClient(const THttpConfig& config);
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // body receives the whole reply body of a success status.
    void Get(const QString& url, QByteArray& body);
    // Sends the lines joined with "&" exactly as they are (no percent-encoding) as an
    // application/x-www-form-urlencoded body.
    void Post(const QString& url, const QStringList& fields, QByteArray& body);
    // True while a connection of this client is kept open for the next request.
    bool Connected() const;
    // Closes the connection; the next request opens a new one.
    void Disconnect();
    // While *stop is true a request gives up within about a second and throws EHttpError. The
    // flag is watched from the holder's thread and may be set from any other.
    void SetStopFlag(const std::atomic<bool>* stop);

private:
    struct Impl;
    std::unique_ptr<Impl> F;
};
