// Any bytes as Tesmora.ini: the settings file and the typed loading on top of it. The settings
// read keep their rules, and what is read and saved is what the next start reads and saves
// again.
#include "common/AppGlobals.h"
#include "settings/IniFile.h"
#include "settings/OptionValues.h"
#include "settings/Password.h"
#include "settings/Settings.h"
#include "settings/SettingsIni.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
// The program folder of the run: the settings file, the error log, the password key and the
// image folder all stay in it.
std::unique_ptr<QTemporaryDir> scratch;

QString SettingsFile() {
    return scratch->filePath(QStringLiteral("Tesmora.ini"));
}

// Reads the file as the program does at start. ReadIni makes the image folder when it is
// missing, so the image folder is kept in the scratch folder whatever the bytes name.
void Load(TSettings& settings, QStringList& lastVols, bool& readable) {
    IniFile ini(SettingsFile());
    readable = ini.ReadError().isEmpty();
    ini.WriteString(QStringLiteral("Folder"), QStringLiteral("Images"),
                    scratch->filePath(QStringLiteral("Images")));
    ReadIni(ini, settings, lastVols);
}

// Saves as the program does at exit, over the file it read.
void Save(const TSettings& settings, const QStringList& lastVols) {
    IniFile ini(SettingsFile());
    WriteIni(ini, settings, lastVols);
    if (!ini.UpdateFile())
        __builtin_trap();
}

// The saved text without its password lines: the sealed form differs at every save.
QString SavedText() {
    QFile file(SettingsFile());
    if (!file.open(QIODevice::ReadOnly))
        __builtin_trap();
    const QByteArray bytes = file.readAll();
    QStringDecoder decode(
        QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    QString text = decode(bytes);
    static const QRegularExpression password(QStringLiteral("(?im)^password=.*$"));
    return text.remove(password);
}

void CheckRules(const TSettings& s) {
    if (s.AccessInterval < 60 || s.AccessInterval > 360)
        __builtin_trap();
    if (s.ProxyPort < 0 || s.ProxyPort > MaxPort)
        __builtin_trap();
    if (s.HomeURL.get().isEmpty() || s.ImageURL.get().isEmpty())
        __builtin_trap();
    if (s.SokuhoURL.get().contains(QStringLiteral("index.html")))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every save is flushed to its disk; in memory that costs nothing, and the runs are many.
    const QString memory = QStringLiteral("/dev/shm");
    scratch = QFileInfo(memory).isDir() && QFileInfo(memory).isWritable()
                  ? std::make_unique<QTemporaryDir>(memory + QStringLiteral("/settings_ini_fuzz"))
                  : std::make_unique<QTemporaryDir>();
    SetAppPath(scratch->path());
    SetPasswordKeyFile(scratch->filePath(QStringLiteral("password.key")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The error lines of one input are of no use to the next.
    QFile::remove(scratch->filePath(QStringLiteral("TesmoraError.log")));
    QFile file(SettingsFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        __builtin_trap();
    file.close();

    TSettings first;
    QStringList firstVols;
    bool readable = false;
    Load(first, firstVols, readable);
    CheckRules(first);
    // A file that cannot be read is left as it is at exit.
    if (!readable)
        return 0;
    Save(first, firstVols);
    const QString firstSaved = SavedText();

    TSettings second;
    QStringList secondVols;
    Load(second, secondVols, readable);
    if (!readable || secondVols != firstVols ||
        second.ProxyPassword.get() != first.ProxyPassword.get())
        __builtin_trap();
    Save(second, secondVols);
    if (SavedText() != firstSaved)
        __builtin_trap();
    return 0;
}
