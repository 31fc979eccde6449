/*
 * Builds the XML texts of single reports and of the feed that lists them, by plain string
 * concatenation from an order or a list of entries. A report is assembled in sequence as control
 * part, head and body, and the type, withdrawal flag and level worked out at the start decide
 * which blocks appear. No state is kept between calls: every time comes in as a parameter and is
 * written through XmlTime. The area blocks and the default event id share one volcano code, so
 * they agree with each other.
 */
#include "SimFeed.h"

#include "SimCatalogue.h"
#include "SimTime.h"

namespace {
// Indexed directly by alert level 0 to 5; entry 0 is the wording for a volcano without levels, so
// the order must not change.
const char* kLevelNames[] = {"活火山であることに留意",   "レベル１（活火山であることに留意）",
                             "レベル２（火口周辺規制）", "レベル３（入山規制）",
                             "レベル４（高齢者等避難）", "レベル５（避難）"};

// A volcano's code: the number of its first camera in the catalogue.
std::string VolcanoCode(const std::string& volcano) {
    for (const SimCamera& camera : SimCameras())
        if (camera.Volcano == volcano)
            return std::to_string(camera.Number);
    // A volcano that the catalogue does not list still gets a code, so a report can be built for
    // any name.
    return "999";
}

std::string Area(const std::string& volcano) {
    return "<Areas codeType=\"火山名\"><Area><Name>" + volcano + "</Name><Code>" +
           VolcanoCode(volcano) + "</Code></Area></Areas>";
}
} // namespace

std::string SimVolcanoCode(const std::string& volcano) {
    return VolcanoCode(volcano);
}

// Only the exact text VFVO50 selects the warning; every other type is titled as an eruption
// bulletin, and SimReportXml makes the same split.
std::string SimReportTitle(const SimReportOrder& order) {
    return order.Type == "VFVO50" ? "噴火警報・予報" : "噴火速報";
}

std::string SimReportXml(const SimReportOrder& order, std::time_t issued) {
    const std::string title = SimReportTitle(order);
    const bool bulletin = order.Type != "VFVO50";
    const bool withdrawal = order.InfoType == "取消";
    // Keeps the index into kLevelNames in range: 5 stays 5, while 6 or -1 falls back to 3.
    const int level = order.Level >= 0 && order.Level <= 5 ? order.Level : 3;
    const std::string& v = order.Volcano;
    // A withdrawal takes precedence over the type, and its headline names only the report title,
    // not the volcano. The same text is used again in the body, so head and body cannot differ.
    const std::string headline =
        withdrawal ? "先ほどの" + title + "を取り消します。"
        : bulletin ? "＜" + v + "で噴火が発生＞"
                   : "＜" + v + "に噴火警報（" + kLevelNames[level] + "）を発表＞";

    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<Report xmlns=\"http://xml.kishou.go.jp/jmaxml1/\" "
                    "xmlns:jmx=\"http://xml.kishou.go.jp/jmaxml1/\" "
                    "xmlns:jmx_add=\"http://xml.kishou.go.jp/jmaxml1/addition1/\">\n<Control>\n";
    x += "<Title>" + title + "</Title>\n<DateTime>" + XmlTime(issued) + "</DateTime>\n<Status>" +
         order.Status +
         "</Status>\n<EditorialOffice>気象庁本庁</EditorialOffice>\n"
         "<PublishingOffice>気象庁地震火山部</PublishingOffice>\n</Control>\n";
    // The target time lies 60 seconds before the issue time, the same instant the bulletin body
    // gives for the eruption: a report issued at 12:05:00 carries 12:04:00. An event id in the
    // order replaces the volcano code here only; the area blocks keep the code.
    x += "<Head xmlns=\"http://xml.kishou.go.jp/jmaxml1/informationBasis1/\">\n<Title>" + title +
         "</Title>\n<ReportDateTime>" + XmlTime(issued) + "</ReportDateTime>\n<TargetDateTime>" +
         XmlTime(issued - 60) + "</TargetDateTime>\n<EventID>" +
         (order.EventId.empty() ? VolcanoCode(v) : order.EventId) + "</EventID>\n<InfoType>" +
         order.InfoType + "</InfoType>\n<Serial/>\n<InfoKind>" + title +
         "</InfoKind>\n<InfoKindVersion>1.0_0</InfoKindVersion>\n<Headline>\n<Text>" + headline +
         "</Text>\n";
    // A withdrawal has no Information item in its head and no VolcanoInfo in its body, which
    // leaves the headline text to say what is withdrawn.
    if (!withdrawal)
        x += "<Information type=\"" + title + "\"><Item><Kind><Name>" +
             (bulletin ? std::string("噴火") : std::string(kLevelNames[level])) + "</Name></Kind>" +
             Area(v) + "</Item></Information>\n";
    x += "</Headline>\n</Head>\n<Body xmlns=\"http://xml.kishou.go.jp/jmaxml1/body/volcanology1/\" "
         "xmlns:jmx_eb=\"http://xml.kishou.go.jp/jmaxml1/elementBasis1/\">\n";
    if (!withdrawal && bulletin) {
        x += "<VolcanoInfo type=\"噴火速報\">\n<Item>\n<EventTime><EventDateTime>" +
             XmlTime(issued - 60) +
             "</EventDateTime><EventDateTimeComment/></EventTime>\n<Kind><Name>噴火</Name>"
             "<Code>52</Code></Kind>\n" +
             Area(v) + "\n</Item>\n</VolcanoInfo>\n";
    } else if (!withdrawal) {
        // Levels 1 to 5 become codes 11 to 15, so level 3 gives 13, and the volcano without levels
        // gets 21. The code must belong to the name taken from kLevelNames, and both blocks below
        // use the same pair. The previous kind is fixed at level 1 with code 11, whatever the new
        // level is.
        const std::string code = level == 0 ? "21" : std::to_string(10 + level);
        x += "<VolcanoInfo type=\"噴火警報・予報（対象火山）\">\n<Item>\n<Kind><Name>" +
             std::string(kLevelNames[level]) + "</Name><Code>" + code +
             "</Code><Condition>引上げ</Condition></"
             "Kind>\n<LastKind><Name>レベル１（活火山であることに"
             "留意）</Name><Code>11</Code></LastKind>\n" +
             Area(v) +
             "\n</Item>\n</VolcanoInfo>\n"
             "<VolcanoInfo type=\"噴火警報・予報（対象市町村等）\">\n<Item>\n<Kind><Name>" +
             kLevelNames[level] + "</Name><Code>" + code +
             "</Code></Kind>\n<Areas codeType=\"気象・地震・火山情報／市町村等\"><Area><Name>模擬町"
             "</Name><Code>0000000</Code></Area></Areas>\n</Item>\n</VolcanoInfo>\n";
    }
    // Written for each kind of report, withdrawals included, so the body is never empty.
    x += "<VolcanoInfoContent>\n<VolcanoHeadline>" + headline +
         "</VolcanoHeadline>\n<VolcanoActivity>（これは試験用の模擬情報です）</VolcanoActivity>\n"
         "</VolcanoInfoContent>\n</Body>\n</Report>\n";
    return x;
}

std::string SimFeedXml(const std::vector<SimFeedEntry>& entries, const std::string& feedUrl,
                       std::time_t updated) {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<feed xmlns=\"http://www.w3.org/2005/Atom\" lang=\"ja\">\n"
        "<title>高頻度（地震火山）</title>\n<subtitle>JMAXML publishing feed</subtitle>\n"
        "<updated>" +
        XmlTime(updated) +
        "</updated>\n<id>urn:uuid:7f8a2b00-0000-4000-8000-000000000000</id>\n"
        "<link href=\"" +
        feedUrl +
        "\" rel=\"self\"/>\n<link href=\"http://www.jma.go.jp/\" rel=\"related\"/>\n"
        "<rights>Published by Japan Meteorological Agency</rights>\n";
    // Entries come out in the order given, with no sorting, so the caller must put the newest
    // first. File and Body are not written here; only the link leads to the report. An empty list
    // gives a feed with its header and no entries.
    for (const SimFeedEntry& e : entries)
        x += "<entry>\n<title>" + e.Title + "</title>\n<id>" + e.Id + "</id>\n<updated>" +
             XmlTime(e.Updated) +
             "</updated>\n<author><name>気象庁地震火山部</name></author>\n"
             "<link type=\"application/xml\" href=\"" +
             e.Link + "\"/>\n<content type=\"text/plain\">" + e.Title + "</content>\n</entry>\n";
    return x + "</feed>\n";
}
