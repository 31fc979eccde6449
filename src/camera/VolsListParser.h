#pragma once
// Reading the agency's camera list page: one camera per line that calls the page's script
// "chkBoxOff();slctCAM(<number>)" from a link whose text is the camera's name.
#include <QString>
#include <QStringList>
#include <vector>

// One catalogue entry.
struct TVolsListRec {
    QString Name;  // as the page gives it; also the camera's folder name
    int SNO = 0;   // the camera number, sent as the form field OP
    int Level = 0; // selection dialog mark: 0 unused, 1 recent or closed, 2 open in a tile
};
using PVolsListRec = TVolsListRec*;

struct TVolsListPage {
    std::vector<TVolsListRec> Entries; // in page order
    // Why reading stopped early (a camera number that is not an integer); empty otherwise.
    QString Error;
    // Why each camera was left out whose name cannot be a folder under the image folder or
    // holds a comma (the saved camera lists are comma lists).
    QStringList Rejected;
};

// Pure: the lines of the page in, the cameras out. Reading stops at the first bad number,
// keeping the entries before it.
TVolsListPage ParseVolsList(const QStringList& lines);
