// The スマホで見る tab: the strip's web page for phones and other computers, its port and
// addresses, the address with its key as text and as a QR code, and a new key.
#include "gui/settings/OrvaneOptionsForm.h"

#include "settings/Settings.h"
#include "settings/SettingsIni.h"
#include "web/QrCode.h"
#include "web/WebConfig.h"
#include "web/WebKey.h"
#include "web/WebService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

namespace {
// Stored as item data behind the translated texts. WebApplyClick compares the chosen entry with
// kListenLan, so rewording or translating the list does not change what is saved.
const QString kListenLocal = QStringLiteral("local");
const QString kListenLan = QStringLiteral("lan");
// Side of the square QR label in pixels, and the limit that ShowWebState scales the code up to.
constexpr int kQrSide = 130;
} // namespace

QWidget* TOrvaneOptionsForm::BuildWebTab() {
    auto* tab = new QWidget;
    WebEnabledBox = new QCheckBox(tr("スマホやほかのパソコンのブラウザで見られるようにする"), tab);
    WebEnabledBox->setGeometry(10, 8, 416, 21);

    auto* portLabel = new QLabel(tr("ポート:"), tab);
    portLabel->setGeometry(10, 36, 70, 21);
    WebPortBox = new QSpinBox(tab);
    WebPortBox->setGeometry(80, 36, 80, 21);
    WebPortBox->setRange(kMinWebPort, kMaxWebPort);
    portLabel->setBuddy(WebPortBox);

    auto* listenLabel = new QLabel(tr("見られる所:"), tab);
    listenLabel->setGeometry(10, 62, 70, 21);
    WebListenBox = new QComboBox(tab);
    WebListenBox->setGeometry(80, 62, 200, 21);
    // The order counts: ShowWebSettings selects by position, 0 for this computer and 1 for the
    // LAN, while WebApplyClick reads the item data.
    WebListenBox->addItem(tr("このパソコンだけ (127.0.0.1)"), kListenLocal);
    WebListenBox->addItem(tr("家のネットワーク (LAN)"), kListenLan);
    WebListenBox->setToolTip(tr("LAN では鍵だけが守りです (暗号化されない HTTP)。"
                                "信頼できる家のネットワークでだけ使ってください。"));
    listenLabel->setBuddy(WebListenBox);

    auto* addressLabel = new QLabel(tr("アドレス (鍵つき):"), tab);
    addressLabel->setGeometry(10, 92, 270, 18);
    WebAddressBox = new QLineEdit(tab);
    WebAddressBox->setGeometry(10, 110, 270, 21);
    WebAddressBox->setReadOnly(true);
    addressLabel->setBuddy(WebAddressBox);
    WebNewKeyButton = new QPushButton(tr("新しい鍵を作る"), tab);
    WebNewKeyButton->setGeometry(10, 137, 130, 25);
    WebNewKeyButton->setToolTip(tr("今の鍵はすぐに使えなくなります"));
    connect(WebNewKeyButton, &QPushButton::clicked, this, &TOrvaneOptionsForm::WebNewKeyClick);

    WebStatus = new QLabel(tab);
    WebStatus->setGeometry(10, 168, 270, 40);
    WebStatus->setWordWrap(true);
    WebStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    WebQrCode = new QLabel(tab);
    WebQrCode->setGeometry(292, 36, kQrSide, kQrSide);
    WebQrCode->setAlignment(Qt::AlignCenter);

    WebApplyButton = new QPushButton(tr("適用"), tab);
    WebApplyButton->setGeometry(351, 210, 75, 25);
    connect(WebApplyButton, &QPushButton::clicked, this, &TOrvaneOptionsForm::WebApplyClick);
    return tab;
}

// web may be null. Needs the widgets of BuildWebTab, because the state is shown at once.
// startError stays on display until an Apply replaces it.
void TOrvaneOptionsForm::SetWebService(TWebService* web, const QString& startError) {
    FWeb = web;
    FWebError = startError;
    ShowWebState();
}

// Overwrites the inputs with the stored settings, so edits that were not applied are lost.
void TOrvaneOptionsForm::ShowWebSettings() {
    const TSettings& s = Settings();
    WebEnabledBox->setChecked(s.WebEnabled);
    WebPortBox->setValue(s.WebPort);
    WebListenBox->setCurrentIndex(s.WebLan ? 1 : 0);
    ShowWebState();
}

// Works from the stored settings, not from the inputs: an edited port shows up in the address and
// the QR code only after WebApplyClick has stored it.
void TOrvaneOptionsForm::ShowWebState() {
    const TWebConfig config = WebConfigOf(Settings());
    // A key that does not decode counts as no key: the address and the QR code stay empty and the
    // new key button is disabled.
    const bool hasKey = DecodeWebKey(config.Key).has_value();
    const QStringList addresses = MachineAddresses();
    const QString url =
        hasKey ? WebServerUrl(WebServerHost(config.Lan, addresses), config.Port, config.Key)
               : QString();
    WebAddressBox->setText(url);
    WebAddressBox->setToolTip(url);
    // setText leaves the cursor at the end, which would show only the tail of an address too long
    // for the box.
    WebAddressBox->setCursorPosition(0);
    WebNewKeyButton->setEnabled(hasKey);
    const QImage code = url.isEmpty() ? QImage() : QrCodeImage(url, 1);
    if (code.isNull()) {
        WebQrCode->clear();
    } else {
        // A whole factor keeps all modules of the code equally large. A code 41 pixels wide gets
        // 130 / 41 = 3 and becomes 123 pixels; one wider than 130 would get 0, which is raised to
        // 1.
        const int scale = std::max(1, kQrSide / code.width());
        WebQrCode->setPixmap(
            QPixmap::fromImage(code.scaled(code.width() * scale, code.height() * scale,
                                           Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    }

    QString state;
    // An error takes precedence over the running state, so a failed Apply stays visible even if
    // the server runs.
    if (!FWebError.isEmpty())
        state = FWebError;
    else if (FWeb && FWeb->Running())
        state = tr("動作中です (ポート %1)。").arg(FWeb->Port());
    else
        state = tr("停止しています。");
    if (config.Enabled && config.Lan && addresses.isEmpty())
        state += QLatin1Char('\n') + tr("このパソコンにはネットワークのアドレスがありません。");
    WebStatus->setText(state);
}

void TOrvaneOptionsForm::WebApplyClick() {
    TSettings& s = Settings();
    s.WebEnabled = WebEnabledBox->isChecked();
    s.WebPort = WebPortBox->value();
    s.WebLan = WebListenBox->currentData().toString() == kListenLan;
    // The key is ensured before storing and applying, so that the ini file and the server get the
    // same one.
    if (s.WebEnabled)
        EnsureWebKey(s);
    // Stored before the server is touched: the choice is kept even when Apply reports an error.
    StoreWebIni(FIni, s);
    // An empty result clears the previous error, as does having no service.
    FWebError = FWeb ? FWeb->Apply(WebConfigOf(s)) : QString();
    ShowWebState();
}

void TOrvaneOptionsForm::WebNewKeyClick() {
    TSettings& s = Settings();
    s.WebKey = QString::fromStdString(MakeWebKey());
    StoreWebIni(FIni, s);
    // The server runs on as it was; only its key changes, at once.
    if (FWeb && FWeb->Running())
        FWebError = FWeb->Apply(WebConfigOf(s));
    ShowWebState();
}
