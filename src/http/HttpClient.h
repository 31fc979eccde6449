#pragma once
// One blocking HTTP client (a libcurl easy handle). It belongs to one holder and is used by the
// holder's thread only. Requests throw EHttpSocketError, EHttpProtocolError or EHttpError.
#include "http/HttpConfig.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class THttpClient {
public:
    // A reply body beyond this fails the request (EHttpError): far above any page or picture,
    // and it keeps a broken or hostile server from filling the memory.
    static constexpr qsizetype MaxBodyBytes = 32 * 1024 * 1024;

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

private:
    struct Impl;
    std::unique_ptr<Impl> F;
};
