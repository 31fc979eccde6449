/*
 * Turns a parsed volcano report into the texts the bulletin window shows and into the key that
 * ties the reports of one event together. MakeFeedLine fills the key, the list columns and the
 * detail text with the help of small functions for names, times and marks, and EruptionNotice
 * words its eruption times with the same helper. Nothing is kept between calls. Shown marks are
 * translated, while the key uses fixed ones, so that a change of language does not split an event.
 */
#include "feed/FeedLine.h"

#include "dates/AgencyTime.h"
#include "language/InterfaceLanguage.h"

#include <QCoreApplication>

namespace {

// An invalid time gives an empty text and is not converted, so a report without a usable time
// still gets its line.
QString AgencyText(const QDateTime& time) {
    return time.isValid() ? FormatDateTime(InterfaceMinuteFormat(), ToAgencyTime(time)) : QString();
}

// Keeps the report's order and names a repeated volcano once: A, B, A gives "A・B". A report
// without volcanoes gives an empty text, by which the feed monitor knows to look the name up.
QString Volcanoes(const TVolcanoReport& report) {
    QStringList names;
    for (const TReportVolcano& v : report.Volcanoes)
        if (!names.contains(v.Name))
            names << v.Name;
    return names.join(QStringLiteral("・"));
}

QString StatusMark(TReportStatus status) {
    switch (status) {
    case TReportStatus::Drill:
        return QCoreApplication::translate("TFeedLine", "【訓練】");
    case TReportStatus::Test:
        return QCoreApplication::translate("TFeedLine", "【試験】");
    case TReportStatus::Normal:
        break;
    }
    return {};
}

// The mark a drill or a test has in a line's key: as stored in [Feed], in any language.
QString StatusKeyMark(TReportStatus status) {
    // Translating or rewording these literals would part new reports from the events and levels
    // already stored under the old key.
    switch (status) {
    case TReportStatus::Drill:
        return QStringLiteral("【訓練】");
    case TReportStatus::Test:
        return QStringLiteral("【試験】");
    case TReportStatus::Normal:
        break;
    }
    return {};
}

QString InfoTypeMark(TReportInfoType type) {
    switch (type) {
    case TReportInfoType::Correction:
        return QCoreApplication::translate("TFeedLine", "（訂正）");
    case TReportInfoType::Withdrawal:
        return QCoreApplication::translate("TFeedLine", "（取消）");
    case TReportInfoType::Issue:
        break;
    }
    return {};
}
} // namespace

// Title T with event id 7 gives "T|7", and as a drill "T|7【訓練】", so withdrawing a drill does not
// touch the real event.
QString FeedLineKey(const TVolcanoReport& report) {
    // A drill or a test is an event of its own, whatever its event id.
    return report.Title + QLatin1Char('|') + report.EventId + StatusKeyMark(report.Status);
}

QDateTime EruptionTime(const TVolcanoReport& report, const TReportVolcano& volcano) {
    return volcano.EventTime.isValid() ? volcano.EventTime : report.ReportTime;
}

namespace {
QString EruptionLine(const TVolcanoReport& report, const TReportVolcano& v) {
    // Both values go in with one arg call, so a "%2" inside a name is not taken for the place of
    // the time.
    return QCoreApplication::translate("TFeedLine", "%1　噴火時刻 %2")
        .arg(v.Name, AgencyText(EruptionTime(report, v)));
}
} // namespace

TFeedLine MakeFeedLine(const TVolcanoReport& report) {
    TFeedLine line;
    line.Key = FeedLineKey(report);
    line.Volcano = Volcanoes(report);
    line.Drill = report.Status != TReportStatus::Normal;
    line.Withdrawal = report.InfoType == TReportInfoType::Withdrawal;
    // A warning reads by its level, which says more in the narrow column than its title.
    const bool level = report.Kind == TReportKind::AlertLevel && !report.Volcanoes.empty();
    // front() is reached only when level is true, which includes that the list is not empty.
    line.Kind = StatusMark(report.Status) +
                (level ? report.Volcanoes.front().KindName : report.Title) +
                InfoTypeMark(report.InfoType);
    line.Time = AgencyText(report.ReportTime);

    line.Title
        << StatusMark(report.Status) +
               QCoreApplication::translate("TFeedLine", "%1　%2").arg(line.Volcano, report.Title) +
               InfoTypeMark(report.InfoType);
    line.Title << QCoreApplication::translate("TFeedLine", "%1　%2発表（気象庁防災情報XML）")
                      .arg(line.Time, report.PublishingOffice);
    if (line.Drill)
        line.Title << QCoreApplication::translate("TFeedLine", "これは訓練または試験の情報です。");
    if (!report.Headline.isEmpty())
        line.Body << report.Headline.split(QLatin1Char('\n'));
    for (const TReportVolcano& v : report.Volcanoes) {
        if (report.Kind == TReportKind::EruptionBulletin)
            line.Body << EruptionLine(report, v);
        else
            line.Body << QCoreApplication::translate("TFeedLine", "%1　%2").arg(v.Name, v.KindName);
    }
    // The empty string puts a blank line before this section; the text below gets one in the same
    // way.
    if (!report.VolcanoHeadline.isEmpty())
        line.Body << QString() << report.VolcanoHeadline.split(QLatin1Char('\n'));
    if (!report.Text.isEmpty())
        line.Body << QString() << report.Text.split(QLatin1Char('\n'));
    return line;
}

QString EruptionNotice(const TVolcanoReport& report) {
    QStringList lines;
    for (const TReportVolcano& v : report.Volcanoes)
        lines << EruptionLine(report, v);
    if (!report.Headline.isEmpty())
        lines << report.Headline;
    return lines.join(QLatin1Char('\n'));
}

QString FeedLineMark() {
    return QCoreApplication::translate("TFeedLine", "［XML］");
}

QString WithdrawnMark() {
    return QCoreApplication::translate("TFeedLine", "【取消済】");
}
