#include "camera/VolsListParser.h"

#include "common/TextHelpers.h"
#include "store/SafeFileName.h"

namespace {
const QString Marker = QStringLiteral("chkBoxOff();slctCAM(");
} // namespace

TVolsListPage ParseVolsList(const QStringList& lines) {
    TVolsListPage page;
    for (const QString& line : lines) {
        // The test ignores case, the cut that follows does not.
        if (!line.contains(Marker, Qt::CaseInsensitive))
            continue;
        QString rest = line;
        QString head;
        CutText(rest, Marker, head);
        QString number;
        CutText(rest, QStringLiteral(")"), number);
        CutText(rest, QStringLiteral(">"), head);
        QString name;
        CutText(rest, QStringLiteral("</a>"), name);

        const std::optional<int> sno = ParseDecimal(number);
        if (!sno) {
            page.Error = QStringLiteral("'%1' is not a valid integer value").arg(number);
            break;
        }
        TVolsListRec rec;
        rec.SNO = *sno;
        const QString unsafe = UnsafeFileNameReason(name);
        if (!unsafe.isEmpty()) {
            page.Rejected.append(unsafe);
            continue;
        }
        // The settings keep camera names as comma lists (LastVols, RecentVols): such a name
        // would come back as two names and never reopen.
        if (name.contains(QLatin1Char(','))) {
            page.Rejected.append(
                QStringLiteral(
                    "name \"%1\" holds a comma, which the saved camera lists cannot keep")
                    .arg(name));
            continue;
        }
        rec.Name = name;
        page.Entries.push_back(rec);
    }
    return page;
}
