// The web server's settings: its key made once and kept sealed like the proxy password, the
// section written at once, and the address a browser is given.
#include "TestSupport.h"
#include "settings/IniFile.h"
#include "settings/Password.h"
#include "settings/SettingsIni.h"
#include "web/WebConfig.h"
#include "web/WebKey.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Points the sealing key at a file in this test's own temporary folder, then lets the tests make a
// web key, store it and read it back. SetUp has to choose the key file before anything is sealed,
// and TearDown must drop it, because that path is global and would outlive the folder. Ini is
// built from App, so App has to stay declared before it. The address test at the end needs none of
// this and runs without the fixture.
class WebSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { SetPasswordKeyFile(App.file(QStringLiteral("key/password.key"))); }
    void TearDown() override { SetPasswordKeyFile(QString()); }

    TempAppPath App;
    const QString Ini = App.file(QStringLiteral("Tesmora.ini"));
};

TEST_F(WebSettingsTest, TheKeyIsMadeOnceStoredSealedAtOnceAndReadBack) {
    TSettings s;
    s.WebEnabled = true;
    ASSERT_TRUE(EnsureWebKey(s));
    const std::string key = s.WebKey.get().toStdString();
    ASSERT_TRUE(DecodeWebKey(key));
    // The result says whether a key was made, not whether one exists, so the second call returns
    // false.
    EXPECT_FALSE(EnsureWebKey(s)) << "a valid key is kept";
    EXPECT_EQ(s.WebKey.get().toStdString(), key);

    IniFile ini(Ini);
    ASSERT_TRUE(StoreWebIni(ini, s));
    const QByteArray file = ReadWholeFile(Ini);
    EXPECT_TRUE(file.contains("[Web]\r\nEnabled=1\r\nPort=8765\r\nListen=local\r\nKey="));
    // The raw key and its base64 form are both searched for, since a value that was only encoded
    // would get past the first check.
    EXPECT_FALSE(file.contains(QByteArray::fromStdString(key)));
    EXPECT_FALSE(file.contains(QByteArray::fromStdString(key).toBase64()));

    TSettings read;
    // A fresh IniFile and fresh settings make sure the values come from the disk and not from the
    // objects that wrote them.
    ReadWebIni(IniFile(Ini), read);
    EXPECT_TRUE(read.WebEnabled);
    EXPECT_EQ(read.WebKey.get().toStdString(), key);

    // Sealed with another user's key, the stored value opens to no key: a new one is made.
    SetPasswordKeyFile(App.file(QStringLiteral("other/password.key")));
    TSettings other;
    ReadWebIni(IniFile(Ini), other);
    EXPECT_TRUE(EnsureWebKey(other));
    EXPECT_NE(other.WebKey.get().toStdString(), key);
}

TEST_F(WebSettingsTest, ValuesOutOfTheirRangeAreLoggedAndTakeTheDefault) {
    // Port 80 is a number but lies below the lower bound of 1024. Each value falls back by itself,
    // so both lines must appear in the log.
    ASSERT_TRUE(WriteWholeFile(Ini, "[Web]\r\nPort=80\r\nListen=everywhere\r\n"));
    TSettings s;
    ReadWebIni(IniFile(Ini), s);
    EXPECT_EQ(s.WebPort, kDefaultWebPort);
    EXPECT_FALSE(s.WebLan);
    const QString log = App.errorLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Web/Port=80 is not a port from 1024 to 65535")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Web/Listen=everywhere"))) << log.toStdString();
}

TEST_F(WebSettingsTest, AFileThatCannotBeWrittenIsLogged) {
    // A folder at this path makes the write fail whatever rights the user running the test has.
    ASSERT_TRUE(QDir().mkpath(Ini)); // a folder where the file should be
    IniFile ini(Ini);
    TSettings s;
    EXPECT_FALSE(StoreWebIni(ini, s));
    EXPECT_TRUE(App.errorLog().contains(QStringLiteral("TWebSettings.Store")));
}

TEST(WebAddress, TheBrowserIsGivenTheAddressItCanReach) {
    const QStringList lan = {QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.2")};
    // With LAN access off the list is ignored; with it on the first address wins, and an empty
    // list falls back to loopback.
    EXPECT_EQ(WebServerHost(false, lan), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(WebServerHost(true, lan), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(WebServerHost(true, {}), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(WebServerUrl(QStringLiteral("192.168.1.20"), 8765, "AbC-_d"),
              QStringLiteral("http://192.168.1.20:8765/?key=AbC-_d"));
    for (const QString& address : MachineAddresses())
        EXPECT_FALSE(address.startsWith(QStringLiteral("127."))) << address.toStdString();
}

} // namespace
