/*
 * Words the image folder's totals for display and gathers them on a background thread. Start and
 * the destructor each stop and join the previous thread first, so a worker has at most one count
 * running. The result travels back as a queued call to the worker object's thread, where Ready is
 * emitted.
 */
#include "retention/ImageFolderSummary.h"

#include "deletion/DeletePlan.h"
#include "store/FreeSpace.h"
#include "store/ImageFolderScan.h"

#include <QCoreApplication>
#include <QLocale>

QString ImageFolderSummaryText(const TImageFolderSummary& summary) {
    // Fixed to English so that 4567 reads "4,567" whatever the system locale.
    const QLocale numbers(QLocale::English);
    QString text =
        QCoreApplication::translate("TImageFolderSummary", "画像フォルダ: %1 MB\n画像 %2 枚")
            .arg(MegabytesText(summary.Bytes), numbers.toString(summary.Pictures));
    if (summary.EruptionPictures > 0)
        text += QLatin1Char('\n') +
                QCoreApplication::translate("TImageFolderSummary", "うち噴火: %1 枚（%2 MB）")
                    .arg(numbers.toString(summary.EruptionPictures),
                         MegabytesText(summary.EruptionBytes));
    // Tests whether the amount is known, not whether it is above zero: a full disk still gets its
    // line.
    if (summary.FreeBytes)
        text += QCoreApplication::translate("TImageFolderSummary", "\n空き: %1 MB")
                    .arg(numbers.toString(*summary.FreeBytes / kBytesPerMB));
    return text;
}

TImageFolderSummaryWorker::TImageFolderSummaryWorker(QObject* parent) : QObject(parent) {}

TImageFolderSummaryWorker::~TImageFolderSummaryWorker() {
    FThread.request_stop();
    if (FThread.joinable())
        FThread.join();
}

void TImageFolderSummaryWorker::Start(const QString& folder) {
    FThread.request_stop();
    if (FThread.joinable())
        FThread.join();
    // Joining cannot recall a result already queued. If count 1 is waiting when Start makes FCount
    // 2, the comparison on delivery fails and the old result is dropped.
    const quint64 count = ++FCount;
    FThread = std::jthread([this, folder, count](const std::stop_token& stop) {
        const TImageFolderScan scan = CountImageFolder(folder, stop);
        if (stop.stop_requested())
            return;
        const TImageFolderSummary summary{scan.TotalBytes, scan.TotalPictures, FreeBytesOf(folder),
                                          scan.EruptionBytes, scan.EruptionPictures};
        QMetaObject::invokeMethod(
            this,
            [this, count, summary] {
                if (count == FCount)
                    Q_EMIT Ready(summary);
            },
            Qt::QueuedConnection);
    });
}
