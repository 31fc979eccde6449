/*
 * Stores each message as UTF-8 in the runtime_error base, from which Message() decodes it again;
 * the two coded errors add their number.
 */
#include "http/HttpErrors.h"

EHttpException::EHttpException(const QString& message)
    : std::runtime_error(message.toUtf8().toStdString()) {}

QString EHttpException::Message() const {
    return QString::fromUtf8(what());
}

EHttpSocketError::EHttpSocketError(int errorCode, const QString& message)
    : EHttpException(message), FErrorCode(errorCode) {}

EHttpProtocolError::EHttpProtocolError(int errorCode, const QString& message)
    : EHttpException(message), FErrorCode(errorCode) {}
