// What the feed keeps in section Feed of the settings file.
#include "TestSupport.h"
#include "feed/FeedMemory.h"
#include "settings/IniFile.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
QDateTime Japan(int hour, int minute) {
    return QDateTime(QDate(2024, 5, 1), QTime(hour, minute), QTimeZone(9 * 3600));
}
} // namespace

TEST(FeedMemory, WhatItKeepsReadsBackAndDamagedValuesArePassedOver) {
    TempAppPath app;
    const QString file = app.file(QStringLiteral("Tesmora.ini"));
    {
        IniFile ini(file);
        TFeedMemory memory(ini);
        EXPECT_TRUE(memory.FirstStart());
        memory.MarkHandled(QStringLiteral("urn:a"), Japan(12, 5));
        memory.MarkHandled(QStringLiteral("urn:with blank"), Japan(12, 0));
        memory.SetLevel(QStringLiteral("桜島"),
                        {QStringLiteral("レベル３（入山規制）"), 3, Japan(12, 0), {}, {}, 0});
        // An older warning arriving late changes nothing; a separator in a text cannot break
        // the stored list.
        EXPECT_FALSE(memory.SetLevel(QStringLiteral("桜島"),
                                     {QStringLiteral("x"), 1, Japan(11, 0), {}, {}, 0}));
        memory.SetLevel(QStringLiteral("阿|蘇;山"),
                        {QStringLiteral("a;b|c"), 0, Japan(12, 1), {}, {}, 0});
        memory.Announced().Claim(QStringLiteral("浅間山"), 45413.5);
        ASSERT_TRUE(ini.UpdateFile());
    }
    IniFile ini(file);
    TFeedMemory memory(ini);
    EXPECT_FALSE(memory.FirstStart());
    EXPECT_EQ(memory.Newest(), Japan(12, 5));
    EXPECT_TRUE(memory.IsHandled(QStringLiteral("urn:a")));
    EXPECT_TRUE(memory.IsHandled(QStringLiteral("urn:with blank")));
    EXPECT_FALSE(memory.IsHandled(QStringLiteral("urn:with")));
    EXPECT_EQ(memory.Handled(),
              QStringList({QStringLiteral("urn:a"), QStringLiteral("urn:with blank")}));
    ASSERT_EQ(memory.Levels().size(), 2u);
    EXPECT_EQ(memory.Levels().at(QStringLiteral("桜島")).Text,
              QStringLiteral("レベル３（入山規制）"));
    EXPECT_EQ(memory.Levels().at(QStringLiteral("阿｜蘇；山")).Text, QStringLiteral("a；b｜c"));
    EXPECT_FALSE(memory.Announced().Claim(QStringLiteral("浅間山"), 45413.5));

    ini.WriteString(QStringLiteral("Feed"), QStringLiteral("Levels"),
                    QStringLiteral("桜島|9|x|2024-05-01T12:00:00+09:00;浅間山|2|レベル２|someday;"
                                   "霧島山|2|レベル２（火口周辺規制）|2024-05-01T12:00:00+09:00"));
    ini.WriteString(QStringLiteral("Feed"), QStringLiteral("Newest"), QStringLiteral("yesterday"));
    const TFeedMemory damaged(ini);
    EXPECT_EQ(damaged.Levels().size(), 1u);
    EXPECT_EQ(damaged.Levels().count(QStringLiteral("霧島山")), 1u);
    EXPECT_TRUE(damaged.FirstStart());
    EXPECT_TRUE(QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))))
                    .contains(QStringLiteral("-TFeedMemory.Read:")));
}

TEST(FeedMemory, OnlyTheLatestHandledIdsAreKept) {
    TempAppPath app;
    IniFile ini(app.file(QStringLiteral("Tesmora.ini")));
    TFeedMemory memory(ini);
    for (int i = 0; i < TFeedMemory::KeptIds + 5; ++i)
        memory.MarkHandled(QStringLiteral("urn:%1").arg(i), Japan(12, 0));
    EXPECT_EQ(memory.Handled().size(), TFeedMemory::KeptIds);
    EXPECT_FALSE(memory.IsHandled(QStringLiteral("urn:4")));
    EXPECT_TRUE(memory.IsHandled(QStringLiteral("urn:5")));
}
