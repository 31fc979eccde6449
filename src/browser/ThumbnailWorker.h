#pragma once
// Makes the thumbnails of one listing on a thread of its own, in the listing's order, so that
// the browser's window never waits for a decode. A new listing drops the work still queued.
#include "browser/Thumbnail.h"

#include <QObject>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TThumbnailWorker : public QObject {
    Q_OBJECT

public:
    using TMaker = std::function<TThumbnailResult(const QString& path)>;

    // maker runs on the worker thread; tests pass one they can hold back.
    explicit TThumbnailWorker(TMaker maker = GetThumbnail, QObject* parent = nullptr);
    // Drops the queued work and waits for the thumbnail being made.
    ~TThumbnailWorker() override;

    // Drops the work of the previous listing and queues the paths; returns the listing's number,
    // which ThumbnailReady carries.
    quint64 Start(const QStringList& paths);
    // Drops the queued work; a result already on its way still arrives, with its old number.
    void Cancel();

Q_SIGNALS:
    // On the thread the worker belongs to: the thumbnail of paths[index] of a listing.
    void ThumbnailReady(quint64 listing, int index, const TThumbnailResult& result);

private:
    void Run(const std::stop_token& stop);

    TMaker FMaker;
    std::mutex FMutex;
    std::condition_variable_any FWake;
    QStringList FPaths;
    int FNext = 0;
    quint64 FListing = 0;
    // Last: it stops before the members it reads are gone.
    std::jthread FThread;
};
