#include "camera/OrvaneAccessIntake.h"

#include "camera/CameraPage.h"
#include "common/DateHelpers.h"
#include "common/ErrorLog.h"

namespace {
// Remembered names; a page listing more brings its first ones back as new.
constexpr int kImageListLimit = 30;
} // namespace

TImageIntake::TImageIntake(TLoader load, TTarget target)
    : FLoad(std::move(load)), FTarget(std::move(target)) {}

bool TImageIntake::IsNewImage(const QString& name) const {
    return !FImageList.contains(name);
}

void TImageIntake::AddToImageList(const QStringList& lines, int index, quint64 tileId,
                                  const QString& imageUrl) {
    try {
        for (const QString& name : CameraPagePictureNames(lines)) {
            if (!IsNewImage(name))
                continue;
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
            if (!FLoad(*rec))
                return;
            TImageRecList* target = FTarget();
            if (!target)
                return;
            PushImageRec(target, std::move(rec));
            if (FImageList.size() > kImageListLimit)
                FImageList.removeFirst();
        }
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TOrvaneAccess.AddToImageList"), QString::fromUtf8(e.what()));
    }
}
