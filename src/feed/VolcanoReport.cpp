/*
 * Reads a report in two steps, so that the order of its elements does not matter.
 * ReadVolcanoReport walks the document and, at the end of each known element, stores its text:
 * plain texts go straight into the report, while those that need checking or converting wait in
 * TRaw. When the walk has ended without an XML error, Check turns the waiting texts into enums,
 * times and the list of volcanoes, and its result becomes the report's Error.
 */
#include "feed/VolcanoReport.h"

#include "feed/FeedXml.h"

#include <QStringList>

namespace {
const QString kReport = QStringLiteral("http://xml.kishou.go.jp/jmaxml1/");
const QString kHead = QStringLiteral("http://xml.kishou.go.jp/jmaxml1/informationBasis1/");
const QString kBody = QStringLiteral("http://xml.kishou.go.jp/jmaxml1/body/volcanology1/");
const QString kBulletinTitle = QStringLiteral("噴火速報");
const QString kWarningTitle = QStringLiteral("噴火警報・予報");
// The same text as the title, but compared with a VolcanoInfo block's type attribute.
const QString kBulletinBlock = QStringLiteral("噴火速報");
const QString kWarningBlock = QStringLiteral("噴火警報・予報（対象火山）");

// Compares the namespace too, because Head and Body have elements of the same name, such as Text,
// that mean different things.
bool Is(const TXmlNode& node, const QString& ns, const char16_t* name) {
    return node.Namespace == ns && node.Name == QStringView(name);
}

// The report's parts as they stand, checked once the whole document has been read.
struct TRaw {
    // Set once the root proves to be the agency's Report; Check refuses the document without it.
    bool Root = false;
    QString Status, InfoType, ReportTime;
    // Volcano blocks by their type, each item with its eruption time text.
    struct TItem {
        // Kept for each item, as one report can hold several VolcanoInfo blocks and only one type
        // is wanted.
        QString BlockType;
        TReportVolcano Volcano;
        QString EventTime;
    };
    std::vector<TItem> Items;
};

void ReadControl(const TXmlWalker& xml, TVolcanoReport& report, TRaw& raw) {
    // Index 2 exists because the caller comes here only with a path of exactly three elements.
    const TXmlNode& leaf = xml.Path()[2];
    if (Is(leaf, kReport, u"Title"))
        report.Title = xml.Text();
    else if (Is(leaf, kReport, u"Status"))
        raw.Status = xml.Text();
    else if (Is(leaf, kReport, u"PublishingOffice"))
        report.PublishingOffice = xml.Text();
}

void ReadHead(const TXmlWalker& xml, TVolcanoReport& report, TRaw& raw) {
    const std::vector<TXmlNode>& path = xml.Path();
    if (path.size() == 3) {
        const TXmlNode& leaf = path[2];
        if (Is(leaf, kHead, u"ReportDateTime"))
            raw.ReportTime = xml.Text();
        else if (Is(leaf, kHead, u"EventID"))
            report.EventId = xml.Text();
        else if (Is(leaf, kHead, u"InfoType"))
            raw.InfoType = xml.Text();
        else if (Is(leaf, kHead, u"Serial"))
            report.Serial = xml.Text();
    } else if (path.size() == 4 && Is(path[2], kHead, u"Headline") && Is(path[3], kHead, u"Text")) {
        report.Headline = xml.Text();
    }
}

// Inside Body/VolcanoInfo/Item: path[2] is VolcanoInfo, path[3] Item.
void ReadItemPart(const TXmlWalker& xml, TRaw::TItem& item) {
    // Called at the end of an element below the item. The depth is compared first, so the indexes
    // after it are in range and deeper elements of the same name are left out.
    const std::vector<TXmlNode>& path = xml.Path();
    if (path.size() == 6 && Is(path[4], kBody, u"Kind")) {
        if (Is(path[5], kBody, u"Name"))
            item.Volcano.KindName = xml.Text();
        else if (Is(path[5], kBody, u"Code"))
            item.Volcano.KindCode = xml.Text();
    } else if (path.size() == 6 && Is(path[4], kBody, u"LastKind")) {
        if (Is(path[5], kBody, u"Name"))
            item.Volcano.LastKindName = xml.Text();
        else if (Is(path[5], kBody, u"Code"))
            item.Volcano.LastKindCode = xml.Text();
    } else if (path.size() == 6 && Is(path[4], kBody, u"EventTime") &&
               Is(path[5], kBody, u"EventDateTime")) {
        // The text is kept unparsed: a bad time matters only if the item's block turns out to be
        // the wanted one.
        item.EventTime = xml.Text();
    } else if (path.size() == 7 && Is(path[4], kBody, u"Areas") && Is(path[5], kBody, u"Area") &&
               item.Volcano.Name.isEmpty() && Is(path[6], kBody, u"Name")) {
        // The first name that is not empty stays; further areas of the same item do not replace
        // it.
        item.Volcano.Name = xml.Text();
    } else if (path.size() == 7 && Is(path[4], kBody, u"Areas") && Is(path[5], kBody, u"Area") &&
               item.Volcano.Code.isEmpty() && Is(path[6], kBody, u"Code")) {
        item.Volcano.Code = xml.Text();
    }
}

// Returns why the report cannot be used, or an empty text. The report is filled along the way, so
// after a failure it holds what was accepted up to then, and a reader must look at Error first.
QString Check(TVolcanoReport& report, const TRaw& raw) {
    if (!raw.Root)
        return QStringLiteral("Not a report of the agency's XML");
    // The title decides the kind. Any other title returns without an error and leaves the kind at
    // Other, before the status, type and times are looked at.
    if (report.Title == kBulletinTitle)
        report.Kind = TReportKind::EruptionBulletin;
    else if (report.Title == kWarningTitle)
        report.Kind = TReportKind::AlertLevel;
    else if (report.Title.isEmpty())
        return QStringLiteral("No Control/Title");
    else
        return {};

    // A missing element left its text empty, which matches none of the three and is refused, so a
    // drill or test is never taken for a normal report by default.
    if (raw.Status == QStringLiteral("通常"))
        report.Status = TReportStatus::Normal;
    else if (raw.Status == QStringLiteral("訓練"))
        report.Status = TReportStatus::Drill;
    else if (raw.Status == QStringLiteral("試験"))
        report.Status = TReportStatus::Test;
    else
        return QStringLiteral("Control/Status \"%1\" is none of 通常, 訓練, 試験").arg(raw.Status);

    if (raw.InfoType == QStringLiteral("発表"))
        report.InfoType = TReportInfoType::Issue;
    else if (raw.InfoType == QStringLiteral("訂正"))
        report.InfoType = TReportInfoType::Correction;
    else if (raw.InfoType == QStringLiteral("取消"))
        report.InfoType = TReportInfoType::Withdrawal;
    else
        return QStringLiteral("Head/InfoType \"%1\" is none of 発表, 訂正, 取消").arg(raw.InfoType);

    const std::optional<QDateTime> reportTime = ParseXmlDateTime(raw.ReportTime);
    if (!reportTime)
        return QStringLiteral("Head/ReportDateTime \"%1\" cannot be read").arg(raw.ReportTime);
    report.ReportTime = *reportTime;

    // The kind is one of the two here, as every other title has returned above.
    const QString& block =
        report.Kind == TReportKind::EruptionBulletin ? kBulletinBlock : kWarningBlock;
    for (const TRaw::TItem& item : raw.Items) {
        // Blocks of another type are passed over before their names and times are checked, so a
        // gap in them does not spoil the report.
        if (item.BlockType != block)
            continue;
        if (item.Volcano.Name.isEmpty())
            return QStringLiteral("A volcano item without Areas/Area/Name");
        TReportVolcano volcano = item.Volcano;
        // No time at all is allowed and leaves EventTime invalid; one that is given but unreadable
        // fails the whole report.
        if (!item.EventTime.isEmpty()) {
            const std::optional<QDateTime> time = ParseXmlDateTime(item.EventTime);
            if (!time)
                return QStringLiteral("EventDateTime \"%1\" cannot be read").arg(item.EventTime);
            volcano.EventTime = *time;
        }
        report.Volcanoes.push_back(volcano);
    }
    // A withdrawal may come without a volcano block, as it can say in its text what it takes back.
    if (report.Volcanoes.empty() && report.InfoType != TReportInfoType::Withdrawal)
        return QStringLiteral("No volcano in a VolcanoInfo block of type %1").arg(block);
    return {};
}
} // namespace

int AlertLevelOf(const QString& kindCode) {
    bool ok = false;
    const int code = kindCode.toInt(&ok);
    // "13" gives 3; "16", an empty text or one that is no number gives 0.
    return ok && code >= 11 && code <= 15 ? code - 10 : 0;
}

TVolcanoReport ReadVolcanoReport(const QByteArray& bytes) {
    TVolcanoReport report;
    TRaw raw;
    TXmlWalker xml(bytes);
    while (xml.Next()) {
        const std::vector<TXmlNode>& path = xml.Path();
        if (path.size() == 1) {
            // Leaving early is no XML error, so Check still runs and reports the wrong root
            // through raw.Root.
            if (xml.AtStart() && !Is(path[0], kReport, u"Report"))
                break;
            raw.Root = true;
            continue;
        }
        if (path.size() == 4 && xml.AtStart() && Is(path[1], kBody, u"Body") &&
            Is(path[2], kBody, u"VolcanoInfo") && Is(path[3], kBody, u"Item")) {
            // Added at the item's start, so that the parts ending inside it find it as the last
            // one. The type comes from the enclosing VolcanoInfo, still open at path[2].
            raw.Items.push_back({path[2].Attribute(QStringLiteral("type")), {}, {}});
            continue;
        }
        // An element's text is complete only at its end, so starts carry nothing to store.
        if (xml.AtStart())
            continue;
        if (path.size() == 3 && Is(path[1], kReport, u"Control"))
            ReadControl(xml, report, raw);
        else if (path.size() >= 3 && Is(path[1], kHead, u"Head"))
            ReadHead(xml, report, raw);
        else if (path.size() >= 6 && Is(path[1], kBody, u"Body") &&
                 Is(path[2], kBody, u"VolcanoInfo") && Is(path[3], kBody, u"Item") &&
                 !raw.Items.empty())
            ReadItemPart(xml, raw.Items.back());
        else if (path.size() == 4 && Is(path[1], kBody, u"Body") &&
                 Is(path[2], kBody, u"VolcanoInfoContent") &&
                 Is(path[3], kBody, u"VolcanoHeadline"))
            report.VolcanoHeadline = xml.Text();
        else if ((path.size() == 3 && Is(path[1], kBody, u"Body") && Is(path[2], kBody, u"Text")) ||
                 (path.size() == 4 && Is(path[1], kBody, u"Body") &&
                  Is(path[2], kBody, u"VolcanoInfoContent") && Is(path[3], kBody, u"Text")))
            report.Text += (report.Text.isEmpty() ? QString() : QStringLiteral("\n")) + xml.Text();
    }
    // A document that broke off gives a fresh report with nothing but the error, so no field read
    // before the break can be used by mistake.
    if (!xml.Error().isEmpty()) {
        TVolcanoReport failed;
        failed.Error = xml.Error();
        return failed;
    }
    report.Error = Check(report, raw);
    return report;
}
