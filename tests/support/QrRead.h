#pragma once
// Reads QR codes back with zbar, as a phone's camera would.
#include <QImage>
#include <string>
#include <vector>

// The texts of the QR codes zbar finds in image.
std::vector<std::string> ReadQrCodes(const QImage& image);
