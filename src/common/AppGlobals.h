#pragma once
// The few process-wide values: the program folder and the closing flag.
#include <QString>
#include <atomic>

// Folder of the executable, without a trailing separator.
QString AppPath();
void SetAppPath(const QString& path);

// Set as the very first step of closing; every background loop ends on it.
extern std::atomic<bool> AppClosing;
