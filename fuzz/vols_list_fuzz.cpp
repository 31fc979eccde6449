// Any bytes as the camera list page: every camera kept must have a name usable as a folder.
#include "camera/VolsListParser.h"
#include "http/HttpReplyLines.h"
#include "store/SafeFileName.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const TVolsListPage page = ParseVolsList(ReplyToLines(body));
    for (const TVolsListRec& rec : page.Entries)
        if (!IsSafeFileName(rec.Name))
            __builtin_trap();
    return 0;
}
