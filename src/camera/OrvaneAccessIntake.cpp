#include "camera/OrvaneAccessIntake.h"

#include "camera/CameraPage.h"
#include "common/ErrorLog.h"
#include "dates/DateHelpers.h"

namespace {
// Remembered names. A name the page still lists is never forgotten, so a page with more than
// this many pictures does not bring its first ones back as new in every cycle.
constexpr int kImageListLimit = 30;
} // namespace

TImageIntake::TImageIntake(TLoader load, TTarget target, TStopping stopping)
    : FLoad(std::move(load)), FTarget(std::move(target)), FStopping(std::move(stopping)) {}

void TImageIntake::forgetOldestNotListed(const QStringList& pageNames) {
    for (qsizetype i = 0; i < FImageList.size(); ++i) {
        if (!pageNames.contains(FImageList[i])) {
            FImageList.removeAt(i);
            return;
        }
    }
}

bool TImageIntake::IsNewImage(const QString& name) const {
    return !FImageList.contains(name);
}

TIntakeResult TImageIntake::AddToImageList(const QStringList& lines, int index, quint64 tileId,
                                           const QString& imageUrl) {
    TIntakeResult result;
    try {
        const QStringList pageNames = CameraPagePictureNames(lines);
        result.Listed = static_cast<int>(pageNames.size());
        for (const QString& name : pageNames) {
            if (!IsNewImage(name))
                continue;
            if (FStopping && FStopping())
                return result;
            // Taken up from here on, whatever becomes of the picture.
            FImageList.append(name);
            PImageListRec rec = NewImageRec();
            rec->Index = index;
            rec->TileId = tileId;
            rec->DataTime = StrToDateEx(name.left(14));
            if (rec->DataTime == 0)
                continue;
            rec->Filename = name;
            rec->URL = imageUrl + name;
            if (!FLoad(*rec)) {
                result.Failed = true;
                return result;
            }
            TImageRecList* target = FTarget();
            if (!target)
                return result;
            PushImageRec(target, std::move(rec));
            ++result.Delivered;
            if (FImageList.size() > kImageListLimit)
                forgetOldestNotListed(pageNames);
        }
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TOrvaneAccess.AddToImageList"), QString::fromUtf8(e.what()));
        result.Failed = true;
    }
    return result;
}
