/*
 * Re-adding a name removes its old entry first, so a full list loses no other name.
 */
#include "settings/RecentVols.h"

void AddRecentVols(QStringList& list, const QString& text) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].compare(text, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            break;
        }
    }
    list.append(text);
    if (list.size() > MaxRecentVols)
        list.removeFirst();
}
