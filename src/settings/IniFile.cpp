/*
 * Loads an INI file into ordered sections of lines, answers lookups from memory and writes the
 * whole text back. The constructor works out the encoding and hands the decoded text to Parse. The
 * typed readers go through ReadString and the typed writers through WriteString, and nothing
 * reaches the disk before UpdateFile. Names match without regard to letter case, and the first
 * match wins. A read error recorded by the constructor blocks UpdateFile for the life of the
 * object.
 */
#include "settings/IniFile.h"

#include "common/TextHelpers.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <filesystem>
#include <limits>

namespace {
const QByteArray kUtf8Mark("\xEF\xBB\xBF");
const QByteArray kUtf16LeMark("\xFF\xFE");
const QByteArray kUtf16BeMark("\xFE\xFF");

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray MarkOf(QStringConverter::Encoding encoding) {
    switch (encoding) {
    case QStringConverter::Utf16LE:
        return kUtf16LeMark;
    case QStringConverter::Utf16BE:
        return kUtf16BeMark;
    default:
        return kUtf8Mark;
    }
}
} // namespace

// The sign comes before the base prefix: "-$10" gives -16, while "$-10" is refused. The value is
// assigned only on success, so a caller's variable keeps its content on failure.
bool TryParseIniInteger(const QString& text, int& value) {
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    if (digits.isEmpty())
        return false;
    // Each remaining character must be a digit of the base, which refuses a second sign or prefix:
    // "--5" and "$0x10" both fail here.
    for (const QChar c : digits) {
        const bool ok = base == 16 ? QStringLiteral("0123456789abcdefABCDEF").contains(c)
                                   : (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!ok)
            return false;
    }
    bool ok = false;
    const qulonglong magnitude = digits.toULongLong(&ok, base);
    if (!ok)
        return false;
    if (base == 16) {
        // Hexadecimal covers the full 32 bits; the top bit makes the value negative.
        if (magnitude > std::numeric_limits<quint32>::max())
            return false;
        // Going through quint32 and qint32 reads the pattern as two's complement: $FFFFFFFF
        // becomes -1, and -$FFFFFFFF becomes 1.
        qint64 bits = static_cast<qint32>(static_cast<quint32>(magnitude));
        if (negative) {
            // -$80000000 is refused because its negation, 2147483648, does not fit an int.
            if (bits == std::numeric_limits<qint32>::min())
                return false;
            bits = -bits;
        }
        value = static_cast<int>(bits);
        return true;
    }
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not. The
    // negation is done in 64 bits because it would overflow an int.
    const qint64 limit = negative ? -static_cast<qint64>(std::numeric_limits<int>::min())
                                  : std::numeric_limits<int>::max();
    if (magnitude > static_cast<qulonglong>(limit))
        return false;
    value = static_cast<int>(negative ? -static_cast<qint64>(magnitude)
                                      : static_cast<qint64>(magnitude));
    return true;
}

IniFile::IniFile(const QString& fileName) : FFileName(fileName) {
    // Only nothing at all under the name is a missing file; a link to nowhere counts as one too.
    std::error_code error;
    const auto type =
        std::filesystem::status(QFile::encodeName(fileName).toStdString(), error).type();
    // Tested before error, since the error code may be set for a missing file as well.
    if (type == std::filesystem::file_type::not_found)
        return;
    if (error) {
        FReadError = QStringLiteral("%1 cannot be read: %2")
                         .arg(fileName, QString::fromLocal8Bit(error.message()));
        return;
    }
    // A folder, pipe or device is turned away before it is opened; opening a pipe could wait for a
    // writer.
    if (type != std::filesystem::file_type::regular) {
        FReadError = QStringLiteral("%1 cannot be read: it is not a file").arg(fileName);
        return;
    }
    QFile file(fileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Covers a failed open and a failure during readAll, which has no error result of its own, so
    // a partly read file is never parsed.
    if (file.error() != QFileDevice::NoError) {
        FReadError = QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString());
        return;
    }
    // The mark is cut off before decoding and remembered for UpdateFile. Without a mark the bytes
    // are read as UTF-8, the initial FEncoding.
    if (bytes.startsWith(kUtf8Mark)) {
        FHasMark = true;
        bytes.remove(0, kUtf8Mark.size());
    } else if (bytes.startsWith(kUtf16LeMark)) {
        FHasMark = true;
        FEncoding = QStringConverter::Utf16LE;
        bytes.remove(0, kUtf16LeMark.size());
    } else if (bytes.startsWith(kUtf16BeMark)) {
        FHasMark = true;
        FEncoding = QStringConverter::Utf16BE;
        bytes.remove(0, kUtf16BeMark.size());
    }
    QStringDecoder decoder(FEncoding, QStringConverter::Flag::Stateless);
    Parse(decoder.decode(bytes));
}

// Blank lines, lines starting with ";" and lines ahead of the first section header are not taken
// into memory.
void IniFile::Parse(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    Section* current = nullptr;
    for (const QString& rawLine : text.split(lineBreak)) {
        const QString line = TrimBlanks(rawLine);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = TrimBlanks(line.mid(1, line.size() - 2));
            // A repeated header continues the section already held, so the lines of [A] and a
            // later [a] end up together. The pointer is set anew at each header because AddSection
            // may move the elements of FSections.
            current = FindSection(name);
            if (!current)
                current = &AddSection(name);
            continue;
        }
        if (!current)
            continue;
        // The first "=" splits the line, so "a=b=c" gives the key a and the value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            current->lines.push_back({line, QString(), false});
        else
            current->lines.push_back(
                {TrimBlanks(line.left(eq)), TrimBlanks(line.mid(eq + 1)), true});
    }
}

// The pointer leads into FSections and holds only until the next AddSection.
IniFile::Section* IniFile::FindSection(const QString& name) {
    for (Section& s : FSections)
        if (SameName(s.name, name))
            return &s;
    return nullptr;
}

// The cast is harmless because the search changes nothing; it lets both forms share one loop.
const IniFile::Section* IniFile::FindSection(const QString& name) const {
    return const_cast<IniFile*>(this)->FindSection(name);
}

// Lines without "=" never match. Of repeated keys the first one answers; the later ones stay in
// the section and are written back.
const IniFile::Line* IniFile::FindEntry(const QString& section, const QString& key) const {
    const Section* s = FindSection(section);
    if (!s)
        return nullptr;
    for (const Line& line : s->lines)
        if (line.hasValue && SameName(line.key, key))
            return &line;
    return nullptr;
}

// The reference is good until the next call, when the vector may grow and move its sections.
IniFile::Section& IniFile::AddSection(const QString& name) {
    FSections.push_back({name, {}});
    return FSections.back();
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Line* line = FindEntry(section, key);
    return line ? line->value : def;
}

// An absent key is read as empty text, which the parser refuses, so absent, empty and malformed
// values all end in def.
int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    int value = 0;
    return TryParseIniInteger(ReadString(section, key, QString()), value) ? value : def;
}

// Words are not understood: a stored "true" is not a number and gives def.
bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Parts may be short and the seconds may be left out: "2024/3/5 7:05" is read as five past seven,
// with 0 seconds.
TDateTime IniFile::ReadDateTime(const QString& section, const QString& key, TDateTime def) const {
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{1,4})/(\\d{1,2})/(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = form.match(ReadString(section, key, QString()));
    if (!m.hasMatch())
        return def;
    // A group that took no part in the match is captured as empty and counts as 0, which makes a
    // date alone midnight.
    const auto part = [&m](int i) {
        return m.captured(i).isEmpty() ? 0 : m.captured(i).toInt();
    };
    TDateTime value = 0;
    // The pattern checks only the digits, so the parts can still name no real date, such as
    // 2023/02/30.
    if (!TryEncodeDateTime(part(1), part(2), part(3), part(4), part(5), part(6), 0, value))
        return def;
    return value;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    return FindEntry(section, key) != nullptr;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    QString oneLine = value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Held as the file gives it back: reading trims the ends of every value.
    oneLine = TrimBlanks(oneLine);
    Section* s = FindSection(section);
    if (!s)
        s = &AddSection(section);
    // Changes the same first match that FindEntry returns, so the next read sees the new value. A
    // new key goes to the end of its section.
    for (Line& line : s->lines) {
        if (line.hasValue && SameName(line.key, key)) {
            line.value = oneLine;
            return;
        }
    }
    s->lines.push_back({key, oneLine, true});
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteDateTime(const QString& section, const QString& key, TDateTime value) {
    const QDateTime dt = DateTimeToQDateTime(value);
    // Milliseconds take no part in the test, since neither written form holds them.
    const bool midnight =
        dt.time().hour() == 0 && dt.time().minute() == 0 && dt.time().second() == 0;
    WriteString(section, key,
                dt.toString(midnight ? QStringLiteral("yyyy/MM/dd")
                                     : QStringLiteral("yyyy/MM/dd hh:mm:ss")));
}

bool IniFile::UpdateFile() {
    if (!FReadError.isEmpty()) {
        FWriteError = QStringLiteral("%1 was not saved: it could not be read at start, and "
                                     "saving would replace what it holds")
                          .arg(FFileName);
        return false;
    }
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const Section& s : FSections) {
        text += QLatin1Char('[') + s.name + QLatin1Char(']') + crlf;
        for (const Line& line : s.lines)
            text += (line.hasValue ? line.key + QLatin1Char('=') + line.value : line.key) + crlf;
        // Parse skips the blank line after each section, so these do not pile up over repeated
        // saves.
        text += crlf;
    }
    QStringEncoder encoder(FEncoding, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    // The mark is added as raw bytes after encoding, mirroring its removal before decoding.
    if (FHasMark)
        bytes.prepend(MarkOf(FEncoding));

    // The new content goes to a temporary file beside the old one and replaces it only when
    // completely written, so a crash or a full disk leaves the previous file intact.
    QSaveFile file(FFileName);
    // The chain stops at the first failure, so commit, which puts the new file in place, runs only
    // after a complete write.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
        FWriteError.clear();
        return true;
    }
    // An unfinished temporary file goes with the QSaveFile.
    FWriteError = QStringLiteral("%1 cannot be written: %2").arg(FFileName, file.errorString());
    return false;
}
