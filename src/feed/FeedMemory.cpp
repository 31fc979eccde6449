#include "feed/FeedMemory.h"

#include "common/ErrorLog.h"
#include "dates/DateTime.h"
#include "feed/FeedXml.h"
#include "settings/IniFile.h"

namespace {
const QString kSection = QStringLiteral("Feed");
const QString kHandled = QStringLiteral("Handled");
const QString kNewest = QStringLiteral("Newest");
const QString kLevels = QStringLiteral("Levels");
const QString kAnnounced = QStringLiteral("Announced");
const QString kAgencyForm = QStringLiteral("yyyy-MM-ddThh:mm:ss");
constexpr QChar kField = u'|';
constexpr QChar kRecord = u';';

// A text that goes between the separators: they, and line ends, become full-width or blanks.
QString Field(QString text) {
    text.replace(kField, u'｜').replace(kRecord, u'；');
    for (QChar& c : text)
        if (c.unicode() < u' ')
            c = u' ';
    return text;
}

QString IsoText(const QDateTime& time) {
    return time.toString(Qt::ISODate);
}

// The stored list separates ids by blanks; an id never holds one, but a damaged feed might.
QString StoredId(QString id) {
    return id.replace(u'%', QStringLiteral("%25")).replace(u' ', QStringLiteral("%20"));
}

QString IdOf(QString stored) {
    return stored.replace(QStringLiteral("%20"), QStringLiteral(" "))
        .replace(QStringLiteral("%25"), QStringLiteral("%"));
}
} // namespace

TFeedMemory::TFeedMemory(IniFile& ini) : FIni(ini) {
    QStringList damaged;
    // Entry ids are IRIs, which hold no blanks.
    FHandled = ini.ReadString(kSection, kHandled, QString()).split(u' ', Qt::SkipEmptyParts);
    const QString newest = ini.ReadString(kSection, kNewest, QString());
    if (const std::optional<QDateTime> time = ParseXmlDateTime(newest))
        FNewest = *time;
    else if (!newest.isEmpty())
        damaged << kNewest;

    for (const QString& record :
         ini.ReadString(kSection, kLevels, QString()).split(kRecord, Qt::SkipEmptyParts)) {
        const QStringList f = record.split(kField);
        const std::optional<QDateTime> time = f.size() == 4 ? ParseXmlDateTime(f[3]) : std::nullopt;
        bool ok = false;
        const int level = f.size() == 4 ? f[1].toInt(&ok) : 0;
        if (!time || !ok || f[0].isEmpty() || level < 0 || level > 5) {
            damaged << kLevels;
            continue;
        }
        FLevels[f[0]] = {f[2], level, *time};
    }

    std::vector<TAnnouncedBulletins::TEntry> announced;
    for (const QString& record :
         ini.ReadString(kSection, kAnnounced, QString()).split(kRecord, Qt::SkipEmptyParts)) {
        const QStringList f = record.split(kField);
        const QDateTime time =
            f.size() == 2 ? QDateTime::fromString(f[1], kAgencyForm) : QDateTime();
        if (!time.isValid() || f[0].isEmpty()) {
            damaged << kAnnounced;
            continue;
        }
        announced.push_back({f[0], QDateTimeToDateTime(time)});
    }
    FAnnounced.Restore(std::move(announced));
    FAnnounced.Changed = [this] {
        Store();
    };
    damaged.removeDuplicates();
    if (!damaged.isEmpty())
        WriteErrorLog(QStringLiteral("TFeedMemory.Read"),
                      QStringLiteral("Unreadable values in [Feed] passed over: ") +
                          damaged.join(QStringLiteral(", ")));
}

QStringList TFeedMemory::Handled() const {
    QStringList ids;
    for (const QString& stored : FHandled)
        ids << IdOf(stored);
    return ids;
}

bool TFeedMemory::IsHandled(const QString& id) const {
    return FHandled.contains(StoredId(id));
}

void TFeedMemory::MarkHandled(const QString& id, const QDateTime& updated) {
    if (!IsHandled(id))
        FHandled.append(StoredId(id));
    while (FHandled.size() > KeptIds)
        FHandled.removeFirst();
    SeenFeed(updated);
    Store();
}

void TFeedMemory::SeenFeed(const QDateTime& updated) {
    if (updated.isValid() && (!FNewest.isValid() || updated > FNewest)) {
        FNewest = updated;
        Store();
    } else if (!FNewest.isValid()) {
        // An empty feed ends the first start all the same.
        FNewest = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        Store();
    }
}

bool TFeedMemory::SetLevel(const QString& volcano, const TAlertLevel& level) {
    const QString name = Field(volcano);
    const bool changed =
        UpdateAlertLevel(FLevels, name, {Field(level.Text), level.Level, level.Time});
    Store();
    if (changed && LevelsChanged)
        LevelsChanged();
    return changed;
}

void TFeedMemory::Store() {
    FIni.WriteString(kSection, kHandled, FHandled.join(u' '));
    FIni.WriteString(kSection, kNewest, FNewest.isValid() ? IsoText(FNewest) : QString());
    QStringList levels;
    for (const auto& [volcano, level] : FLevels)
        levels << volcano + kField + QString::number(level.Level) + kField + level.Text + kField +
                      IsoText(level.Time);
    FIni.WriteString(kSection, kLevels, levels.join(kRecord));
    QStringList announced;
    for (const TAnnouncedBulletins::TEntry& e : FAnnounced.Entries())
        announced << Field(e.Volcano) + kField + DateTimeToQDateTime(e.Time).toString(kAgencyForm);
    FIni.WriteString(kSection, kAnnounced, announced.join(kRecord));
}
