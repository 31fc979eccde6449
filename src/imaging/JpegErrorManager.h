#pragma once
// How the program's JPEG readers take libjpeg's errors: libjpeg reports them by longjmp, so each
// reader keeps one of these beside its libjpeg object and calls setjmp on Jump before every call
// into libjpeg.
#include <QString>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

// A progressive file may carry any number of scans, each a full pass over the coefficients;
// hostile files use that to make decoding take minutes.
constexpr int kMaxJpegScans = 500;

struct TJpegErrorManager {
    jpeg_error_mgr Base; // first, so that libjpeg's pointer is also ours
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// Errors jump to Jump with their text in Message; data that end early count as an error (they
// would decode as grey filler), other warnings are counted and never printed.
void InitJpegErrorManager(TJpegErrorManager& err);

// A progress monitor for a decompression: past kMaxJpegScans scans it jumps as an error does.
void LimitJpegScans(j_common_ptr info);

// The message of the error that jumped, or fallback when libjpeg gave none.
QString JpegErrorText(const TJpegErrorManager& err, const char* fallback);
