#pragma once
// The camera selection dialog "火山カメラ選択": lists the agency's cameras, one a row with its
// volcano's alert level beside it, red when open in a tile (cannot be chosen), green when closed
// recently. Loads the camera catalogue when created. It can be resized; its size and place are
// kept.
#include "camera/GetVolsList.h"
#include "feed/AlertLevels.h"

#include <QDialog>
#include <functional>

class IniFile;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

struct TSelectVolHooks {
    // Fills the catalogue; false when no HTTP client could be made for it.
    std::function<bool(TGetVolsList&)> Load;
    // Tells the user that the catalogue could not be loaded.
    std::function<void(QWidget* parent)> NoClientBox;
    // The catalogue is loaded elsewhere, off the interface thread: the dialog lists it when
    // CatalogueLoaded() says it is there, instead of loading it when created.
    bool LoadLater = false;
};

class TSelectVolForm : public QDialog {
    Q_OBJECT

public:
    // FormCreate: reads the size and place from section "CamSelectForm" of ini, then loads the
    // catalogue at once and lists it, unless it is loaded later. ini and volsList belong to the
    // caller and must outlive the dialog: the catalogue is also read by parts that stop after the
    // windows are gone.
    TSelectVolForm(IniFile& ini, TGetVolsList& volsList, TSelectVolHooks hooks = {},
                   QWidget* parent = nullptr);
    // FormDestroy: writes the size and place.
    ~TSelectVolForm() override;

    // The catalogue loaded later is there (clientMade: an HTTP client could be made for it):
    // the dialog lists it, or tells that it could not be loaded.
    void CatalogueLoaded(bool clientMade);
    // Marks the camera as open in a tile.
    void AddVol(const QString& text);
    // Marks the camera as recently used.
    void DelVol(const QString& text);
    // Each camera shows its volcano's current alert level beside its name.
    void SetAlertLevels(const TAlertLevels& levels);
    // The selected camera's name and catalogue number; false without a selected camera.
    bool GetSelectedOrvane(QString& orvaneName, int& orvaneIndex) const;

    TGetVolsList& VolsList() { return FVolsList; }
    void SavePosition();

    // Two columns: the camera's name and its volcano's alert level.
    QTreeWidget* ListView1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void SetVolItems();
    void SetRecentItems();
    void SetMark(const QString& text, int mark);
    void ListView1SelectItem();
    static TVolsListRec* EntryOf(const QTreeWidgetItem* item);
    void DrawItem(QTreeWidgetItem* item);

    IniFile& FIni;
    TGetVolsList& FVolsList;
    std::function<void(QWidget* parent)> FNoClientBox;
    TAlertLevels FAlertLevels;
};
