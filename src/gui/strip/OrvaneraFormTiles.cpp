// Opening the camera tiles of the main window: through the selection dialog, by name when the
// last run's tiles reopen one by one at start, and the recent list of closed cameras.
#include "common/ActivityLog.h"
#include "common/AppGlobals.h"
#include "gui/strip/OrvaneFrame.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/strip/SelectVolForm.h"
#include "gui/widgets/Guarded.h"
#include "settings/RecentVols.h"
#include "settings/Settings.h"

// Has to run before a camera is opened: AddOrvane returns at once without the dialog, AddOrvane2
// then finds no number, and OpenFrame hands the large view and the factory to each new tile.
void TOrvaneraForm::SetTileParts(TSelectVolForm* selectVolForm, TLargeView* largeView,
                                 TTileFetcherFactory makeFetcher) {
    FSelectVolForm = selectVolForm;
    FLargeView.SetTarget(largeView);
    FMakeFetcher = FRetiredFetchers.Retiring(std::move(makeFetcher));
}

void TOrvaneraForm::SetAccessInterval(int seconds) {
    // Kept as well as passed on: the loop reaches only the tiles open now, and OpenFrame gives the
    // same period to those opened later.
    FFetchPeriod = std::chrono::seconds(seconds);
    for (const auto& frame : FFrames)
        frame->SetFetchPeriod(FFetchPeriod);
}

void TOrvaneraForm::AddOrvane() {
    if (!FSelectVolForm)
        return;
    Guarded("TOrvaneraForm.AddOrvane", [&] {
        KeepAbove(*FSelectVolForm);
        const int result = FSelectVolForm->exec();
        // The program may have started closing while the dialog was open.
        if (result != QDialog::Accepted || AppClosing)
            return;
        QString name;
        int number = -1;
        if (FSelectVolForm->GetSelectedOrvane(name, number))
            OpenFrame(name, number);
    });
}

// Without the dialog, or when the lookup gives a negative number, the name is only logged and no
// tile opens.
void TOrvaneraForm::AddOrvane2(const QString& text) {
    Guarded("TOrvaneraForm.AddOrvane2", [&] {
        const int number = FSelectVolForm ? FSelectVolForm->VolsList().GetVolNo(text) : -1;
        AddLog(text + QLatin1Char(':') + QString::number(number));
        if (number >= 0)
            OpenFrame(text, number);
    });
}

void TOrvaneraForm::OpenFrame(const QString& volName, int volNo) {
    const TTileDeps deps{&FLargeView, FMakeFetcher};
    TTileInterface* tile = AddFrame([&](int index, const TRect& rect, const TTileContext& context) {
        return std::make_unique<TOrvaneFrame>(index, rect, volNo, volName, context, deps);
    });
    if (tile) {
        tile->SetFetchPeriod(FFetchPeriod);
        ShowAlertLevel(*tile);
    }
    if (FSelectVolForm)
        FSelectVolForm->AddVol(volName);
    AddLog(QStringLiteral("New: ") + QString::number(volNo) + QLatin1Char(':') + volName);
}

void TOrvaneraForm::AddRecentVols(const QString& text) {
    // The leading :: is needed: inside the class the plain name finds this method, which hides the
    // free function.
    Guarded("TOrvaneraForm.AddRecentVols",
            [&] { ::AddRecentVols(Settings().RecentVolsList, text); });
}

void TOrvaneraForm::CatalogueLoading() {
    FCatalogueReady = false;
    Redraw();
}

void TOrvaneraForm::CatalogueLoaded() {
    FCatalogueReady = true;
    Redraw();
    // The flag is cleared first, and FCatalogueReady is already true, so the call below opens a
    // name instead of waiting again.
    if (FReopenWaiting && !AppClosing) {
        FReopenWaiting = false;
        StartTimerTimer();
    }
}

// Opens one name per firing and starts the timer again while names are left. With three names it
// fires three times; the third empties the list and the timer stays stopped.
void TOrvaneraForm::StartTimerTimer() {
    StartTimer.stop();
    // The names are looked up in the catalogue: they wait for it.
    if (!FCatalogueReady) {
        FReopenWaiting = true;
        return;
    }
    Guarded("TOrvaneraForm.StartTimerTimer", [&] {
        if (FIniFrameList.isEmpty())
            return;
        // Taken off the list before it is opened, so a name that cannot be opened is not tried
        // again and the list gets shorter each time.
        const QString name = FIniFrameList.takeFirst();
        AddOrvane2(name);
    });
    if (!FIniFrameList.isEmpty() && !AppClosing)
        StartTimer.start();
}

std::vector<TTileSummary> TOrvaneraForm::TileSummaries() const {
    std::vector<TTileSummary> summaries;
    summaries.reserve(FFrames.size());
    for (const auto& frame : FFrames)
        summaries.push_back(frame->Summary());
    return summaries;
}
