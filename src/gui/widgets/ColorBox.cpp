/*
 * Offers named colours beside one editable custom entry. Each item carries its colour as item
 * data, so the current index decides what is selected. Setting a colour in code looks it up among
 * the named items or stores it in the custom one; a user's pick may first go through the chooser,
 * and FShown remembers the item to return to on cancel.
 */
#include "gui/widgets/ColorBox.h"

#include "settings/StandardColors.h"
#include "settings/TColor.h"

#include <QColorDialog>
#include <QPixmap>

namespace {
constexpr int kCustomIndex = 0;
constexpr int kColorRole = Qt::UserRole;

QIcon Swatch(int color) {
    QPixmap swatch(16, 12);
    swatch.fill(QColor(TColorToRgb(color)));
    return QIcon(swatch);
}

std::optional<QColor> AskColor(QWidget* parent, QColor initial) {
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}
} // namespace

TColorBox::TColorBox(TChooser chooser, QWidget* parent)
    : QComboBox(parent), FChooser(chooser ? std::move(chooser) : AskColor) {
    addItem(QStringLiteral("Custom..."));
    for (const TNamedColor& named : StandardColors())
        addItem(Swatch(named.Color), QString::fromLatin1(named.Name), named.Color);
    SetCustom(0);
    connect(this, &QComboBox::activated, this, &TColorBox::ItemActivated);
}

int TColorBox::Selected() const {
    return currentData(kColorRole).toInt();
}

void TColorBox::SetSelected(int color) {
    const int found = NamedIndex(color);
    if (found >= 0) {
        setCurrentIndex(found);
    } else {
        SetCustom(color);
        setCurrentIndex(kCustomIndex);
    }
    FShown = currentIndex();
}

int TColorBox::NamedIndex(int color) const {
    // Starts past the custom item, whose stored colour may equal the one sought; a named match
    // must win.
    for (int i = kCustomIndex + 1; i < count(); ++i)
        if (itemData(i, kColorRole).toInt() == color)
            return i;
    return -1;
}

void TColorBox::SetCustom(int color) {
    setItemData(kCustomIndex, color, kColorRole);
    setItemIcon(kCustomIndex, Swatch(color));
}

void TColorBox::ItemActivated(int index) {
    if (index == kCustomIndex) {
        // The box has already moved to the custom item here, so the chooser's starting colour
        // comes from FShown, the item shown before.
        const int shown = itemData(FShown, kColorRole).toInt();
        const std::optional<QColor> chosen = FChooser(this, QColor(TColorToRgb(shown)));
        if (!chosen) {
            setCurrentIndex(FShown);
            return;
        }
        SetCustom(RgbToTColor(chosen->rgb()));
    }
    FShown = index;
    Q_EMIT SelectedChanged(Selected());
}
