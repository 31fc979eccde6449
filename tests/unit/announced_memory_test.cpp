// What the alarm keeps of the bulletins announced, in section Feed of the settings file.
#include "TestSupport.h"
#include "alarm/AnnouncedMemory.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

TEST(AnnouncedMemory, AnnouncedBulletinsReadBackAndDamagedRecordsArePassedOver) {
    TempAppPath app;
    const QString file = app.file(QStringLiteral("Tesmora.ini"));
    {
        IniFile ini(file);
        TAnnouncedMemory memory(ini);
        EXPECT_TRUE(memory.Announced().Claim(QStringLiteral("浅間山"), 45413.5));
        ASSERT_TRUE(ini.UpdateFile());
    }
    IniFile ini(file);
    {
        TAnnouncedMemory memory(ini);
        EXPECT_FALSE(memory.Announced().Claim(QStringLiteral("浅間山"), 45413.5));
        EXPECT_TRUE(app.errorLog().isEmpty()) << app.errorLog().toStdString();
    }
    ini.WriteString(QStringLiteral("Feed"), QStringLiteral("Announced"),
                    QStringLiteral("桜島|someday;浅間山|2024-05-01T12:00:00+09:00"));
    TAnnouncedMemory damaged(ini);
    ASSERT_EQ(damaged.Announced().Entries().size(), 1u);
    EXPECT_EQ(damaged.Announced().Entries()[0].Volcano, QStringLiteral("浅間山"));
    EXPECT_TRUE(app.errorLog().contains(QStringLiteral("-TAnnouncedMemory.Read:")));
}

// The announced time is the agency's clock: it reads back the same in a zone whose clocks skip
// that very hour, and so does one written without its offset by an earlier version.
TEST(AnnouncedMemory, AnAnnouncedTimeReadsBackInASummerTimeGapOfTheMachinesZone) {
    const ScopedTimeZone berlin("Europe/Berlin");
    TempAppPath app;
    // 31 March 2024, 02:30 does not exist in Berlin.
    const TDateTime inGap = DateTimeAt(2024, 3, 31, 2, 30);
    IniFile ini(app.file(QStringLiteral("Tesmora.ini")));
    {
        TAnnouncedMemory memory(ini);
        memory.Announced().Claim(QStringLiteral("浅間山"), inGap);
    }
    EXPECT_TRUE(ini.ReadString(QStringLiteral("Feed"), QStringLiteral("Announced"), {})
                    .endsWith(QStringLiteral("+09:00")));
    {
        TAnnouncedMemory memory(ini);
        EXPECT_FALSE(memory.Announced().Claim(QStringLiteral("浅間山"), inGap));
    }
    ini.WriteString(QStringLiteral("Feed"), QStringLiteral("Announced"),
                    QStringLiteral("桜島|2024-03-31T02:30:00"));
    TAnnouncedMemory older(ini);
    EXPECT_FALSE(older.Announced().Claim(QStringLiteral("桜島"), inGap));
    EXPECT_TRUE(app.errorLog().isEmpty()) << app.errorLog().toStdString();
}
