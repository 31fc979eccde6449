#pragma once
// The fetch thread's memory of the pictures it has taken up, and the walk over a camera page
// that downloads the new ones and hands them over in page order.
#include "camera/CycleOutcome.h"
#include "common/FetchedImages.h"

#include <QString>
#include <QStringList>
#include <functional>

class TImageIntake {
public:
    // load fills a record whose Filename, URL and DataTime are set; false drops the record and
    // ends the page. target gives the list records go to; null drops the record and ends the page.
    // stopping, when given, ends the page before the next picture once it holds; that picture and
    // those after it are not taken up.
    using TLoader = std::function<bool(TImageListRec&)>;
    using TTarget = std::function<TImageRecList*()>;
    using TStopping = std::function<bool()>;

    TImageIntake(TLoader load, TTarget target, TStopping stopping = {});

    // Takes up every new ".jpg" picture line of the page in order, stopping at the first picture
    // that fails. Records carry index and tileId; URL is imageUrl followed by the file name.
    // Never throws: a failure is logged as "TOrvaneAccess.AddToImageList" and ends the page.
    TIntakeResult AddToImageList(const QStringList& lines, int index, quint64 tileId,
                                 const QString& imageUrl);
    bool IsNewImage(const QString& name) const;
    // Names taken up, oldest first.
    const QStringList& ImageList() const { return FImageList; }

private:
    void forgetOldestNotListed(const QStringList& pageNames);

    TLoader FLoad;
    TTarget FTarget;
    TStopping FStopping;
    QStringList FImageList;
};
