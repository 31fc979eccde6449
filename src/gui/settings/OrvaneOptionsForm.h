#pragma once
// The settings dialog "設定": six tabs whose controls edit the settings in place, each writing
// its setting the moment it changes, but for the 画像 tab's retention and free-space numbers and
// the スマホで見る tab's web server, which are stored by their "適用". The other "適用" buttons
// hand the layout and the download interval to the main window and the polling settings to the
// bulletin window. Its test play
// sounds through the program's alarm sound, and it shows the activity log.
#include "gui/widgets/ColorBox.h"

#include <QWidget>
#include <functional>
#include <memory>

class IniFile;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class TAlarmSound;
class TImageFolderSummaryWorker;
class TUpDown;
class TWebService;

// The choosers the dialog opens; tests answer them without a window.
struct TOptionsHooks {
    // The folder for the saved pictures; empty when the user cancels.
    std::function<QString(QWidget* parent)> ChooseFolder;
    // A sound file, starting in startFolder; empty when the user cancels.
    std::function<QString(QWidget* parent, const QString& startFolder)> ChooseSoundFile;
    TColorBox::TChooser ChooseColor;
    // Warns the user: why a choice was refused, why the test play does not sound.
    std::function<void(QWidget* parent, const QString& text)> Notice;
};

class TOrvaneOptionsForm : public QWidget {
    Q_OBJECT

public:
    // FormCreate: places the dialog from section "OptionsForm" of ini, loads every control from
    // the settings (ReadOptions) and shows the first tab. ini and sound belong to the caller and
    // must outlive the dialog; the test play warns of every failure of sound.
    TOrvaneOptionsForm(IniFile& ini, TAlarmSound& sound, TOptionsHooks hooks = {},
                       QWidget* parent = nullptr);
    // FormDestroy: writes the position.
    ~TOrvaneOptionsForm() override;

    // The web server that the スマホで見る tab runs, and why it did not start; null for none. It
    // must outlive the dialog or be taken away first.
    void SetWebService(TWebService* web, const QString& startError = QString());

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet5 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet6 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button1 = nullptr;

    // 基本
    QCheckBox* SnapScreenBox = nullptr;
    QGroupBox* FrameDirectionBox = nullptr;
    QButtonGroup* FrameDirectionItems = nullptr;
    TColorBox* FrameColorBox = nullptr;
    QPushButton* Button4 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    // "表示言語": auto, ja or en, taken at the next start.
    QComboBox* LanguageBox = nullptr;
    QLineEdit* LabeledEdit1 = nullptr;
    TUpDown* PlayIntervalBox = nullptr;
    QCheckBox* PlayLoopBox = nullptr;
    QLineEdit* LabeledEdit3 = nullptr;
    TUpDown* AccessIntervalBox = nullptr;
    QPushButton* AccessApplyButton = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;

    // 画像
    QCheckBox* ImageAutoSaveBox = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* NextTimeBox = nullptr;
    QLineEdit* LabeledEdit7 = nullptr;
    QPushButton* Button8 = nullptr;
    QSpinBox* RetentionDaysBox = nullptr;
    QSpinBox* RetentionMaxMBBox = nullptr;
    QSpinBox* MinFreeMBBox = nullptr;
    // The retention rules' next pass, as the main window tells it.
    QLabel* RetentionNextBox = nullptr;
    // Stores the three numbers above; enabled while one differs from its setting.
    QPushButton* RetentionApplyButton = nullptr;
    // The image folder's size, picture count and free space, counted when the tab is shown.
    QLabel* ImageFolderInfo = nullptr;

    // 噴火速報
    QCheckBox* CheckBox6 = nullptr;
    QLineEdit* LabeledEdit9 = nullptr;
    QLineEdit* LabeledEdit8 = nullptr;
    TUpDown* UpDown1 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QLineEdit* ButtonedEdit1 = nullptr;
    QAction* ButtonedEdit1RightButton = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QAction* ToolButton1 = nullptr;
    QAction* ToolButton2 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button9 = nullptr;
    // The agency's XML feed: on or off, and its interval in seconds.
    QCheckBox* FeedBox = nullptr;
    QLineEdit* FeedIntervalEdit = nullptr;
    TUpDown* FeedIntervalBox = nullptr;

    // ネットワーク
    QLineEdit* HomeURLBox = nullptr;
    QLineEdit* ImageURLBox = nullptr;
    QLineEdit* UserAgentBox = nullptr;
    QAction* UserAgentBoxRightButton = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QLineEdit* LabeledEdit2 = nullptr;
    QLineEdit* LabeledEdit4 = nullptr;
    QLineEdit* LabeledEdit5 = nullptr;
    QLineEdit* LabeledEdit6 = nullptr;
    QTreeWidget* ListView1 = nullptr;

    // スマホで見る: the strip's web page, taken on its "適用" without a restart.
    QCheckBox* WebEnabledBox = nullptr;
    QSpinBox* WebPortBox = nullptr;
    QComboBox* WebListenBox = nullptr;  // data "local" or "lan"
    QLineEdit* WebAddressBox = nullptr; // the address with its key, to copy
    QLabel* WebQrCode = nullptr;        // the same for a phone's camera
    QPushButton* WebNewKeyButton = nullptr;
    QPushButton* WebApplyButton = nullptr;
    QLabel* WebStatus = nullptr; // running, stopped, or why it does not run

    // ログ
    QPushButton* Button2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

Q_SIGNALS:
    // The main window's snapping to the screen edges follows the box at once.
    void ScreenSnapChanged(bool snap);
    // The 基本 tab's "適用": the main window lays its tiles out again.
    void ResetWindowRequested();
    // The 火山カメラ group's "適用": the tiles' download threads take AccessInterval.
    void AccessIntervalApplied();
    // The 噴火速報 tab's "適用": the bulletin window and the XML feed take the polling settings.
    void SokuhoParaChanged();
    // "噴火速報ウィンドウを開く".
    void SokuhoFormRequested();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* BuildBasicTab();
    QWidget* BuildImageTab();
    QWidget* BuildSokuhoTab();
    QWidget* BuildNetworkTab();
    QWidget* BuildWebTab();
    QWidget* BuildLogTab();
    void BuildUserAgentList(QWidget* tab);
    // A warning box, or the Notice hook where a test gives one.
    void Warn(const QString& text);

    void ReadOptions();
    // Every control from the settings; each control's handler stores its value back.
    void ShowSettings();

    void Button3Click();
    void PageControl1Change(int index);
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void RefreshImageFolderInfo();
    void ShowRetentionSettings();
    void ShowRetentionApplicable();
    void RetentionApplyClick();
    void ButtonedEdit1RightButtonClick();
    void ToolButton1Click();
    void ToolButton2Click();
    void Button10Click();
    void RightButtonClick();
    void ShowWebSettings();
    void ShowWebState();
    void WebApplyClick();
    void WebNewKeyClick();
    void ListView1SelectItem();
    void Button2Click();

    IniFile& FIni;
    TOptionsHooks FHooks;
    TAlarmSound& FSound;
    std::unique_ptr<TImageFolderSummaryWorker> FFolderSummary;
    TWebService* FWeb = nullptr;
    QString FWebError; // why the server does not run as the settings say; empty when it does
};
