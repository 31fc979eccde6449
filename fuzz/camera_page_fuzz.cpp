// Any bytes as a camera page: decode to lines, pick the picture names and judge them as file
// names.
#include "camera/CameraPage.h"
#include "http/HttpReplyLines.h"
#include "store/SafeFileName.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& name : CameraPagePictureNames(ReplyToLines(body))) {
        if (!HasJpgExtension(name))
            __builtin_trap();
        if (IsSafeFileName(name) &&
            (name.contains(QLatin1Char('/')) || name == QLatin1String("..")))
            __builtin_trap();
    }
    return 0;
}
