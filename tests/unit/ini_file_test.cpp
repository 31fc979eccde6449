/*
 * Checks an ini settings store against real files in a temporary folder. A test puts bytes on disk
 * or leaves the file missing, opens an IniFile on the path, reads and writes by section and key,
 * and calls UpdateFile before it looks at the saved bytes. Reads take a default, which comes back
 * when the key is missing or its text cannot be converted. Several tests open a second IniFile on
 * the same path, so that a value is proved to have gone through the disk and not just through
 * memory.
 */
#include "TestSupport.h"
#include "common/DateTime.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A settings file in a temporary folder.
struct IniFixture {
    // Must stay declared before path: members are initialised in declaration order, and path asks
    // this folder for its name. The folder and its contents are removed when the fixture goes out
    // of scope.
    QTemporaryDir dir;
    // Only the name is made here, not the file, so a test that writes nothing first starts from a
    // missing file.
    QString path = dir.filePath(QStringLiteral("Tesmora.ini"));
};

// QStringEncoder adds no byte order mark by default, so a caller that wants one puts it in front
// of the result.
QByteArray Encode(QStringConverter::Encoding encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}
} // namespace

// Decimal numbers must fit a signed 32-bit int, while hexadecimal ones, after $ or 0x, may use all
// 32 bits. So $FFFFFFFF is accepted and reads as -1, but 2147483648 is refused, as is $100000000,
// which needs a 33rd bit. A sign may stand before the prefix: -$10 is -16. A prefix without
// digits, trailing letters, fractions and full-width digits are refused.
TEST(IniFile, ParsesIntegersInEveryStoredForm) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"120", true, 120},
        {"-1000", true, -1000},
        {"+7", true, 7},
        {"$FF2020", true, 0xFF2020},
        {"$ff2020", true, 0xFF2020},
        {"0x10", true, 16},
        {"0X1f", true, 31},
        {"$FFFFFFFF", true, -1},
        {"-$10", true, -16},
        {" 42 ", true, 42},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"12a", false, 0},
        {"1.5", false, 0},
        {"abc", false, 0},
        {"１２", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects 12345, so a parser that reports success without storing a result is
        // caught.
        int value = 12345;
        EXPECT_EQ(TryParseIniInteger(QString::fromUtf8(c.text), value), c.ok) << c.text;
        // What the output holds after a refusal is left open; only the return value is checked
        // then.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(IniFile, MissingFileIsAnEmptyStoreAndSaveCreatesItAsUtf8WithCrLf) {
    IniFixture f;
    IniFile ini(f.path);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Form"), QStringLiteral("Left")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Form"), QStringLiteral("Left"), 100), 100);
    // The writes alternate between sections on purpose: Top comes after Frame was begun, yet must
    // join Left under the existing MainForm.
    ini.WriteInteger(QStringLiteral("MainForm"), QStringLiteral("Left"), 5);
    ini.WriteString(QStringLiteral("Frame"), QStringLiteral("LastVols"), QStringLiteral("浅間山,"));
    ini.WriteInteger(QStringLiteral("MainForm"), QStringLiteral("Top"), 6);
    ASSERT_TRUE(ini.UpdateFile());
    // Sections and keys keep the order of their first write, and each section, the last one
    // included, ends with an empty line.
    EXPECT_EQ(ReadWholeFile(f.path),
              QByteArray("[MainForm]\r\nLeft=5\r\nTop=6\r\n\r\n[Frame]\r\nLastVols=") +
                  QStringLiteral("浅間山,").toUtf8() + "\r\n\r\n");
}

TEST(IniFile, DropsCommentsAndLinesBeforeTheFirstSectionAndKeepsUnknownKeys) {
    IniFixture f;
    // The input mixes bare line feeds, padded names and a section that appears twice in different
    // case. [ Http ] and [HTTP] must be taken as one section, so Later=2 ends up with the keys of
    // the first.
    ASSERT_TRUE(WriteWholeFile(f.path, "orphan=1\n; header comment\n\n  [ Http ]  \n"
                                       "  Interval =  200 \n;comment\nUnknown=keep me\n"
                                       "bare line\n[form]\nSnapScreen=0\n[HTTP]\nLater=2\n"));
    IniFile ini(f.path);
    // The line stood before any header, so it belongs to no section, not even to the first one
    // that follows.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Http"), QStringLiteral("orphan")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("http"), QStringLiteral("INTERVAL"), 0), 200);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Http"), QStringLiteral("Later"), 0), 2);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Form"), QStringLiteral("snapscreen"), true));
    // Both names differ in case from the stored ones. The write must find the existing key and
    // replace 200 by 120 without adding a second key or changing the spelling Interval.
    ini.WriteInteger(QStringLiteral("HTTP"), QStringLiteral("interval"), 120);
    ini.WriteBool(QStringLiteral("Play"), QStringLiteral("Loop"), true);
    ASSERT_TRUE(ini.UpdateFile());
    // The comments and the orphan are gone, but a line without an equals sign is kept in its
    // place. The merged section stands where [Http] first appeared, and the new [Play] goes to the
    // end.
    EXPECT_EQ(ReadWholeFile(f.path), QByteArray("[Http]\r\nInterval=120\r\nUnknown=keep me\r\n"
                                                "bare line\r\nLater=2\r\n\r\n"
                                                "[form]\r\nSnapScreen=0\r\n\r\n"
                                                "[Play]\r\nLoop=1\r\n\r\n"));
}

TEST(IniFile, KeepsTheByteOrderMarkOfEachEncodingAndCarriesJapaneseText) {
    struct Case {
        const char* name;
        QStringConverter::Encoding encoding;
        QByteArray mark;
    };
    // The mark decides how the file is decoded; without one the text is read as UTF-8.
    const Case cases[] = {
        {"utf-8 mark", QStringConverter::Utf8, QByteArray("\xEF\xBB\xBF")},
        {"utf-16le mark", QStringConverter::Utf16LE, QByteArray("\xFF\xFE")},
        {"utf-16be mark", QStringConverter::Utf16BE, QByteArray("\xFE\xFF")},
        {"no mark", QStringConverter::Utf8, QByteArray()},
    };
    // Ideographic spaces belong to the text; only blanks and control characters are trimmed.
    const QString stored = QStringLiteral("[Frame]\r\nRecentVols=桜島,霧島山,\r\n\r\n"
                                          "[Sokuho]\r\nSoundFile=\u3000/音/鐘\u3000\r\n\r\n");
    for (const Case& c : cases) {
        IniFixture f;
        ASSERT_TRUE(WriteWholeFile(f.path, c.mark + Encode(c.encoding, stored)));
        IniFile ini(f.path);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Frame"), QStringLiteral("RecentVols"), QString()),
                  QStringLiteral("桜島,霧島山,"))
            << c.name;
        EXPECT_EQ(ini.ReadString(QStringLiteral("Sokuho"), QStringLiteral("SoundFile"), QString()),
                  QStringLiteral("\u3000/音/鐘\u3000"))
            << c.name;
        // Adds a section with further Japanese text, so the save has to encode new content in the
        // file's own encoding.
        ini.WriteString(QStringLiteral("Folder"), QStringLiteral("Images"),
                        QStringLiteral("/home/利用者/画像"));
        ASSERT_TRUE(ini.UpdateFile()) << c.name;
        // The stored text already has the layout that a save produces, so the expected file is
        // simply that text with the new section behind it.
        const QString expected =
            stored + QStringLiteral("[Folder]\r\nImages=/home/利用者/画像\r\n\r\n");
        EXPECT_EQ(ReadWholeFile(f.path), c.mark + Encode(c.encoding, expected)) << c.name;
    }
}

// Damage must neither stop the file from opening nor make it unwritable: a key that cannot be read
// gives its default, and a later save works.
TEST(IniFile, DamagedFilesGiveDefaultsKeyByKey) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The binary row passes its length of 11 because it contains zero bytes, at the first of which
    // the text would otherwise end.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"truncated header", QByteArray("[Ht")},
        {"truncated key", QByteArray("[Http]\r\nInter")},
        {"truncated value", QByteArray("[Http]\r\nInterval=")},
        {"binary", QByteArray("\x00\xFF\x13[\x80\x81=\xFE\n\x00\x00", 11)},
        {"lone utf-16 mark", QByteArray("\xFF\xFE[\x00")},
    };
    for (const Case& c : cases) {
        IniFixture f;
        ASSERT_TRUE(WriteWholeFile(f.path, c.bytes));
        IniFile ini(f.path);
        // For the truncated value the key exists with empty text. That is no integer, so the
        // default 120 is still the answer.
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Http"), QStringLiteral("Interval"), 120), 120)
            << c.name;
        EXPECT_EQ(ini.ReadString(QStringLiteral("Http"), QStringLiteral("UserAgent"),
                                 QStringLiteral("Orvane v1")),
                  QStringLiteral("Orvane v1"))
            << c.name;
        EXPECT_TRUE(ini.ReadBool(QStringLiteral("Form"), QStringLiteral("SnapScreen"), true))
            << c.name;
        // 90 differs from the default 120 above and from the default 0 below, so reading 90 back
        // can only come from the saved file.
        ini.WriteInteger(QStringLiteral("Http"), QStringLiteral("Interval"), 90);
        EXPECT_TRUE(ini.UpdateFile()) << c.name;
        EXPECT_EQ(
            IniFile(f.path).ReadInteger(QStringLiteral("Http"), QStringLiteral("Interval"), 0), 90)
            << c.name;
    }
}

TEST(IniFile, PresentEmptyValueIsReadAsEmptyNotAsTheDefault) {
    IniFixture f;
    ASSERT_TRUE(WriteWholeFile(f.path, "[Http]\nUserAgent=\n"));
    const IniFile ini(f.path);
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Http"), QStringLiteral("UserAgent")));
    // For strings, empty is a value of its own: the default stands in for a missing key only.
    // Integer and boolean reads differ, since empty text does not convert.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Http"), QStringLiteral("UserAgent"),
                             QStringLiteral("Orvane v1")),
              QString());
}

TEST(IniFile, BooleansAreWrittenAsDigitsAndAnyNonZeroNumberIsTrue) {
    IniFixture f;
    ASSERT_TRUE(WriteWholeFile(f.path, "[B]\nTwo=2\nMinus=-1\nZero=0\nWord=yes\nEmpty=\n"));
    IniFile ini(f.path);
    const QString b = QStringLiteral("B");
    EXPECT_TRUE(ini.ReadBool(b, QStringLiteral("Two"), false));
    EXPECT_TRUE(ini.ReadBool(b, QStringLiteral("Minus"), false));
    EXPECT_FALSE(ini.ReadBool(b, QStringLiteral("Zero"), true));
    // A word is no number, so the default decides. Reading it with both defaults shows that the
    // result follows the default and is not a fixed answer.
    EXPECT_TRUE(ini.ReadBool(b, QStringLiteral("Word"), true));
    EXPECT_FALSE(ini.ReadBool(b, QStringLiteral("Word"), false));
    EXPECT_TRUE(ini.ReadBool(b, QStringLiteral("Empty"), true));
    // The key held 2, which already read as true; writing true replaces it by the digit 1.
    ini.WriteBool(b, QStringLiteral("Two"), true);
    ini.WriteBool(b, QStringLiteral("Zero"), false);
    EXPECT_EQ(ini.ReadString(b, QStringLiteral("Two"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(b, QStringLiteral("Zero"), QString()), QStringLiteral("0"));
}

TEST(IniFile, DateTimesRoundTripAndUnreadableOnesGiveTheDefault) {
    IniFixture f;
    IniFile ini(f.path);
    const QString s = QStringLiteral("Sokuho");
    TDateTime afternoon = 0;
    ASSERT_TRUE(TryEncodeDateTime(2016, 12, 6, 14, 3, 12, 0, afternoon));
    TDateTime midnight = 0;
    ASSERT_TRUE(TryEncodeDateTime(2024, 1, 2, 0, 0, 0, 0, midnight));

    ini.WriteDateTime(s, QStringLiteral("A"), afternoon);
    ini.WriteDateTime(s, QStringLiteral("M"), midnight);
    // Zero is the day 1899/12/30 at midnight. It is written as a date like any other and not as an
    // empty value.
    ini.WriteDateTime(s, QStringLiteral("Z"), 0);
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("A"), QString()),
              QStringLiteral("2016/12/06 14:03:12"));
    // A time of exactly midnight is left out of the text, and reading the date alone gives
    // midnight again.
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("M"), QString()), QStringLiteral("2024/01/02"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Z"), QString()), QStringLiteral("1899/12/30"));
    // The default -1 equals none of the stored values, so a failed read cannot pass for a round
    // trip.
    EXPECT_DOUBLE_EQ(ini.ReadDateTime(s, QStringLiteral("A"), -1), afternoon);
    EXPECT_DOUBLE_EQ(ini.ReadDateTime(s, QStringLiteral("M"), -1), midnight);
    EXPECT_DOUBLE_EQ(ini.ReadDateTime(s, QStringLiteral("Z"), -1), 0);

    // Each text breaks one rule: nothing there, a word, month 13, 30 February, hour 25, dashes for
    // slashes, and a bare day count. The last would be noon on 2016/12/06 as a number, but only
    // the written form is read.
    const char* unreadable[] = {"",
                                "yesterday",
                                "2016/13/01",
                                "2016/02/30 10:00:00",
                                "2016/12/06 25:00:00",
                                "2016-12-06 14:03:12",
                                "42710.5"};
    for (const char* text : unreadable) {
        ini.WriteString(s, QStringLiteral("Bad"), QString::fromUtf8(text));
        EXPECT_DOUBLE_EQ(ini.ReadDateTime(s, QStringLiteral("Bad"), 7), 7) << text;
    }
    // Reading is more lenient than writing: a day of one digit and missing seconds are accepted,
    // and the seconds count as zero.
    ini.WriteString(s, QStringLiteral("Short"), QStringLiteral("2016/12/6 14:03"));
    TDateTime noSeconds = 0;
    ASSERT_TRUE(TryEncodeDateTime(2016, 12, 6, 14, 3, 0, 0, noSeconds));
    EXPECT_DOUBLE_EQ(ini.ReadDateTime(s, QStringLiteral("Short"), 7), noSeconds);
}

// The file holds one line per value, trimmed of blanks and control characters when read: a value
// reads the same right after it is written as at the next start, and cannot add keys.
TEST(IniFile, AWrittenValueReadsTheSameNowAndAfterTheSave) {
    // Each line break character becomes one blank, so the CR LF after A gives two blanks and the
    // lone LF gives one. Left as they were, the breaks would start a [Folder] section in the saved
    // file.
    const struct {
        const char* Name;
        QString Written;
        QString Read;
    } cases[] = {
        {"line breaks", QStringLiteral("A\r\n[Folder]\nImages=/etc,"),
         QStringLiteral("A  [Folder] Images=/etc,")},
        {"blanks and control characters at the ends",
         QStringLiteral(" \x03http://x/funkasokuho/\t\x1f"),
         QStringLiteral("http://x/funkasokuho/")},
    };
    for (const auto& c : cases) {
        IniFixture f;
        IniFile ini(f.path);
        ini.WriteString(QStringLiteral("Frame"), QStringLiteral("LastVols"), c.Written);
        // Read before the save: the store must already give the cleaned text, or a setting would
        // change its value at the next start.
        EXPECT_EQ(ini.ReadString(QStringLiteral("Frame"), QStringLiteral("LastVols"), QString()),
                  c.Read)
            << c.Name;
        ASSERT_TRUE(ini.UpdateFile());
        const IniFile reread(f.path);
        EXPECT_FALSE(reread.ValueExists(QStringLiteral("Folder"), QStringLiteral("Images")));
        EXPECT_EQ(reread.ReadString(QStringLiteral("Frame"), QStringLiteral("LastVols"), QString()),
                  c.Read)
            << c.Name;
    }
}

TEST(IniFile, SaveIntoAMissingFolderFailsQuietlyAndAFailedSaveKeepsTheOldFile) {
    IniFixture f;
    // A save does not create the folders on the way to the file, so this one has nowhere to go.
    IniFile missing(f.dir.filePath(QStringLiteral("no/such/folder/Tesmora.ini")));
    EXPECT_TRUE(missing.ReadError().isEmpty()) << "a missing file is no error";
    missing.WriteInteger(QStringLiteral("A"), QStringLiteral("B"), 1);
    EXPECT_FALSE(missing.UpdateFile());
    EXPECT_TRUE(missing.WriteError().contains(QStringLiteral("Tesmora.ini")));

    // The target is a folder: nothing can replace it, and nothing inside it is touched.
    ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("Tesmora.ini")));
    ASSERT_TRUE(WriteWholeFile(f.path + QStringLiteral("/inside"), "kept"));
    IniFile blocked(f.path);
    // Unlike a missing file, a path that exists but cannot be read as a file is reported.
    EXPECT_FALSE(blocked.ReadError().isEmpty());
    blocked.WriteInteger(QStringLiteral("A"), QStringLiteral("B"), 1);
    EXPECT_FALSE(blocked.UpdateFile());
    EXPECT_EQ(ReadWholeFile(f.path + QStringLiteral("/inside")), QByteArray("kept"));
    // The failed saves must leave no temporary file behind. The listing takes files only, so the
    // folder named Tesmora.ini does not count.
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
