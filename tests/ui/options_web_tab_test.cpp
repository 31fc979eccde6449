// The settings dialog's スマホで見る tab: it fits the fixed dialog, its "適用" runs the web
// server as the settings say without a restart, its key is made once and renewed at once, and a
// port taken by another program is told without stopping anything else.
#include "QrRead.h"
#include "TestSupport.h"
#include "WebTestClient.h"
#include "alarm/AlarmSound.h"
#include "common/ProgramFolders.h"
#include "gui/settings/OrvaneOptionsForm.h"
#include "settings/IniFile.h"
#include "settings/Password.h"
#include "settings/Settings.h"
#include "settings/SettingsIni.h"
#include "web/WebService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A socket listening on 127.0.0.1, as another program holding a port would.
class TPortHolder {
public:
    // Gets its port from the kernel. If one of the calls below fails, FPort stays 0, so a test
    // that relies on the holder checks Port() first.
    TPortHolder() : FFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // Zeroed, so sin_port is 0 and bind picks a free port; getsockname then reads back which
        // one.
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof where;
        if (bind(FFd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
            listen(FFd, 1) == 0 &&
            getsockname(FFd, reinterpret_cast<sockaddr*>(&where), &length) == 0)
            FPort = ntohs(where.sin_port);
    }
    // Closing the socket gives the port back, so the port is taken exactly as long as the holder
    // lives. A copy would close the same descriptor twice, hence the deleted copy operations.
    ~TPortHolder() { close(FFd); }
    TPortHolder(const TPortHolder&) = delete;
    TPortHolder& operator=(const TPortHolder&) = delete;
    int Port() const { return FPort; }

private:
    int FFd;
    int FPort = 0;
};

// A port that was free a moment ago.
int FreePort() {
    // The temporary holder is destroyed as the statement ends, after its port was read, so the
    // caller can bind the number it gets.
    return TPortHolder().Port();
}

class OptionsWebTabTest : public ::testing::Test {
protected:
    // The settings belong to the whole process, so they go back to the defaults before the service
    // and the form are built.
    void SetUp() override {
        // SDL's dummy driver needs no sound device, so the tests also run on a machine without
        // one.
        qputenv("SDL_AUDIODRIVER", "dummy");
        // The key that seals stored passwords lives in the test's own folder.
        SetPasswordKeyFile(App.file(QStringLiteral("key/password.key")));
        ResetWeb();
        Sound = std::make_unique<TAlarmSound>(ProgramFolders().SoundFile);
        Web = std::make_unique<TWebService>(
            TLanguage::Japanese, [] { return QString(); }, [] { return QDate(2024, 5, 1); });
        Form = std::make_unique<TOrvaneOptionsForm>(Ini, *Sound);
        Form->SetWebService(Web.get());
    }
    // The form was given the sound object and a bare pointer to the service, so it goes first. The
    // settings, key file and environment are put back last, for the next test in the process.
    void TearDown() override {
        Form.reset();
        Web.reset();
        Sound.reset();
        ResetWeb();
        SetPasswordKeyFile(QString());
        qunsetenv("SDL_AUDIODRIVER");
    }
    static void ResetWeb() {
        TSettings& s = Settings();
        s.WebEnabled = false;
        s.WebPort = kDefaultWebPort;
        s.WebLan = false;
        s.WebKey = QString();
    }

    // Works through the controls as a user would, and also moves a server that already runs. It
    // doesn't check that the server started; callers look at Web->Running().
    void SwitchOn(int port) {
        Form->WebEnabledBox->setChecked(true);
        Form->WebPortBox->setValue(port);
        Form->WebApplyButton->click();
    }
    // Takes the port from the service at the time of the call, so it follows a move; the server
    // has to be running.
    TRawReply Get(const std::string& target, const std::string& key) const {
        return Exchange(static_cast<unsigned short>(Web->Port()),
                        GetRequest(target, "Cookie: tesmora_key=" + key + "\r\n"));
    }
    std::string Key() const { return Settings().WebKey.get().toStdString(); }

    // Declared first because Ini builds its path from it; it is also destroyed last, after
    // everything that uses the folder.
    TempAppPath App;
    IniFile Ini{App.file(QStringLiteral("Tesmora.ini"))};
    std::unique_ptr<TAlarmSound> Sound;
    std::unique_ptr<TWebService> Web;
    std::unique_ptr<TOrvaneOptionsForm> Form;
};

TEST_F(OptionsWebTabTest, TheSixTabsAndTheirControlsFitTheFixedDialog) {
    TOrvaneOptionsForm& form = *Form;
    EXPECT_EQ(form.size(), QSize(442, 331));
    ASSERT_EQ(form.PageControl1->count(), 6);
    EXPECT_EQ(form.PageControl1->tabText(4), QStringLiteral("スマホで見る"));
    EXPECT_EQ(form.PageControl1->widget(4), form.TabSheet6);
    // Shown so that the bar is laid out before its tabs are measured.
    form.show();
    QTabBar* bar = form.PageControl1->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        // QTabBar keeps its own initStyleOption protected, so the fields the style needs are
        // filled in by hand.
        QStyleOptionTab option;
        option.initFrom(bar);
        option.shape = bar->shape();
        option.rect = bar->tabRect(i);
        option.text = bar->tabText(i);
        // tabRect is in the bar's coordinates; mapped to the form, the right edge of the last tab
        // must still lie inside the dialog.
        EXPECT_LE(bar->mapTo(&form, option.rect.topRight()).x(), form.width());
        const QRect text = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
        EXPECT_LE(bar->fontMetrics().horizontalAdvance(option.text), text.width())
            << "the name shows whole";
    }
    // Made current before its rect is read, so the page has its final size.
    form.PageControl1->setCurrentWidget(form.TabSheet6);
    const QRect page = form.TabSheet6->rect();
    // Direct children only: their geometry is in the page's coordinates, while a nested widget's
    // is relative to its own parent.
    for (const QWidget* control :
         form.TabSheet6->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_TRUE(page.contains(control->geometry()));
    }
}

TEST_F(OptionsWebTabTest, ApplyRunsTheServerWithItsKeyShownAsAnAddressAndAQrCode) {
    TOrvaneOptionsForm& form = *Form;
    EXPECT_FALSE(form.WebEnabledBox->isChecked()) << "off by default";
    EXPECT_EQ(form.WebPortBox->value(), 8765);
    EXPECT_EQ(form.WebAddressBox->text(), QString()) << "no key before the first switch-on";
    const int port = FreePort();
    form.WebEnabledBox->setChecked(true);
    form.WebPortBox->setValue(port);
    EXPECT_FALSE(Web->Running()) << "taken on 適用 only";
    form.WebApplyButton->click();
    ASSERT_TRUE(Web->Running()) << form.WebStatus->text().toStdString();
    EXPECT_EQ(Web->Port(), port);
    EXPECT_TRUE(form.WebStatus->text().contains(QString::number(port)));

    const std::string key = Key();
    const QString url =
        QStringLiteral("http://127.0.0.1:%1/?key=%2").arg(port).arg(QString::fromStdString(key));
    EXPECT_EQ(form.WebAddressBox->text(), url);
    // One code in the picture, and its content is exactly the address in the box.
    EXPECT_EQ(ReadQrCodes(form.WebQrCode->pixmap().toImage()),
              std::vector<std::string>{url.toStdString()});
    // The address itself answers with a redirect; the requests after it carry the key as a cookie.
    EXPECT_EQ(Exchange(static_cast<unsigned short>(port), GetRequest("/?key=" + key)).Status, 303);
    // Stored at once, sealed.
    const QByteArray file = ReadWholeFile(Ini.FileName());
    EXPECT_TRUE(file.contains(
        QStringLiteral("[Web]\r\nEnabled=1\r\nPort=%1\r\nListen=local\r\n").arg(port).toUtf8()));
    // The key must not be readable in the file.
    EXPECT_FALSE(file.contains(QByteArray::fromStdString(key)));

    // Switched off and on again, the key stays.
    form.WebEnabledBox->setChecked(false);
    form.WebApplyButton->click();
    EXPECT_FALSE(Web->Running());
    SwitchOn(port);
    EXPECT_EQ(Key(), key);
    EXPECT_EQ(Get("/", key).Status, 200);
}

// No click on 適用 here: the button alone must renew the key, store it and drop the open stream.
TEST_F(OptionsWebTabTest, ANewKeyShutsTheOldOneOutAtOnce) {
    SwitchOn(FreePort());
    ASSERT_TRUE(Web->Running());
    const std::string old = Key();
    TTestSocket events(static_cast<unsigned short>(Web->Port()));
    events.Send("GET /events HTTP/1.1\r\nHost: x\r\nCookie: tesmora_key=" + old + "\r\n\r\n");
    // Waits until the stream is established; otherwise the close seen later could be that of a
    // request never accepted.
    ASSERT_NE(events.ReadUntil(": ready", 10s).find(": ready"), std::string::npos);

    Form->WebNewKeyButton->click();
    const std::string renewed = Key();
    EXPECT_NE(renewed, old);
    EXPECT_TRUE(events.WaitClosed(1s)) << "the browser of the old key";
    EXPECT_EQ(Get("/", old).Status, 401);
    EXPECT_EQ(Get("/", renewed).Status, 200);
    EXPECT_TRUE(Form->WebAddressBox->text().endsWith(QString::fromStdString(renewed)));
    // Read from the file into fresh settings, which shows that the new key was stored and not just
    // held in memory.
    TSettings stored;
    ReadWebIni(IniFile(Ini.FileName()), stored);
    EXPECT_EQ(stored.WebKey.get().toStdString(), renewed);
}

TEST_F(OptionsWebTabTest, SwitchedOffWhileABrowserIsConnectedItsConnectionsCloseWithinASecond) {
    SwitchOn(FreePort());
    ASSERT_TRUE(Web->Running());
    TTestSocket events(static_cast<unsigned short>(Web->Port()));
    events.Send("GET /events HTTP/1.1\r\nHost: x\r\nCookie: tesmora_key=" + Key() + "\r\n\r\n");
    ASSERT_NE(events.ReadUntil(": ready", 10s).find(": ready"), std::string::npos);
    // Connected but silent: a connection without a request must be closed as well.
    TTestSocket idle(static_cast<unsigned short>(Web->Port()));

    Form->WebEnabledBox->setChecked(false);
    Form->WebApplyButton->click();
    EXPECT_TRUE(events.WaitClosed(1s));
    EXPECT_TRUE(idle.WaitClosed(1s));
    EXPECT_FALSE(Web->Running());
    EXPECT_EQ(Form->WebStatus->text(), QStringLiteral("停止しています。"));
}

TEST_F(OptionsWebTabTest, APortTakenIsToldInTheDialogAndTheLogAndTheServerGoesOnWhereItWas) {
    // Lives to the end of the test, so its port stays taken for both attempts.
    const TPortHolder taken;
    ASSERT_GT(taken.Port(), 0);
    SwitchOn(taken.Port());
    EXPECT_FALSE(Web->Running());
    const QString status = Form->WebStatus->text();
    EXPECT_TRUE(status.contains(QString::number(taken.Port()))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("他のプログラムが使用しています")))
        << status.toStdString();
    EXPECT_TRUE(App.errorLog().contains(QStringLiteral("TWebServer.Start"))) << "logged";

    // Differs from the taken port, which is still being held.
    const int free = FreePort();
    SwitchOn(free);
    ASSERT_TRUE(Web->Running());
    EXPECT_FALSE(Form->WebStatus->text().contains(QStringLiteral("他のプログラム")));
    // Moved to a port that is taken, the browsers keep the server they have.
    SwitchOn(taken.Port());
    EXPECT_TRUE(Form->WebStatus->text().contains(QString::number(taken.Port())));
    ASSERT_TRUE(Web->Running());
    EXPECT_EQ(Web->Port(), free);
    EXPECT_EQ(Get("/", Key()).Status, 200);
}

TEST_F(OptionsWebTabTest, TheDefaultsButtonShowsTheDefaultsForTheTabsApply) {
    SwitchOn(FreePort());
    // Moves the box off "local", so the check below shows that the button really changed it.
    Form->WebListenBox->setCurrentIndex(1);
    Form->Button3->click();
    EXPECT_FALSE(Form->WebEnabledBox->isChecked());
    EXPECT_EQ(Form->WebPortBox->value(), 8765);
    EXPECT_EQ(Form->WebListenBox->currentData().toString(), QStringLiteral("local"));
    EXPECT_TRUE(Web->Running()) << "until 適用";
    // Button3 changes the controls alone; the settings and the running server wait for the click
    // on 適用.
    EXPECT_TRUE(Settings().WebEnabled);
    Form->WebApplyButton->click();
    EXPECT_FALSE(Web->Running());
}

} // namespace
