#pragma once
// One report of the agency's disaster information XML about a volcano: an eruption bulletin
// (噴火速報, VFVO56) or an eruption warning with its alert level (噴火警報・予報, VFVO50).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

enum class TReportKind { Other, EruptionBulletin, AlertLevel };
enum class TReportStatus { Normal, Drill, Test };             // 通常, 訓練, 試験
enum class TReportInfoType { Issue, Correction, Withdrawal }; // 発表, 訂正, 取消

// One volcano as the report's volcano block names it.
struct TReportVolcano {
    QString Name;     // Areas/Area/Name
    QString Code;     // Areas/Area/Code
    QString KindName; // Kind/Name: for an alert level the text to show
    QString KindCode; // Kind/Code
    // LastKind/Name and LastKind/Code: an alert level's level before this report; empty where
    // the report gives none.
    QString LastKindName;
    QString LastKindCode;
    QDateTime EventTime; // an eruption bulletin's eruption time; invalid when the report has none
};

struct TVolcanoReport {
    TReportKind Kind = TReportKind::Other;
    QString Title; // Control/Title
    TReportStatus Status = TReportStatus::Normal;
    QString PublishingOffice;
    QDateTime ReportTime; // Head/ReportDateTime
    QString EventId;
    TReportInfoType InfoType = TReportInfoType::Issue;
    QString Serial;
    QString Headline;        // Head/Headline/Text
    QString VolcanoHeadline; // Body/VolcanoInfoContent/VolcanoHeadline
    // Body/Text and Body/VolcanoInfoContent/Text: what a withdrawal or a correction says of
    // itself ("…に発表した御嶽山の噴火速報を取り消します。").
    QString Text;
    // The volcanoes of the block of the report's own kind: type 噴火速報 for a bulletin, type
    // 噴火警報・予報（対象火山） for an alert level.
    std::vector<TReportVolcano> Volcanoes;
    // Why the report cannot be used; empty for a usable one.
    QString Error;
};

// Reads the report by namespace and element; unknown elements and attributes are passed over.
// A report of another kind is read as Other without an error. An eruption bulletin or alert
// level that is issued or corrected must name a volcano; every time given must be readable.
TVolcanoReport ReadVolcanoReport(const QByteArray& bytes);

// 1 to 5 for the alert level codes 11 to 15; 0 for any other code (a volcano without levels).
int AlertLevelOf(const QString& kindCode);
