#pragma once
// What the settings dialog shows of the image folder: its size, its picture count and the free
// space, worked out on a thread of its own so that the dialog stays responsive.
#include <QObject>
#include <QString>
#include <optional>
#include <thread>

// Each file counted once, whatever hard links it has.
struct TImageFolderSummary {
    qint64 Bytes = 0;
    int Pictures = 0;
    std::optional<qint64> FreeBytes;
    // Of those, the eruption folder's.
    qint64 EruptionBytes = 0;
    int EruptionPictures = 0;
};

// Up to four lines: "画像フォルダ: 12.3 MB", "画像 4,567 枚", "うち噴火: 120 枚（3.0 MB）" (only
// when the eruption folder holds pictures), "空き: 7,890 MB" (only when the free space is known).
QString ImageFolderSummaryText(const TImageFolderSummary& summary);

class TImageFolderSummaryWorker : public QObject {
    Q_OBJECT

public:
    explicit TImageFolderSummaryWorker(QObject* parent = nullptr);
    // Stops a count in progress and waits for it; its result is dropped.
    ~TImageFolderSummaryWorker() override;

    // Counts folder anew; a count still running is stopped and its result dropped.
    void Start(const QString& folder);

Q_SIGNALS:
    // On the worker object's thread.
    void Ready(const TImageFolderSummary& summary);

private:
    quint64 FCount = 0;
    // Last: it stops before the members it reads are gone.
    std::jthread FThread;
};
