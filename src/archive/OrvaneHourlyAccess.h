#pragma once
// The hourly image archiver: one background thread that, once an hour at a minute chosen when it
// starts, asks for the page of every catalogued camera and saves the earliest picture of the
// current hour into the camera's day folder, whether or not the camera is open in a tile.
#include "archive/HourlySchedule.h"
#include "common/DateTime.h"
#include "common/StopSignal.h"
#include "http/HttpClient.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <thread>

class TGetVolsList;

class TOrvaneHourlyAccess : public QObject {
    Q_OBJECT

public:
    // Made on the interface thread, which serves the thread's reads of volsList and emits
    // NextTimeChanged. volsList must outlive the archiver.
    explicit TOrvaneHourlyAccess(const TGetVolsList& volsList, THourlyTiming timing = {},
                                 QObject* parent = nullptr);
    // Requests the end and waits for it: at once while waiting, after the current camera during
    // a pass; a request in flight is cut short. Needs no event loop.
    ~TOrvaneHourlyAccess() override;

    void Start();
    // Asks the thread to end without waiting for it.
    void Terminate();

Q_SIGNALS:
    // The time of the next pass, as "yyyy/MM/dd hh:mm:ss"; on the interface thread.
    void NextTimeChanged(const QString& text);

private:
    void Execute();
    void SetNextTime();
    void AccessNow();
    // One camera of a pass: its page, then its picture of the hour.
    void AccessCamera(const QString& volName, int sno);
    void PickHourImage(const QString& volName, const QStringList& lines);
    bool LoadJpg(const QString& name, const QString& volName, TDateTime time);
    bool Stopping() const;
    // Now on this machine's clock, for the schedule.
    TDateTime LocalNow() const;
    template <typename T, typename TCall> std::optional<T> OnInterfaceThread(TCall call);

    const TGetVolsList& FVolsList;
    const THourlyTiming FTiming;

    // Only the thread touches these.
    std::unique_ptr<THttpClient> IdHTTP;
    int FMinute = -1;
    TDateTime FNextTime = 0;
    TDateTime FImageTime = 0;

    TStopSignal FStop;
    std::thread FThread;
};
