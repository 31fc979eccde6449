#pragma once
// One eruption bulletin as the agency's bulletin list shows it.
#include "common/DateTime.h"

#include <QString>

struct TSokuhoRec {
    QString VolcName;
    QString InfoType; // the bulletin's kind: the text of the row's link
    QString URL;      // the detail page: the list's address followed by the row's link
    // Time of issue as printed (Japan time); 0 when it cannot be read.
    TDateTime DateTime = 0;
};
