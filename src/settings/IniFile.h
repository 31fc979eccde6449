#pragma once
// The settings file held in memory: a Windows-style INI file of sections and key=value lines,
// read whole at start and rewritten whole at exit.
#include "common/DateTime.h"

#include <QString>
#include <QStringConverter>
#include <vector>

// Integer text as the settings file holds it: decimal, or hexadecimal after "$", "0x" or "0X",
// with an optional sign. False when the text is not such a number.
bool TryParseIniInteger(const QString& text, int& value);

class IniFile {
public:
    // Loads the file; a missing file gives an empty store. A file that is there but cannot be
    // read also gives an empty store, and ReadError says why: UpdateFile then leaves it alone.
    explicit IniFile(const QString& fileName);

    const QString& FileName() const { return FFileName; }
    // Why the file could not be read; empty when it was read or did not exist.
    const QString& ReadError() const { return FReadError; }

    // A present key gives its value, even an empty one; an absent key gives def.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // A value that is not a number gives def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // Read as an integer; any value other than 0 is true.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // "yyyy/MM/dd hh:mm:ss" or "yyyy/MM/dd"; an unreadable value gives def.
    TDateTime ReadDateTime(const QString& section, const QString& key, TDateTime def) const;
    bool ValueExists(const QString& section, const QString& key) const;

    // Line breaks inside a value become blanks, so a value can never add lines to the file; blanks
    // and control characters at its ends go, as reading the file drops them.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // The time is left out when it is exactly midnight.
    void WriteDateTime(const QString& section, const QString& key, TDateTime value);

    // Rewrites the whole file atomically, in the encoding it was read in (with its byte-order
    // mark), CR LF line ends. False when the file cannot be written, or could not be read (its
    // content would be lost); the old file then stays and WriteError says why.
    bool UpdateFile();
    const QString& WriteError() const { return FWriteError; }

private:
    // A key line, or a line without "=" that is kept as it stands.
    struct Line {
        QString key;
        QString value;
        bool hasValue = true;
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };

    void Parse(const QString& text);
    Section* FindSection(const QString& name);
    const Section* FindSection(const QString& name) const;
    const Line* FindEntry(const QString& section, const QString& key) const;
    Section& AddSection(const QString& name);

    QString FFileName;
    QString FReadError;
    QString FWriteError;
    QStringConverter::Encoding FEncoding = QStringConverter::Utf8;
    bool FHasMark = false;
    std::vector<Section> FSections;
};
