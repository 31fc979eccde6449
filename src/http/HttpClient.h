#pragma once
// One blocking HTTP client (a libcurl easy handle). It belongs to one holder and is used by the
// holder's thread only. Requests throw EHttpSocketError, EHttpProtocolError or EHttpError.
#include "http/HttpConfig.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What a reply said about its content, for asking later whether it changed.
struct THttpValidators {
    QByteArray LastModified; // the Last-Modified header, as sent
    QByteArray ETag;
};

// Asked before a request follows a redirect to url: why it may not, or an empty text when it may.
// A refusal fails the request with EHttpRedirectRefused.
using THttpRedirectCheck = std::function<QString(const QString& url)>;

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
    // most MaxBodyBytes) fails the request (EHttpError). With redirects given, every redirect is
    // put to it before it is followed.
    void Get(const QString& url, QByteArray& body, qsizetype maxBytes = MaxBodyBytes,
             const THttpRedirectCheck& redirects = {});
    // A conditional GET: If-Modified-Since and If-None-Match carry the validators of an earlier
    // reply. False when the server answers 304 (not modified): body is empty and validators stay.
    // True otherwise, with the body and the new reply's validators.
    bool GetIfChanged(const QString& url, THttpValidators& validators, QByteArray& body,
                      qsizetype maxBytes, const THttpRedirectCheck& redirects = {});
    // The Date header of the last reply, as sent; empty when it had none.
    QByteArray ReplyDate() const;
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
