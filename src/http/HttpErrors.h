#pragma once
// The failures of an HTTP request, told apart the way the callers' recovery rules need them.
#include <QString>
#include <stdexcept>

// Base of every request failure; what() is the message in UTF-8.
class EHttpException : public std::runtime_error {
public:
    explicit EHttpException(const QString& message);
    QString Message() const;
};

// Anything that is neither a socket error nor an error status: time-outs, name resolution,
// a connection closed without a reply, too many redirects, a missing client.
class EHttpError : public EHttpException {
public:
    using EHttpException::EHttpException;
};

// No connection within the connect time-out, or no byte moved for the read time-out.
class EHttpTimeout : public EHttpError {
public:
    using EHttpError::EHttpError;
};

// The server's (or the proxy's) name could not be resolved to an address.
class EHttpNameLookup : public EHttpError {
public:
    using EHttpError::EHttpError;
};

// A redirect that the request's redirect check refused.
class EHttpRedirectRefused : public EHttpError {
public:
    using EHttpError::EHttpError;
};

// A socket call failed; ErrorCode() is the OS errno (ECONNRESET when the peer reset).
class EHttpSocketError : public EHttpException {
public:
    EHttpSocketError(int errorCode, const QString& message);
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// The server answered with a status of 400 or above; ErrorCode() is that status.
class EHttpProtocolError : public EHttpException {
public:
    EHttpProtocolError(int errorCode, const QString& message);
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};
