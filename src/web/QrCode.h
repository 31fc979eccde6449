#pragma once
// The QR code a phone scans to open the web server with its key.
#include <QImage>
#include <QString>

// text (a URL) as a black-on-white QR code of moduleSize pixels per module, with the four-module
// quiet zone readers need; a null image when it does not fit a QR code.
QImage QrCodeImage(const QString& text, int moduleSize = 8);
