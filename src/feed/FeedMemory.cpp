/*
 * Holds the feed's state in memory and mirrors it into one section of the settings. The
 * constructor parses the stored lists, and each method that changes something ends by calling
 * Store, which writes all five values anew. Lists of ids are separated by blanks; levels and
 * events are records made of fields, so texts are either escaped or passed through FeedField
 * before they are joined. The field order in Store and in the constructor must stay the same.
 * Listeners hear of a changed level after it has been stored.
 */
#include "feed/FeedMemory.h"

#include "common/ErrorLog.h"
#include "feed/FeedRecords.h"
#include "feed/FeedXml.h"
#include "settings/IniFile.h"

namespace {
// These names are the keys in the settings file: under a changed name the stored state would no
// longer be found.
const QString kSection = QStringLiteral("Feed");
const QString kHandled = QStringLiteral("Handled");
const QString kNewest = QStringLiteral("Newest");
const QString kPending = QStringLiteral("Pending");
const QString kLevels = QStringLiteral("Levels");
const QString kEvents = QStringLiteral("Events");
constexpr QChar kField = kFeedField;
constexpr QChar kRecord = kFeedRecord;
// Pending reports kept across a restart.
constexpr qsizetype kKeptPending = 100;

// A text kept exactly: the separators, blanks and the escape itself as %XX.
QString Escaped(const QString& text) {
    // A blank becomes "%20", a line feed "%0A" and the percent sign itself "%25". Because "%" is
    // escaped too, each "%" in the result starts an escape, and Unescaped can reverse it without
    // doubt.
    QString out;
    for (const QChar c : text) {
        if (c == u'%' || c == kField || c == kRecord || c.unicode() <= u' ')
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString Unescaped(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        const int code = text[i] == u'%' ? text.mid(i + 1, 2).toInt(&ok, 16) : 0;
        // Two characters must follow: a "%4" at the end of the text would parse as a number but is
        // no full escape. Such a "%" is kept as it stands.
        if (ok && text.mid(i + 1, 2).size() == 2) {
            out += QChar(code);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString IsoText(const QDateTime& time) {
    return time.toString(Qt::ISODate);
}

} // namespace

TFeedMemory::TFeedMemory(IniFile& ini) : FIni(ini) {
    QStringList damaged;
    // The stored lists separate ids by blanks, which Escaped() never leaves in an id.
    for (const QString& id :
         ini.ReadString(kSection, kHandled, QString()).split(u' ', Qt::SkipEmptyParts))
        FHandled << Unescaped(id);
    for (const QString& id :
         ini.ReadString(kSection, kPending, QString()).split(u' ', Qt::SkipEmptyParts))
        FPending << Unescaped(id);
    // An empty value is normal before the first feed was read and is not reported. An unreadable
    // one leaves FNewest invalid, so FirstStart() is true again.
    const QString newest = ini.ReadString(kSection, kNewest, QString());
    if (const std::optional<QDateTime> time = ParseXmlDateTime(newest))
        FNewest = *time;
    else if (!newest.isEmpty())
        damaged << kNewest;

    for (const QString& record :
         ini.ReadString(kSection, kLevels, QString()).split(kRecord, Qt::SkipEmptyParts)) {
        const QStringList f = record.split(kField);
        // The fields are volcano, level, text and time, then optionally event key, previous level
        // and previous text. Any other count is damage, and checking it first keeps the indexes
        // below in range.
        const bool sized = f.size() == 4 || f.size() == 7;
        const std::optional<QDateTime> time = sized ? ParseXmlDateTime(f[3]) : std::nullopt;
        // previousOk starts as true so that a record of four fields, which has no previous level
        // to parse, is not rejected.
        bool ok = false, previousOk = true;
        const int level = sized ? f[1].toInt(&ok) : 0;
        const int previous = f.size() == 7 ? f[5].toInt(&previousOk) : 0;
        if (!time || !ok || !previousOk || f[0].isEmpty() || level < 0 || level > 5 ||
            previous < 0 || previous > 5) {
            damaged << kLevels;
            continue;
        }
        TAlertLevel read{f[2], level, *time, {}, {}, 0};
        if (f.size() == 7) {
            read.EventKey = Unescaped(f[4]);
            read.PreviousLevel = previous;
            read.PreviousText = Unescaped(f[6]);
        }
        // When a volcano is stored twice, the later record wins.
        FLevels[f[0]] = read;
    }

    std::vector<TFeedEvent> events;
    for (const QString& record :
         ini.ReadString(kSection, kEvents, QString()).split(kRecord, Qt::SkipEmptyParts)) {
        const QStringList f = record.split(kField);
        // The fields are key, volcano, flags and time. The flags field may be empty, or hold A for
        // announced, W for withdrawn, or both as "AW".
        const std::optional<QDateTime> time = f.size() == 4 ? ParseXmlDateTime(f[3]) : std::nullopt;
        if (!time || f[0].isEmpty()) {
            damaged << kEvents;
            continue;
        }
        events.push_back(
            {Unescaped(f[0]), Unescaped(f[1]), f[2].contains(u'A'), f[2].contains(u'W'), *time});
    }
    FEvents.Restore(std::move(events));

    // Several bad records of one list name that list once in the log.
    damaged.removeDuplicates();
    if (!damaged.isEmpty())
        WriteErrorLog(QStringLiteral("TFeedMemory.Read"),
                      QStringLiteral("Unreadable values in [Feed] passed over: ") +
                          damaged.join(QStringLiteral(", ")));
}

QStringList TFeedMemory::Handled() const {
    return FHandled;
}

bool TFeedMemory::IsHandled(const QString& id) const {
    return FHandled.contains(id);
}

// An id already known keeps its place in the list and is not renewed. With 200 ids kept, a 201st
// pushes out the oldest. The entry also leaves the pending list, since it needs no further
// download.
void TFeedMemory::MarkHandled(const QString& id, const QDateTime& updated) {
    if (!IsHandled(id))
        FHandled.append(id);
    while (FHandled.size() > KeptIds)
        FHandled.removeFirst();
    FPending.removeAll(id);
    SeenFeed(updated);
    // SeenFeed stores only when the newest time changes, so the handled and pending lists need
    // this call.
    Store();
}

// The newest time only moves forward; an older or equal time changes nothing.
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

void TFeedMemory::SetPending(const QStringList& ids) {
    // Keeps the end of the list: of 130 ids the first 30 are dropped. With fewer than 100 the
    // start would be negative, hence the lower bound of 0.
    FPending = ids.mid(std::max<qsizetype>(0, ids.size() - kKeptPending));
    Store();
}

bool TFeedMemory::SetLevel(const QString& volcano, const TAlertLevel& level) {
    TAlertLevel stored = level;
    // Text and volcano name are written by Store without escaping, so they pass through FeedField
    // here; the event key and the previous text are escaped there instead.
    stored.Text = FeedField(level.Text);
    const bool changed = UpdateAlertLevel(FLevels, FeedField(volcano), stored);
    Store();
    if (changed && LevelsChanged)
        LevelsChanged();
    return changed;
}

bool TFeedMemory::WithdrawLevel(const QString& eventKey, const QDateTime& time) {
    const bool changed = !WithdrawAlertLevel(FLevels, eventKey, time).isEmpty();
    Store();
    if (changed && LevelsChanged)
        LevelsChanged();
    return changed;
}

QString TFeedMemory::VolcanoOfLevel(const QString& eventKey) const {
    // An empty key matches nothing, because levels read from a record of four fields have an empty
    // EventKey and would all match it.
    for (const auto& [volcano, level] : FLevels)
        if (!eventKey.isEmpty() && level.EventKey == eventKey)
            return volcano;
    return {};
}

void TFeedMemory::UpdateEvent(const QString& key, const QDateTime& time,
                              const std::function<void(TFeedEvent&)>& change) {
    // The reference from Touch is valid until the next call, so change must use it at once and
    // must not call UpdateEvent itself.
    change(FEvents.Touch(key, time));
    Store();
}

void TFeedMemory::Store() {
    QStringList handled;
    for (const QString& id : FHandled)
        handled << Escaped(id);
    FIni.WriteString(kSection, kHandled, handled.join(u' '));
    // An invalid time is written as an empty text, which the next run reads as a first start.
    FIni.WriteString(kSection, kNewest, FNewest.isValid() ? IsoText(FNewest) : QString());
    QStringList pending;
    for (const QString& id : FPending)
        pending << Escaped(id);
    FIni.WriteString(kSection, kPending, pending.join(u' '));
    QStringList levels;
    // Writes seven fields each time, also when the event key and the previous level are unknown.
    for (const auto& [volcano, level] : FLevels)
        levels << volcano + kField + QString::number(level.Level) + kField + level.Text + kField +
                      IsoText(level.Time) + kField + Escaped(level.EventKey) + kField +
                      QString::number(level.PreviousLevel) + kField + Escaped(level.PreviousText);
    FIni.WriteString(kSection, kLevels, levels.join(kRecord));
    QStringList events;
    for (const TFeedEvent& e : FEvents.Entries())
        events << Escaped(e.Key) + kField + Escaped(e.Volcano) + kField +
                      (e.Announced ? QStringLiteral("A") : QString()) +
                      (e.Withdrawn ? QStringLiteral("W") : QString()) + kField + IsoText(e.Time);
    FIni.WriteString(kSection, kEvents, events.join(kRecord));
}
