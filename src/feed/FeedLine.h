#pragma once
// How a report of the feed reads in the bulletin window: its list line, its detail text and the
// notice of an eruption bulletin.
#include "feed/VolcanoReport.h"

#include <QString>
#include <QStringList>

struct TFeedLine {
    // The report's kind and event: a withdrawal marks the lines of the same key as withdrawn,
    // and a later report of an eruption bulletin's event takes the place of its line.
    QString Key;
    QString Volcano;    // the volcanoes named, joined by "・"
    QString Kind;       // the report's title, marked as the feed's, with its info type and status
    QString Time;       // the report time on the agency's clock, "yyyy/MM/dd hh:mm"
    bool Drill = false; // a drill or a test: shown apart
    bool Withdrawal = false; // the report withdraws an earlier one
    bool Withdrawn = false;  // the report has been withdrawn already
    QStringList Title;       // the detail tab's title lines
    QStringList Body;        // and its body
};

// The text after the volcano that marks a line as coming from the feed.
QString FeedLineMark();
// The mark a line of a withdrawn report gets.
QString WithdrawnMark();

// The report's title and event id; a drill or a test is marked apart.
QString FeedLineKey(const TVolcanoReport& report);
TFeedLine MakeFeedLine(const TVolcanoReport& report);

// The eruption time a bulletin gives (its report time when it gives none), on the agency's clock.
QDateTime EruptionTime(const TVolcanoReport& report, const TReportVolcano& volcano);
// The notice of an eruption bulletin: the volcanoes, the eruption time and the headline.
QString EruptionNotice(const TVolcanoReport& report);
