// Any bytes as the agency's Atom feed and as a volcano report: a feed entry read always has its
// id, link and time; a report read without an error names a volcano unless it withdraws one; and
// its line in the bulletin window can be made.
#include "feed/AtomFeed.h"
#include "feed/FeedLine.h"
#include "feed/VolcanoReport.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const TFeedEntry& entry : ReadAtomFeed(bytes).Entries)
        if (entry.Id.isEmpty() || entry.Link.isEmpty() || !entry.Updated.isValid())
            __builtin_trap();
    const TVolcanoReport report = ReadVolcanoReport(bytes);
    if (report.Error.isEmpty() && report.Kind != TReportKind::Other) {
        if (report.Volcanoes.empty() && report.InfoType != TReportInfoType::Withdrawal)
            __builtin_trap();
        for (const TReportVolcano& v : report.Volcanoes)
            if (v.Name.isEmpty())
                __builtin_trap();
        if (MakeFeedLine(report).Key.isEmpty() || !report.ReportTime.isValid())
            __builtin_trap();
    }
    return 0;
}
