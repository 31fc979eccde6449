// Any bytes as the target of a request to the web server: its path and query as the server reads
// them, and each query value as the pages read a camera, a time and a day. What is accepted keeps
// its rules, and written back it reads the same.
#include "store/SafeFileName.h"
#include "web/WebFields.h"
#include "web/WebTarget.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void CheckField(const std::string& value) {
    if (const auto camera = WebCameraField(value)) {
        // One folder name below the image folder, in the bytes it came as.
        if (!IsSafeFileName(*camera) || camera->toStdString() != value ||
            value.find('/') != std::string::npos || value.find('\0') != std::string::npos)
            __builtin_trap();
    }
    if (const auto time = WebTimeField(value)) {
        if (FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), *time).toStdString() != value)
            __builtin_trap();
    }
    if (const auto day = WebDayField(value)) {
        if (day->toString(QStringLiteral("yyyy-MM-dd")).toStdString() != value)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string target(reinterpret_cast<const char*>(data), size);
    const auto parsed = ParseWebTarget(target);
    if (!parsed)
        return 0;
    if (parsed->Path.empty() || parsed->Path[0] != '/' || parsed->Path.starts_with("//"))
        __builtin_trap();
    for (const char c : parsed->Path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            __builtin_trap();
    for (const auto& [name, value] : parsed->Query) {
        if (name.empty())
            __builtin_trap();
        CheckField(value);
    }
    // Written back, as the redirect and the pages' links write it, it reads the same.
    if (ParseWebTarget(WebTargetText(*parsed)) != parsed)
        __builtin_trap();
    return 0;
}
