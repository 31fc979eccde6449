#include "app/FeedLink.h"

#include "alarm/SoundPlayer.h"
#include "gui/bulletin/FunkaSokuhoForm.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/strip/SelectVolForm.h"
#include "settings/Settings.h"

#include <QTabWidget>

TFeedLink::TFeedLink(TOrvaneraForm& mainForm, TSelectVolForm* selectVolForm,
                     TFunkaSokuhoForm& sokuhoForm, TSoundPlayer& player)
    : FMainForm(mainForm), FSelectVolForm(selectVolForm), FSokuhoForm(sokuhoForm), FPlayer(player) {
    FArrivals = QObject::connect(&mainForm, &TOrvaneraForm::PictureArrived, &mainForm,
                                 [this](const QString& volName, const TImageListRec& rec) {
                                     FPictures.Arrived(volName, rec);
                                 });
}

TFeedLink::~TFeedLink() {
    QObject::disconnect(FArrivals);
}

void TFeedLink::AddLine(const TFeedLine& line, bool replace) {
    FSokuhoForm.AddFeedLine(line, replace);
}

void TFeedLink::MarkWithdrawn(const QString& key, bool newestOnly) {
    FSokuhoForm.MarkFeedWithdrawn(key, newestOnly);
}

void TFeedLink::Announce(const QString& title, const QString& notice) {
    if (Settings().SoundEnabled)
        FPlayer.PlayFile(Settings().SoundFile);
    FMainForm.ShowTrayMessage(title, notice);
    // The list, where the new line stands at the top.
    FSokuhoForm.PageControl1->setCurrentIndex(0);
    FSokuhoForm.show();
}

void TFeedLink::LevelsChanged(const TAlertLevels& levels) {
    FMainForm.SetAlertLevels(levels);
    if (FSelectVolForm)
        FSelectVolForm->SetAlertLevels(levels);
}

void TFeedLink::Eruption(const QString& volcano, const QDateTime& eruptionTime) {
    // The large window is left as it is: the camera opens in the strip only.
    FMainForm.OpenVolcanoCamera(volcano);
    FPictures.Start(volcano, eruptionTime, FMainForm.VolcanoCameras(volcano));
}
