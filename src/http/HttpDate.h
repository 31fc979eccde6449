#pragma once
// The date of an HTTP reply ("Wed, 01 May 2024 03:05:17 GMT"), the server's clock.
#include <QByteArray>
#include <QDateTime>

// The instant the Date header names; invalid when it cannot be read.
QDateTime ParseHttpDate(const QByteArray& date);
