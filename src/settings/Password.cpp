/*
 * Seals the password with libsodium's secret-key encryption and keeps nonce, authentication tag
 * and ciphertext together as one Base64 text. EncodePassword creates the key file when there is
 * none, while DecodePassword only reads it and takes bytes that do not open as the plain form.
 * Both turn a standard exception into a log entry and an empty result.
 */
#include "settings/Password.h"

#include "common/ErrorLog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Guards only keyFileOverride; the key file itself is protected by the way it is linked into
// place.
std::mutex keyFileMutex;
QString keyFileOverride;

void InitSodium() {
    // The static makes sodium_init run once, even with several threads. It returns 1 when the
    // library was already initialised, hence the test for 0 or more.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

// Reads the key; nothing when the file is missing or does not hold exactly one key.
std::optional<Key> ReadKey(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    Key key{};
    unsigned char extra = 0;
    const ssize_t got = ::read(fd, key.data(), key.size());
    // One more read must report the end of the file, so a file longer than a key is refused like a
    // shorter one.
    const ssize_t more = ::read(fd, &extra, 1);
    ::close(fd);
    if (got != static_cast<ssize_t>(key.size()) || more != 0) {
        // Unlike a plain memset, sodium_memzero is not optimised away.
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

// Creates the key file with mode 0600; when another writer got there first, its key is used.
// The key is written whole into a temporary file and then linked into place, so that no reader
// ever sees a key file that is still being written.
std::optional<Key> ReadOrCreateKey(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    if (auto key = ReadKey(path))
        return key;
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // mkostemp replaces the six X in place and needs them at the end. The temporary file lies in
    // the key's own folder because a hard link cannot cross file systems.
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    Key key{};
    crypto_secretbox_keygen(key.data());
    // fsync comes before the link, so the key's bytes are on disk before its final name appears.
    const bool written = ::fchmod(fd, 0600) == 0 &&
                         ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                         ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // link fails when the name exists, where rename would replace it. An existing key must stay,
    // since passwords sealed with it open with no other.
    const bool linked = written && closed && ::link(temporary.constData(), path.constData()) == 0;
    ::unlink(temporary.constData());
    if (linked)
        return key;
    // This key was not put in place, so it is wiped and whatever file now has the name is tried.
    sodium_memzero(key.data(), key.size());
    return ReadKey(path);
}
} // namespace

QString PasswordKeyFile() {
    std::lock_guard lock(keyFileMutex);
    if (!keyFileOverride.isEmpty())
        return keyFileOverride;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tesmora/password.key");
}

void SetPasswordKeyFile(const QString& path) {
    std::lock_guard lock(keyFileMutex);
    keyFileOverride = path;
}

QString EncodePassword(const QString& password) {
    if (password.isEmpty())
        return {};
    QByteArray sealed;
    try {
        InitSodium();
        std::optional<Key> key = ReadOrCreateKey(PasswordKeyFile());
        if (!key)
            throw std::runtime_error("the password key file cannot be read or created");
        const QByteArray plain = password.toUtf8();
        // The nonce takes 24 bytes and the tag 16, so a password of 8 UTF-8 bytes gives 48 sealed
        // bytes and 64 Base64 characters.
        sealed.resize(
            static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) +
            plain.size());
        auto* out = reinterpret_cast<unsigned char*>(sealed.data());
        // A fresh nonce for each call is required, as repeating one under the same key breaks the
        // encryption. It also makes the same password encode differently each time.
        randombytes_buf(out, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char*>(plain.constData()),
                              static_cast<unsigned long long>(plain.size()), out, key->data());
        sodium_memzero(key->data(), key->size());
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("******Encode"), QString::fromUtf8(e.what()));
        return {};
    }
    try {
        return QString::fromLatin1(sealed.toBase64());
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("***Encode"), QString::fromUtf8(e.what()));
        return {};
    }
}

QString DecodePassword(const QString& stored) {
    if (stored.isEmpty())
        return {};
    QByteArray bytes;
    try {
        // Strict decoding reports illegal characters, which the default mode would skip.
        auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw std::runtime_error("the stored password is not valid Base64");
        bytes = *decoded;
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("***Decode"), QString::fromUtf8(e.what()));
        return {};
    }
    try {
        InitSodium();
        constexpr auto overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
        // Anything shorter than nonce and tag cannot be sealed; the test also keeps the size of
        // plain from going negative.
        if (static_cast<size_t>(bytes.size()) >= overhead) {
            if (std::optional<Key> key = ReadKey(QFile::encodeName(PasswordKeyFile()))) {
                const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
                QByteArray plain(bytes.size() - static_cast<qsizetype>(overhead),
                                 Qt::Uninitialized);
                // Returns 0 only when the tag matches the key and bytes, which tells a sealed
                // password from the plain form.
                const int opened = crypto_secretbox_open_easy(
                    reinterpret_cast<unsigned char*>(plain.data()),
                    in + crypto_secretbox_NONCEBYTES,
                    static_cast<unsigned long long>(bytes.size()) - crypto_secretbox_NONCEBYTES, in,
                    key->data());
                sodium_memzero(key->data(), key->size());
                if (opened == 0)
                    return QString::fromUtf8(plain);
            }
        }
        // Not sealed with this user's key: the plain stored form.
        return QString::fromUtf8(bytes);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("******Decode"), QString::fromUtf8(e.what()));
        return {};
    }
}
