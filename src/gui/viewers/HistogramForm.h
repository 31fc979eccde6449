#pragma once
// The manual level correction dialog: the brightness histogram of the large image window's
// uncorrected picture, black and white points set by clicks under it, and the stretch between
// them written into the large window's picture.
#include "imaging/ManualLevels.h"

#include <QDialog>

class IniFile;
class QLabel;
class QPushButton;
class TLargeImageForm;

class THistogramForm : public QDialog {
    Q_OBJECT

public:
    // Reads the position from section "HistogramForm" of ini and registers with the large
    // window, whose pictures it corrects; both must outlive the dialog. The dialog is a tool
    // window of the large window: it stays in front of it.
    THistogramForm(IniFile& ini, TLargeImageForm& largeImageForm);
    ~THistogramForm() override;

    // Histogram of the large window's uncorrected picture; bounds back to 0 and 255.
    void ModifyNow();
    // Bounds from the histogram.
    void GetLeftRightPos();
    // The stretch between the bounds written into the large window's picture, then repainted.
    void DoNow();
    void DrawRange();

    const TManualLevels& Levels() const { return FLevels; }
    bool RepaintOK() const { return FRepaintOK; }
    void SavePosition();

    QPushButton* Button1 = nullptr; // "閉じる"
    QPushButton* Button3 = nullptr; // "更新"
    QPushButton* Button4 = nullptr; // "Auto"
    QPushButton* Button5 = nullptr; // "リセット"

protected:
    // Tells the user about a failed step.
    virtual void ShowMessage(const QString& text);

private:
    class TPaintBox;

    // Places the labels and buttons for the dialog's font.
    void LayOut();
    void PaintBox2MouseDown(Qt::MouseButton button, int x);
    void Button5Click();

    IniFile& FIni;
    TLargeImageForm& FLargeImageForm;
    TManualLevels FLevels;
    bool FRepaintOK = false;
    TPaintBox* FPaintBox1 = nullptr;
    TPaintBox* FPaintBox2 = nullptr;
    QLabel* FLabel1 = nullptr; // "左クリック"
    QLabel* FLabel2 = nullptr; // "右クリック"
};
