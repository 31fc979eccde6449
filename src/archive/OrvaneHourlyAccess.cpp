#include "archive/OrvaneHourlyAccess.h"

#include "archive/HourPicturePick.h"
#include "archive/InterfaceThreadCall.h"
#include "camera/GetVolsList.h"
#include "common/AppGlobals.h"
#include "common/ErrorLog.h"
#include "dates/AgencyTime.h"
#include "http/Http.h"
#include "http/HttpStop.h"
#include "language/InterfaceLanguage.h"
#include "settings/HttpSettings.h"
#include "settings/Settings.h"
#include "store/HourPictureSave.h"

#include <algorithm>

namespace {
const QString kAccessNowName = QStringLiteral("TOrvaneHourlyAccess.AccessNow");
const QString kLoadJpgName = QStringLiteral("TOrvaneHourlyAccess.LoadJpg");
// The fetch thread's name for the page step; both threads read the same page.
const QString kPickName = QStringLiteral("TOrvaneAccess.AddToImageList");
} // namespace

TOrvaneHourlyAccess::TOrvaneHourlyAccess(const TGetVolsList& volsList, THourlyTiming timing,
                                         QObject* parent)
    : QObject(parent), FVolsList(volsList), FTiming(std::move(timing)) {}

TOrvaneHourlyAccess::~TOrvaneHourlyAccess() {
    Terminate();
    if (FThread.joinable())
        FThread.join();
}

void TOrvaneHourlyAccess::Start() {
    if (!FThread.joinable())
        FThread = std::thread([this] { Execute(); });
}

void TOrvaneHourlyAccess::Terminate() {
    FStop.Request();
}

bool TOrvaneHourlyAccess::Stopping() const {
    return FStop.Requested() || AppClosing;
}

TDateTime TOrvaneHourlyAccess::LocalNow() const {
    return QDateTimeToDateTime(FTiming.Clock().toLocalTime());
}

template <typename T, typename TCall>
std::optional<T> TOrvaneHourlyAccess::OnInterfaceThread(TCall call) {
    return CallOnThreadOf<T>(this, FStop, std::move(call));
}

void TOrvaneHourlyAccess::Execute() {
    // A stop also ends a request in flight, so that closing never waits for the time-outs.
    const THttpStopScope httpStop([this] { return Stopping(); });
    CreateHttp(IdHTTP);
    SetNextTime();
    while (!Stopping()) {
        if (LocalNow() > FNextTime) {
            try {
                AccessNow();
            } catch (const std::exception& e) {
                // The next pass still comes at its time.
                if (!Stopping())
                    WriteErrorLog(kAccessNowName, QString::fromUtf8(e.what()));
            }
            if (Stopping())
                break;
            SetNextTime();
        }
        const auto due = std::chrono::milliseconds(
            static_cast<qint64>((FNextTime - LocalNow()) * kMsPerDay) + 1);
        FStop.Sleep(std::clamp(due, std::chrono::milliseconds(1), FTiming.MaxWait));
    }
    IdHTTP.reset();
}

void TOrvaneHourlyAccess::SetNextTime() {
    const TDateTime now = LocalNow();
    if (FMinute < 0) {
        const TFirstPass first = FirstPassTime(now, FTiming.RandomOffset());
        FMinute = first.Minute;
        FNextTime = first.Time;
    } else {
        FNextTime = LaterPassTime(now, FMinute);
    }
    const QString text = FormatDateTime(InterfaceSecondFormat(), FNextTime);
    OnInterfaceThread<bool>([this, text] {
        Q_EMIT NextTimeChanged(text);
        return true;
    });
}

void TOrvaneHourlyAccess::AccessNow() {
    const std::optional<int> count = OnInterfaceThread<int>([this] { return FVolsList.Count(); });
    if (!count || *count == 0)
        return;
    // The hour whose picture is kept is the agency's: its pictures are named in Japan time.
    FImageTime = HourStart(ToAgencyTime(FTiming.Clock()));
    for (int i = 0; i < *count && !Stopping(); ++i) {
        // Copied on the interface thread, the catalogue's only thread.
        const std::optional<TVolsListRec> entry = OnInterfaceThread<TVolsListRec>([this, i] {
            const TVolsListRec* rec = FVolsList.GetItem(i);
            return rec ? *rec : TVolsListRec{};
        });
        if (!entry)
            return;
        // A nameless entry is no camera; the catalogue keeps none.
        if (!entry->Name.isEmpty())
            AccessCamera(entry->Name, entry->SNO);
    }
    if (IdHTTP && IdHTTP->Connected())
        IdHTTP->Disconnect();
}

void TOrvaneHourlyAccess::AccessCamera(const QString& volName, int sno) {
    try {
        QByteArray page;
        const QString op = QStringLiteral("OP=") + QString::number(sno);
        // A socket error or an error status moves on to the next camera without a log line.
        if (!HttpRecovering(IdHTTP, [&](THttpClient& http) {
                http.Post(Settings().HomeURL.get(), {op}, page);
            }))
            return;
        if (page.isEmpty())
            return;
        const QStringList lines = ReplyToLines(page);
        if (!lines.isEmpty())
            PickHourImage(volName, lines);
    } catch (const std::exception& e) {
        // A time-out or the like costs this camera its picture, not the archive its run.
        if (!Stopping())
            WriteErrorLog(kAccessNowName, QString::fromUtf8(e.what()));
    }
}

void TOrvaneHourlyAccess::PickHourImage(const QString& volName, const QStringList& lines) {
    try {
        const std::optional<THourPicture> picture =
            PickHourPicture(lines, FImageTime, AddSeconds(ToAgencyTime(FTiming.Clock()), 3600));
        if (picture)
            LoadJpg(picture->Name, volName, picture->Time);
    } catch (const std::exception& e) {
        WriteErrorLog(kPickName, QString::fromUtf8(e.what()));
    }
}

bool TOrvaneHourlyAccess::LoadJpg(const QString& name, const QString& volName, TDateTime time) {
    try {
        QByteArray bytes;
        if (!HttpGet(IdHTTP, Settings().ImageURL.get() + name, bytes))
            return false;
        return SaveHourPicture(bytes, {Settings().ImageFolder.get(), volName, name, time});
    } catch (const std::exception& e) {
        if (!Stopping())
            WriteErrorLog(kLoadJpgName, QString::fromUtf8(e.what()));
        return false;
    }
}
