#pragma once
// Reading the agency's eruption bulletin pages: the rows of the list page and the text block of
// a bulletin's own page. Pure functions of the page lines; they run on any thread.
#include "bulletin/SokuhoRec.h"

#include <QStringList>
#include <vector>

// A line that begins with the row prefix "<tr><td class='volc_name'>", in any letter case.
bool IsSokuhoRow(const QString& line);
// The fields of one row, cut marker by marker (case-sensitive); a missing marker leaves the
// fields after it empty. listUrl is the list's address, the base of the row's link.
TSokuhoRec SokuhoRow(const QString& line, const QString& listUrl);
// Every row of the list page, in page order (the newest bulletin first).
std::vector<TSokuhoRec> SokuhoRows(const QStringList& lines, const QString& listUrl);

// The text of a bulletin page: the lines between the one holding <div id="info"> and the one
// holding "end info div", without markup. The first three lines are the title (blank ones
// dropped); every later line is the body, blank ones kept.
struct TSokuhoInfo {
    QStringList Title;
    QStringList Body;
};
TSokuhoInfo SokuhoInfo(const QStringList& lines);
