#pragma once
// One blocking HTTP client (a libcurl easy handle). It belongs to one holder and is used by the
// holder's thread only. Requests throw EHttpSocketError, EHttpProtocolError or EHttpError.
#include "http/HttpConfig.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// What a reply said about its content, for asking later whether it changed.
struct THttpValidators {
    QByteArray LastModified; // the Last-Modified header, as sent
    QByteArray ETag;
};

class THttpClient {
public:
    // A reply body beyond this fails the request (EHttpError): far above any page or picture,
    // and it keeps a broken or hostile server from filling the memory.
    static constexpr qsizetype MaxBodyBytes = 32 * 1024 * 1024;

    explicit THttpClient(const THttpConfig& config);
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // body receives the whole reply body of a success status; a body longer than maxBytes (at
    // most MaxBodyBytes) fails the request (EHttpError).
    void Get(const QString& url, QByteArray& body, qsizetype maxBytes = MaxBodyBytes);
    // A conditional GET: If-Modified-Since and If-None-Match carry the validators of an earlier
    // reply. False when the server answers 304 (not modified): body is empty and validators stay.
    // True otherwise, with the body and the new reply's validators.
    bool GetIfChanged(const QString& url, THttpValidators& validators, QByteArray& body,
                      qsizetype maxBytes);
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
