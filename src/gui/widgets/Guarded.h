#pragma once
// Runs one step of a window handler; a failure is written to the error log under the handler's
// name and the program carries on.
#include "common/ErrorLog.h"

#include <exception>

template <typename Step> bool Guarded(const char* name, Step&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        WriteErrorLog(QString::fromLatin1(name), QString::fromUtf8(e.what()));
    } catch (...) {
        WriteErrorLog(QString::fromLatin1(name), QStringLiteral("unknown exception"));
    }
    return false;
}
