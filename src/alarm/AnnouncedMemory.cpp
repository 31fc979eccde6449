/*
 * Carries the list of announced bulletins between the settings file and memory. The constructor
 * parses the stored text record by record and hands the result to Restore; from then on each
 * successful Claim comes back through Changed to Store.
 */
#include "alarm/AnnouncedMemory.h"

#include "common/ErrorLog.h"
#include "dates/AgencyTime.h"
#include "feed/FeedRecords.h"
#include "feed/FeedXml.h"
#include "settings/IniFile.h"

namespace {
const QString kAnnouncedSection = QStringLiteral("Feed");
const QString kAnnouncedKey = QStringLiteral("Announced");

// An announced bulletin's time on the agency's clock. Older files wrote it without an offset:
// it is read as the agency's wall clock too, never through this machine's zone.
bool ReadAgencyTime(const QString& text, TDateTime& time) {
    if (const std::optional<QDateTime> instant = ParseXmlDateTime(text)) {
        time = ToAgencyTime(*instant);
        return true;
    }
    // The added Z makes Qt take the digits as UTC; without it an ISO text that has no offset is
    // read as local time.
    const QDateTime reading = QDateTime::fromString(text + QLatin1Char('Z'), Qt::ISODate);
    if (!reading.isValid())
        return false;
    time = QDateTimeToDateTime(reading);
    return true;
}
} // namespace

TAnnouncedMemory::TAnnouncedMemory(IniFile& ini) : FIni(ini) {
    bool damaged = false;
    std::vector<TAnnouncedBulletins::TEntry> announced;
    for (const QString& record : ini.ReadString(kAnnouncedSection, kAnnouncedKey, QString())
                                     .split(kFeedRecord, Qt::SkipEmptyParts)) {
        const QStringList f = record.split(kFeedField);
        TDateTime time = 0;
        // One bad record costs only itself: the rest are still restored, and the flag gives a
        // single log entry however many were bad.
        if (f.size() != 2 || f[0].isEmpty() || !ReadAgencyTime(f[1], time)) {
            damaged = true;
            continue;
        }
        announced.push_back({f[0], time});
    }
    if (damaged)
        WriteErrorLog(QStringLiteral("TAnnouncedMemory.Read"),
                      QStringLiteral("Unreadable values in [Feed] passed over: Announced"));
    FAnnounced.Restore(std::move(announced));
    // The callback holds this, so a copied object would go on storing through the first one; that
    // is why copying is deleted.
    FAnnounced.Changed = [this] {
        Store();
    };
}

void TAnnouncedMemory::Store() {
    // The list is written whole, so entries dropped by Forget leave the stored text as well.
    QStringList announced;
    for (const TAnnouncedBulletins::TEntry& e : FAnnounced.Entries())
        announced << FeedField(e.Volcano) + kFeedField +
                         FormatDateTime(kFeedAgencyTimeForm, e.Time);
    FIni.WriteString(kAnnouncedSection, kAnnouncedKey, announced.join(kFeedRecord));
}
