#pragma once
// The agency's XML feed as the simulator serves it: the Atom feed of the latest entries and the
// reports it links, eruption bulletins (噴火速報, VFVO56) and eruption warnings with their alert
// level (噴火警報・予報, VFVO50), in the agency's XML format.
#include <ctime>
#include <string>
#include <vector>

// What the control endpoint asks for.
struct SimReportOrder {
    std::string Type = "VFVO56";   // or "VFVO50"
    std::string Volcano;           // empty: the first catalogued camera's volcano
    std::string Status = "通常";   // 訓練, 試験
    std::string InfoType = "発表"; // 訂正, 取消
    int Level = 3;                 // VFVO50: 1 to 5; 0 for a volcano without levels
    // Head/EventID; empty for the volcano's code, as an eruption warning carries it.
    std::string EventId;
};

struct SimFeedEntry {
    std::string Id;
    std::string Title;
    std::string Link; // absolute, or as written for an odd entry
    std::string File; // the report's file under developer/xml/data/; empty for none served
    std::string Body; // the report's text
    std::time_t Updated;
};

// The volcano's code in the reports: the number of its first camera in the catalogue.
std::string SimVolcanoCode(const std::string& volcano);
// The report's entry title: 噴火速報, 噴火警報・予報.
std::string SimReportTitle(const SimReportOrder& order);
// The report text, issued at issued; an eruption bulletin's eruption a minute before.
std::string SimReportXml(const SimReportOrder& order, std::time_t issued);
// The Atom feed, newest entry first, with the updated time of its newest change.
std::string SimFeedXml(const std::vector<SimFeedEntry>& entries, const std::string& feedUrl,
                       std::time_t updated);
