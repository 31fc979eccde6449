/*
 * Makes both summaries of a day in memory and only then touches the disk: first the folder, then
 * the keogram, then the sheet. A day counts as summarised only when both files exist, so a sheet
 * that fails takes the new keogram with it.
 */
#include "summary/DaySummaryFiles.h"

#include "store/DaySummaryFolder.h"
#include "summary/KeogramColumns.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

bool SaveSummaryPng(const QImage& image, const QString& path, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
        // Drops what was written so far; an earlier file at path stays as it was.
        file.cancelWriting();
        return false;
    }
    // The data goes to its final name only here, so errors of the last flush or the rename show up
    // at this call.
    if (!file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QImage KeogramForSaving(const TKeogram& keogram) {
    // The image is a copy, so the caller's keogram keeps its pixels and texts unchanged.
    QImage image = keogram.Image;
    SetKeogramColumns(image, keogram.ColumnSeconds);
    return image;
}

TDaySummaryWrite WriteDaySummaryFiles(const QString& imageFolder, const QString& camera, QDate day,
                                      const TDaySummaryCallbacks& callbacks) {
    using TStatus = TDaySummaryWrite::TStatus;
    // Status starts as Failed, so the early returns below need to set only the error.
    TDaySummaryWrite result;
    const TDaySummary summary = MakeDaySummary(imageFolder, camera, day, {}, callbacks);
    result.Pictures = summary.Pictures;
    result.Skipped = summary.Skipped;
    if (summary.Cancelled) {
        result.Status = TStatus::Cancelled;
        return result;
    }
    // Both images are needed: with just one of them nothing is written.
    if (summary.Keogram.Image.isNull() || summary.Sheet.isNull()) {
        result.Status = TStatus::NoPictures;
        return result;
    }
    const QString folder = DaySummaryCameraFolder(imageFolder, camera);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        result.FolderFailed = true;
        result.Error = QStringLiteral("cannot make the folder %1").arg(folder);
        return result;
    }
    const QString keogramPath = DaySummaryPath(imageFolder, camera, day, TDaySummaryKind::Keogram);
    if (!SaveSummaryPng(KeogramForSaving(summary.Keogram), keogramPath, result.Error))
        return result;
    const QString sheetPath = DaySummaryPath(imageFolder, camera, day, TDaySummaryKind::Sheet);
    if (!SaveSummaryPng(summary.Sheet, sheetPath, result.Error)) {
        // Half a summary would count as none and be made again: none it is.
        QFile::remove(keogramPath);
        return result;
    }
    result.Status = TStatus::Written;
    return result;
}

bool HasDaySummary(const QString& imageFolder, const QString& camera, QDate day) {
    // Looks only at whether the files exist, not at what is in them.
    return QFileInfo::exists(DaySummaryPath(imageFolder, camera, day, TDaySummaryKind::Keogram)) &&
           QFileInfo::exists(DaySummaryPath(imageFolder, camera, day, TDaySummaryKind::Sheet));
}
