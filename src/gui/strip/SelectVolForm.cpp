#include "gui/strip/SelectVolForm.h"

#include "camera/VolMarks.h"
#include "common/ErrorLog.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <exception>

namespace {
const QString kSelectVolSection = QStringLiteral("CamSelectForm");
constexpr int kEntryRole = Qt::UserRole;

bool LoadCatalogue(TGetVolsList& list) {
    return list.AccessNow();
}

void ShowNoClientBox(QWidget* parent) {
    QMessageBox::warning(parent, QString(), QStringLiteral("!!!"));
}
} // namespace

TSelectVolForm::TSelectVolForm(IniFile& ini, TGetVolsList& volsList, TSelectVolHooks hooks,
                               QWidget* parent)
    : QDialog(parent), FIni(ini), FVolsList(volsList) {
    setWindowTitle(tr("火山カメラ選択"));
    setFixedSize(405, 163);
    QFont dialogFont(QStringLiteral("Tahoma"));
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    move(ini.ReadInteger(kSelectVolSection, QStringLiteral("Left"), 100),
         ini.ReadInteger(kSelectVolSection, QStringLiteral("Top"), 100));

    // Names only, in columns flowing top to bottom.
    ListView1 = new QListWidget(this);
    ListView1->setGeometry(0, 0, 305, height());
    ListView1->setViewMode(QListView::ListMode);
    ListView1->setFlow(QListView::TopToBottom);
    ListView1->setWrapping(true);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ListView1, &QListWidget::itemSelectionChanged, this,
            &TSelectVolForm::ListView1SelectItem);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(320, 16, 75, 25);
    Button1->setEnabled(false);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Button2 = new QPushButton(tr("キャンセル"), this);
    Button2->setGeometry(320, 56, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Label1 = new QLabel(this);
    Label1->move(320, 112);

    FNoClientBox = hooks.NoClientBox ? hooks.NoClientBox : ShowNoClientBox;
    Label1->setText(QString::number(FVolsList.Count()));
    Label1->adjustSize();
    if (!hooks.LoadLater)
        CatalogueLoaded((hooks.Load ? hooks.Load : LoadCatalogue)(FVolsList));
}

void TSelectVolForm::CatalogueLoaded(bool clientMade) {
    if (!clientMade)
        FNoClientBox(this);
    Label1->setText(QString::number(FVolsList.Count()));
    Label1->adjustSize();
    SetVolItems();
}

TSelectVolForm::~TSelectVolForm() {
    ListView1->clear();
    SavePosition();
}

// The selection outlives a showing, and the camera chosen last time has been opened since: OK is
// weighed again, so that a camera open in a tile cannot be chosen twice.
void TSelectVolForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ListView1SelectItem();
}

void TSelectVolForm::SavePosition() {
    FIni.WriteInteger(kSelectVolSection, QStringLiteral("Left"), pos().x());
    FIni.WriteInteger(kSelectVolSection, QStringLiteral("Top"), pos().y());
}

void TSelectVolForm::SetVolItems() {
    ListView1->clear();
    if (FVolsList.Count() == 0)
        return;
    ListView1->setUpdatesEnabled(false);
    for (int i = 0; i < FVolsList.Count(); ++i) {
        TVolsListRec* entry = FVolsList.GetItem(i);
        auto* item = new QListWidgetItem(entry->Name, ListView1);
        item->setData(kEntryRole, QVariant::fromValue(static_cast<void*>(entry)));
        DrawItem(item);
    }
    ListView1->setUpdatesEnabled(true);
    SetRecentItems();
    // The levels may have come before the catalogue.
    SetAlertLevels(FAlertLevels);
}

void TSelectVolForm::SetRecentItems() {
    if (ListView1->count() == 0)
        return;
    try {
        for (const QString& name : Settings().RecentVolsList)
            SetMark(name, VolMarkRecent);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TSelectVolForm.SetRecentItems"),
                      QString::fromLocal8Bit(e.what()));
    }
}

void TSelectVolForm::AddVol(const QString& text) {
    SetMark(text, VolMarkOpen);
}

void TSelectVolForm::DelVol(const QString& text) {
    SetMark(text, VolMarkRecent);
}

void TSelectVolForm::SetMark(const QString& text, int mark) {
    for (int i = 0; i < ListView1->count(); ++i) {
        QListWidgetItem* item = ListView1->item(i);
        TVolsListRec* entry = EntryOf(item);
        // The caption may carry the volcano's alert level after the name.
        if (entry && entry->Name == text) {
            entry->Level = mark;
            DrawItem(item);
            return;
        }
    }
}

void TSelectVolForm::SetAlertLevels(const TAlertLevels& levels) {
    FAlertLevels = levels;
    for (int i = 0; i < ListView1->count(); ++i) {
        QListWidgetItem* item = ListView1->item(i);
        const TVolsListRec* entry = EntryOf(item);
        if (!entry)
            continue;
        const TAlertLevel* level = AlertLevelOfCamera(levels, entry->Name);
        item->setText(level ? tr("%1　%2").arg(entry->Name, level->Text) : entry->Name);
    }
}

TVolsListRec* TSelectVolForm::EntryOf(const QListWidgetItem* item) {
    return item ? static_cast<TVolsListRec*>(item->data(kEntryRole).value<void*>()) : nullptr;
}

void TSelectVolForm::DrawItem(QListWidgetItem* item) {
    const TVolsListRec* entry = EntryOf(item);
    const QColor windowText = ListView1->palette().color(QPalette::Text);
    item->setForeground(VolMarkColor(entry ? entry->Level : VolMarkNone, windowText));
}

void TSelectVolForm::ListView1SelectItem() {
    const QList<QListWidgetItem*> selected = ListView1->selectedItems();
    const TVolsListRec* entry = selected.isEmpty() ? nullptr : EntryOf(selected.first());
    Button1->setEnabled(entry && VolMarkSelectable(entry->Level));
}

bool TSelectVolForm::GetSelectedOrvane(QString& orvaneName, int& orvaneIndex) const {
    const QList<QListWidgetItem*> selected = ListView1->selectedItems();
    const TVolsListRec* entry = selected.isEmpty() ? nullptr : EntryOf(selected.first());
    if (!entry)
        return false;
    orvaneName = entry->Name;
    orvaneIndex = entry->SNO;
    return true;
}
