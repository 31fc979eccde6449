#pragma once
// The query values of the web pages read into the program's own values: outside input, checked
// before anything is looked up with it.
#include "common/DateTime.h"

#include <QDate>
#include <QString>
#include <optional>
#include <string>

// A camera name: valid UTF-8 that can be one folder name under the image folder and is not the
// eruption folder. Whether the strip shows it is for the caller to ask.
std::optional<QString> WebCameraField(const std::string& value);
// A picture's time to the second, "yyyyMMddhhmmss" (agency time), as picture names begin.
std::optional<TDateTime> WebTimeField(const std::string& value);
// A day, "yyyy-MM-dd".
std::optional<QDate> WebDayField(const std::string& value);
