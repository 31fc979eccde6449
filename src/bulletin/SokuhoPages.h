#pragma once
// Reading the agency's eruption bulletin pages: the rows of the list page and the text block of
// a bulletin's own page. Pure functions of the page lines; they run on any thread.
#include "bulletin/SokuhoRec.h"

#include <QByteArray>
#include <QStringList>
#include <QStringView>
#include <vector>

// A line that begins with the row prefix "<tr><td class='volc_name'>", in any letter case.
bool IsSokuhoRow(QStringView line);
// The fields of one row, cut marker by marker (case-sensitive); a missing marker leaves the
// fields after it empty. listUrl is the list's address, the base of the row's link.
TSokuhoRec SokuhoRow(const QString& line, const QString& listUrl);
// Every row of the list page, in page order (the newest bulletin first).
std::vector<TSokuhoRec> SokuhoRows(const QStringList& lines, const QString& listUrl);

// The first rows of a list page as downloaded, read line by line without keeping the page's
// lines: a page of any length costs only the rows kept.
struct TSokuhoList {
    std::vector<TSokuhoRec> Rows; // at most the maxRows first, in page order
    bool Cut = false;             // the page holds more rows than were kept
};
TSokuhoList SokuhoListPage(const QByteArray& body, const QString& listUrl, int maxRows);

// The text of a bulletin page: the lines between the one holding <div id="info"> and the one
// holding "end info div", without markup. The first three lines are the title (blank ones
// dropped); every later line is the body, blank ones kept.
struct TSokuhoInfo {
    QStringList Title;
    QStringList Body;
};
TSokuhoInfo SokuhoInfo(const QStringList& lines);
