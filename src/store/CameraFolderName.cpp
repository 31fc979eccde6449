/*
 * Tells whether a name can be a camera's folder by testing the file name rules first, then the
 * program's own two folders; the first rule broken gives the answer.
 */
#include "store/CameraFolderName.h"

#include "store/DaySummaryFolder.h"
#include "store/EruptionFolder.h"
#include "store/SafeFileName.h"

QString CameraFolderNameProblem(const QString& name) {
    if (const QString reason = UnsafeFileNameReason(name); !reason.isEmpty())
        return reason;
    if (name == EruptionFolderName())
        return QStringLiteral("%1 is the folder of the eruption bulletins").arg(name);
    if (name == DaySummaryFolderName())
        return QStringLiteral("%1 is the folder of the day summaries").arg(name);
    return {};
}
