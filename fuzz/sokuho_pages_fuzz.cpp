// Any bytes as a bulletin list page and as a bulletin page: every row links below the list's
// address, and the title never takes more than three lines.
#include "bulletin/SokuhoPages.h"
#include "http/HttpReplyLines.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString listUrl = QStringLiteral("https://example.jp/funkasokuho/");
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = ReplyToLines(body);
    for (const TSokuhoRec& rec : SokuhoRows(lines, listUrl))
        if (!rec.URL.startsWith(listUrl) || rec.DateTime < 0)
            __builtin_trap();
    if (SokuhoInfo(lines).Title.size() > 3)
        __builtin_trap();
    return 0;
}
