/*
 * Replaces libjpeg's standard handlers, whose error exit would end the process, with ones that
 * store the text and jump back to the reader.
 */
#include "imaging/JpegErrorManager.h"

#include <jerror.h>

namespace {

[[noreturn]] void JumpOnError(j_common_ptr info) {
    auto* err = reinterpret_cast<TJpegErrorManager*>(info->err);
    (*info->err->format_message)(info, err->Message);
    std::longjmp(err->Jump, 1);
}

void CountWarning(j_common_ptr info, int level) {
    // Negative levels are warnings; 0 and above are trace messages.
    if (level >= 0)
        return;
    if (info->err->msg_code == JWRN_JPEG_EOF)
        JumpOnError(info);
    ++info->err->num_warnings;
}

void PrintNothing(j_common_ptr) {}

} // namespace

void InitJpegErrorManager(TJpegErrorManager& err) {
    // Fills in every handler, so the replacements must follow it.
    jpeg_std_error(&err.Base);
    err.Base.error_exit = JumpOnError;
    err.Base.emit_message = CountWarning;
    err.Base.output_message = PrintNothing;
    // An empty text is how JpegErrorText knows to use the fallback.
    err.Message[0] = '\0';
}

void LimitJpegScans(j_common_ptr info) {
    if (!info->is_decompressor)
        return;
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    // The count grows as input is read, so this stops a file during decoding, not at its header.
    if (decompress->input_scan_number > kMaxJpegScans) {
        auto* err = reinterpret_cast<TJpegErrorManager*>(info->err);
        std::snprintf(err->Message, sizeof err->Message, "JPEG file has more than %d scans",
                      kMaxJpegScans);
        std::longjmp(err->Jump, 1);
    }
}

QString JpegErrorText(const TJpegErrorManager& err, const char* fallback) {
    return QString::fromLocal8Bit(err.Message[0] ? err.Message : fallback);
}
