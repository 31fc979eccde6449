#pragma once
// The strip with its web page on, for the benchmarks of the page: the real program against the
// simulator, the web key made in the run's own folder, the address read back with --web-url.
#include "StripRun.h"

#include <string>

struct TWebStrip {
    unsigned short Port = 0;
    std::string Key;
    // "Cookie: tesmora_key=...\r\n", for a request's head.
    std::string CookieLine() const { return "Cookie: tesmora_key=" + Key + "\r\n"; }
};

// Starts run with the web page on a free port and options.Ini after it; false with error set
// when the program did not start or never told its address.
bool StartWebStrip(TStripRun& run, TStripRunOptions options, TWebStrip& web, QString& error);
