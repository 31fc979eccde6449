#pragma once
// "タイムラプス": writes the saved pictures of one camera between two times as a video or an
// animated GIF. The export runs on a thread of its own; the browser stays usable meanwhile. The
// format and the level correction chosen last are kept in the settings file.
#include "timelapse/TimelapseWorker.h"

#include <QDialog>
#include <functional>

class IniFile;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TElidedLabel;

struct TTimelapseDialogHooks {
    // The save dialog: the file to write, or empty when the user gives none.
    std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)>
        AskFileName;
    // A yes-or-no question; true for yes.
    std::function<bool(QWidget* parent, const QString& text)> Confirm;
    // Tells the user something.
    std::function<void(QWidget* parent, const QString& text)> Notice;
    // Shows a folder in the desktop's file manager.
    std::function<void(const QString& folder)> OpenFolder;
};

class TTimelapseDialog : public QDialog {
    Q_OBJECT

public:
    // For camera (a folder of imageFolder), the range preset to the whole day of day. ini keeps
    // the choices between openings; it belongs to the caller and must outlive the dialog.
    TTimelapseDialog(IniFile& ini, const QString& imageFolder, const QString& camera, TDateTime day,
                     TTimelapseDialogHooks hooks = {}, QWidget* parent = nullptr);
    // Cancels a running export and waits for it: it leaves no file.
    ~TTimelapseDialog() override;

    const QString& Camera() const { return FCamera; }
    bool Busy() const { return FWorker->Busy(); }
    // The export the fields describe.
    TTimelapseRequest Request() const;

    void BtnExportClick();
    void BtnBrowseClick();
    // Cancels a running export; closes the dialog when none runs.
    void BtnCancelClick();

    QDateTimeEdit* FromEdit = nullptr;
    QDateTimeEdit* ToEdit = nullptr;
    QSpinBox* FpsEdit = nullptr;
    QComboBox* FormatBox = nullptr;
    QCheckBox* LevelsBox = nullptr;
    QCheckBox* CaptionBox = nullptr;
    QLineEdit* FileEdit = nullptr;
    QPushButton* BrowseButton = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* StatusLabel = nullptr;
    // The file written, on one line (cut in the middle where too long, whole in its tooltip),
    // and the button that opens its folder: there once an export has written its file.
    TElidedLabel* WrittenLabel = nullptr;
    QPushButton* OpenFolderButton = nullptr;
    QPushButton* ExportButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void reject() override;

private:
    void BuildWindow();
    TTimelapseFormat Format() const;
    // The default name beside the chosen folder, until the user picks a name.
    void SuggestFileName();
    // The file name with the extension of the chosen format.
    void MatchExtension();
    void SetRunning(bool running);
    void ShowWritten(const QString& path);
    void OpenFolderClick();
    void KeepChoices();
    void ShowProgress(const TTimelapseProgress& progress);
    void ShowSkipped(const QString& path);
    void ExportFinished(const TTimelapseResult& result);
    bool Confirm(const QString& text);
    void Notice(const QString& text);

    IniFile& FIni;
    QString FImageFolder;
    QString FCamera;
    TTimelapseDialogHooks FHooks;
    QString FFolder;          // the folder of the suggested names
    bool FNameChosen = false; // the user picked or typed the file name
    QString FConfirmedPath;   // the file the save dialog agreed to replace
    int FSkipped = 0;
    QString FRunningPath;
    // Last: its thread ends before the fields it reports to.
    std::unique_ptr<TTimelapseWorker> FWorker;
};
