#pragma once
// A colour pick list: "Custom..." first, which asks for any colour and then shows it, then the
// standard and extended colours by name. Colours are in the settings' order 0x00BBGGRR.
#include <QColor>
#include <QComboBox>
#include <functional>
#include <optional>

class TColorBox : public QComboBox {
    Q_OBJECT

public:
    // Asks the user for a colour, starting at initial; nothing when cancelled.
    using TChooser = std::function<std::optional<QColor>(QWidget* parent, QColor initial)>;

    explicit TColorBox(TChooser chooser = {}, QWidget* parent = nullptr);

    int Selected() const;
    // Selects the named colour, or shows it as the custom one; signals nothing.
    void SetSelected(int color);

Q_SIGNALS:
    // The user has picked a colour.
    void SelectedChanged(int color);

private:
    void ItemActivated(int index);
    int NamedIndex(int color) const;
    void SetCustom(int color);

    TChooser FChooser;
    int FShown = 0;
};
