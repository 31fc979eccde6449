/*
 * Shows the camera catalogue as a list from which one camera can be picked, and keeps each
 * camera's mark. The records belong to the caller's catalogue; a row holds a pointer to its record
 * and marks are written into the record, so drawing and the OK button read the same state.
 * CatalogueLoaded fills the rows, called by the constructor or later from outside. Alert levels
 * arrive separately through SetAlertLevels and are kept, so either may come first. After the
 * dialog closes, GetSelectedOrvane reads the pick from the selection that is still there.
 */
#include "gui/strip/SelectVolForm.h"

#include "camera/VolMarks.h"
#include "common/ErrorLog.h"
#include "gui/widgets/PlainHeaderView.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

namespace {
const QString kSelectVolSection = QStringLiteral("CamSelectForm");
// The item data under this role, on the name column, is the pointer to the row's catalogue record;
// EntryOf reads it back.
constexpr int kEntryRole = Qt::UserRole;
constexpr int kNameColumn = 0;
constexpr int kLevelColumn = 1;
// Wide enough for the longest camera name beside the longest level.
constexpr int kSelectVolWidth = 480;
constexpr int kSelectVolHeight = 320;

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
    QFont dialogFont(QStringLiteral("Tahoma"));
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    ListView1 = new QTreeWidget(this);
    ListView1->setHeader(new TPlainHeaderView(ListView1));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({tr("火山カメラ"), tr("噴火警戒レベル")});
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setStretchLastSection(true);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this,
            &TSelectVolForm::ListView1SelectItem);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    // Nothing is selected yet; ListView1SelectItem enables it once a row that may be chosen is
    // selected.
    Button1->setEnabled(false);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Button2 = new QPushButton(tr("キャンセル"), this);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Label1 = new QLabel(this);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    buttons->addWidget(Label1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);

    resize(ini.ReadInteger(kSelectVolSection, QStringLiteral("Width"), kSelectVolWidth),
           ini.ReadInteger(kSelectVolSection, QStringLiteral("Height"), kSelectVolHeight));
    move(ini.ReadInteger(kSelectVolSection, QStringLiteral("Left"), 100),
         ini.ReadInteger(kSelectVolSection, QStringLiteral("Top"), 100));

    // Set before the load below, because CatalogueLoaded calls it when the load returns false.
    FNoClientBox = hooks.NoClientBox ? hooks.NoClientBox : ShowNoClientBox;
    Label1->setText(QString::number(FVolsList.Count()));
    if (!hooks.LoadLater)
        CatalogueLoaded((hooks.Load ? hooks.Load : LoadCatalogue)(FVolsList));
}

// A false clientMade only adds the message: the count and the rows are still refreshed from what
// the catalogue holds.
void TSelectVolForm::CatalogueLoaded(bool clientMade) {
    if (!clientMade)
        FNoClientBox(this);
    Label1->setText(QString::number(FVolsList.Count()));
    SetVolItems();
}

TSelectVolForm::~TSelectVolForm() {
    // Clearing can change the selection and so call ListView1SelectItem, which uses Button1; here
    // the whole dialog still exists.
    ListView1->clear();
    SavePosition();
}

// The selection outlives a showing, and the camera chosen last time has been opened since: OK is
// weighed again, so that a camera open in a tile cannot be chosen twice.
void TSelectVolForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ListView1SelectItem();
}

// pos() and move() count the window frame, width() and resize() do not, so the values written here
// give the same place and size when the constructor reads them.
void TSelectVolForm::SavePosition() {
    FIni.WriteInteger(kSelectVolSection, QStringLiteral("Left"), pos().x());
    FIni.WriteInteger(kSelectVolSection, QStringLiteral("Top"), pos().y());
    FIni.WriteInteger(kSelectVolSection, QStringLiteral("Width"), width());
    FIni.WriteInteger(kSelectVolSection, QStringLiteral("Height"), height());
}

// The rows are cleared before the empty check, so an empty catalogue leaves no old rows. Each new
// row keeps the address of its record, which therefore has to stay in place as long as the row
// does.
void TSelectVolForm::SetVolItems() {
    ListView1->clear();
    if (FVolsList.Count() == 0)
        return;
    // Keeps the list from repainting for each row added.
    ListView1->setUpdatesEnabled(false);
    for (int i = 0; i < FVolsList.Count(); ++i) {
        TVolsListRec* entry = FVolsList.GetItem(i);
        auto* item = new QTreeWidgetItem(ListView1, {entry->Name});
        item->setData(kNameColumn, kEntryRole, QVariant::fromValue(static_cast<void*>(entry)));
        DrawItem(item);
    }
    // The names take what they need; the levels the rest.
    ListView1->resizeColumnToContents(kNameColumn);
    ListView1->setUpdatesEnabled(true);
    SetRecentItems();
    // The levels may have come before the catalogue.
    SetAlertLevels(FAlertLevels);
}

void TSelectVolForm::SetRecentItems() {
    if (ListView1->topLevelItemCount() == 0)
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

// Writes the mark into the record's Level, which here holds the mark and not the volcano's alert
// level. Only the first row with exactly this name changes, and an unlisted name does nothing. The
// OK button is not weighed again here; showEvent does that.
void TSelectVolForm::SetMark(const QString& text, int mark) {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        TVolsListRec* entry = EntryOf(item);
        if (entry && entry->Name == text) {
            entry->Level = mark;
            DrawItem(item);
            return;
        }
    }
}

void TSelectVolForm::SetAlertLevels(const TAlertLevels& levels) {
    FAlertLevels = levels;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        const TVolsListRec* entry = EntryOf(item);
        if (!entry)
            continue;
        const TAlertLevel* level = AlertLevelOfCamera(levels, entry->Name);
        // A camera without a level gets an empty text, so a level shown earlier does not linger.
        item->setText(kLevelColumn, level ? level->Text : QString());
    }
}

TVolsListRec* TSelectVolForm::EntryOf(const QTreeWidgetItem* item) {
    // The value was stored as void*, so it has to be read as void* before the cast; another type
    // would give a null pointer.
    return item ? static_cast<TVolsListRec*>(item->data(kNameColumn, kEntryRole).value<void*>())
                : nullptr;
}

void TSelectVolForm::DrawItem(QTreeWidgetItem* item) {
    const TVolsListRec* entry = EntryOf(item);
    const QColor windowText = ListView1->palette().color(QPalette::Text);
    const QColor colour = VolMarkColor(entry ? entry->Level : VolMarkNone, windowText);
    for (const int column : {kNameColumn, kLevelColumn})
        item->setForeground(column, colour);
}

void TSelectVolForm::ListView1SelectItem() {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    const TVolsListRec* entry = selected.isEmpty() ? nullptr : EntryOf(selected.first());
    Button1->setEnabled(entry && VolMarkSelectable(entry->Level));
}

// On false both outputs keep the caller's values. It does not check the mark: that is done by the
// OK button's state.
bool TSelectVolForm::GetSelectedOrvane(QString& orvaneName, int& orvaneIndex) const {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    const TVolsListRec* entry = selected.isEmpty() ? nullptr : EntryOf(selected.first());
    if (!entry)
        return false;
    orvaneName = entry->Name;
    orvaneIndex = entry->SNO;
    return true;
}
