/*
 * Checks how a password is turned into its stored text and back, using a key file whose path is
 * set for the whole process. Each test first builds a fixture that points that path into a
 * temporary program folder, so no key exists until something is encoded. Results are judged by the
 * decoded text, the key file itself and the error log in the same folder.
 */
#include "TestSupport.h"
#include "settings/Password.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {
// A program folder for the error log and a key file of its own.
struct PasswordFixture {
    // Must stay declared before key: members are initialised in declaration order, and the
    // initialiser of key calls app.file().
    TempAppPath app;
    QString key = app.file(QStringLiteral("config/tesmora/password.key"));
    PasswordFixture() { SetPasswordKeyFile(key); }
    // A destructor body runs before the members are destroyed, so the path is reset while app
    // still exists.
    ~PasswordFixture() { SetPasswordKeyFile(QString()); }
    QString log() const {
        return QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))));
    }
};
} // namespace

TEST(Password, SealedFormRoundTripsAndIsDifferentEachTime) {
    PasswordFixture f;
    const QString passwords[] = {QStringLiteral("a"), QStringLiteral("秘密のパスワード"),
                                 QStringLiteral("with spaces and = signs")};
    for (const QString& password : passwords) {
        const QString first = EncodePassword(password);
        const QString second = EncodePassword(password);
        EXPECT_NE(first, second);
        // Random sealed bytes may hold a one-letter password by chance; longer ones never.
        if (password.size() > 4) {
            // The base64 is undone first, because a search of the encoded text would miss a
            // password stored in plain form.
            EXPECT_FALSE(QByteArray::fromBase64(first.toLatin1()).contains(password.toUtf8()));
        }
        EXPECT_EQ(DecodePassword(first), password);
        EXPECT_EQ(DecodePassword(second), password);
    }
    // The key file was made by the first encoding above. The mask drops the file type bits, which
    // leaves read and write for the owner and nothing for others.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(f.key).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(QFileInfo(f.key).size(), 32);
    // An empty password stays empty in both directions, and the log check below shows that this
    // does not count as an error.
    EXPECT_EQ(EncodePassword(QString()), QString());
    EXPECT_EQ(DecodePassword(QString()), QString());
    EXPECT_EQ(f.log(), QString());
}

TEST(Password, PlainStoredFormAndOtherKeysReadAsPlainBytes) {
    PasswordFixture f;
    const QString sealed = EncodePassword(QStringLiteral("secret"));
    struct Case {
        const char* name;
        QString stored;
        QString password;
    };
    const Case cases[] = {
        {"plain ascii", QStringLiteral("c2VjcmV0"), QStringLiteral("secret")},
        {"plain japanese", QString::fromLatin1(QStringLiteral("合言葉").toUtf8().toBase64()),
         QStringLiteral("合言葉")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodePassword(c.stored), c.password) << c.name;

    // Another user's key cannot open the value: it is then taken as the plain form.
    SetPasswordKeyFile(f.app.file(QStringLiteral("other.key")));
    ASSERT_TRUE(WriteWholeFile(f.app.file(QStringLiteral("other.key")), QByteArray(32, 'k')));
    // A value that cannot be opened gives no error here: its base64 is decoded and the raw bytes
    // are read as UTF-8.
    EXPECT_EQ(DecodePassword(sealed), QString::fromUtf8(QByteArray::fromBase64(sealed.toLatin1())));
    EXPECT_NE(DecodePassword(sealed), QStringLiteral("secret"));
    // A damaged key file opens nothing either, and is not replaced by encoding.
    ASSERT_TRUE(WriteWholeFile(f.app.file(QStringLiteral("other.key")), "short"));
    EXPECT_NE(DecodePassword(sealed), QStringLiteral("secret"));
    // With a key file of five bytes encoding gives an empty string and logs the failure, so a
    // caller has to tell this from an empty password.
    EXPECT_EQ(EncodePassword(QStringLiteral("x")), QString());
    EXPECT_EQ(ReadWholeFile(f.app.file(QStringLiteral("other.key"))), QByteArray("short"));
    EXPECT_TRUE(f.log().contains(QStringLiteral("-******Encode:")));
}

TEST(Password, InvalidBase64IsLoggedAndGivesAnEmptyPassword) {
    PasswordFixture f;
    EXPECT_EQ(DecodePassword(QStringLiteral("not base64!")), QString());
    EXPECT_EQ(DecodePassword(QStringLiteral("パス")), QString());
    // Two failed calls give two entries, one for each.
    EXPECT_EQ(f.log().count(QStringLiteral("-***Decode:")), 2);
}

TEST(Password, ConcurrentFirstUseAgreesOnOneKey) {
    PasswordFixture f;
    constexpr int kThreads = 6;
    // Sized before the threads start, so each thread writes its own element and no lock or
    // reallocation is involved.
    std::vector<QString> sealed(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&sealed, i] {
            sealed[static_cast<size_t>(i)] = EncodePassword(QStringLiteral("pw"));
        });
    for (auto& t : threads)
        t.join();
    // Had two threads sealed with different keys, some values would not open with the key left in
    // the file and would come back as raw bytes instead of "pw".
    for (const QString& s : sealed)
        EXPECT_EQ(DecodePassword(s), QStringLiteral("pw"));
}
