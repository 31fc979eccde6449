#pragma once
// The saved image viewer "ファイル管理 - 画像ビューア": one saved camera picture at full size,
// level-corrected on request. Opened by the saved image browser with a file path.
#include <QImage>
#include <QString>
#include <QWidget>

class IniFile;

class TFileManagerViewerForm : public QWidget {
    Q_OBJECT

public:
    // Reads the position and AutoLevels from section "FileManagerViewerForm" of ini; the
    // destructor writes them back, so ini must outlive the window.
    explicit TFileManagerViewerForm(IniFile& ini, QWidget* parent = nullptr);
    ~TFileManagerViewerForm() override;

    // Shows the picture of a ".jpg" file 640 pixels wide; anything else changes nothing. A hidden
    // window is shown; a visible one is not brought to the front.
    void ShowNow(const QString& filename);
    void SavePosition();

    const QImage& Bitmap() const { return FBitmap; }

    // Correct each picture shown with the automatic level correction; kept across runs.
    bool AutoLevels = false;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool LoadFromFile(const QString& filename);
    void DoAutoLevels();

    IniFile& FIni;
    QImage FBitmap;
    bool RepaintOK = false;
};
