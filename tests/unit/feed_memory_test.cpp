// What the feed keeps in section Feed of the settings file.
#include "TestSupport.h"
#include "feed/FeedMemory.h"
#include "settings/IniFile.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
// The offset is fixed at nine hours, so these times name the same instants whatever zone the test
// machine is in.
QDateTime Japan(int hour, int minute) {
    return QDateTime(QDate(2024, 5, 1), QTime(hour, minute), QTimeZone(9 * 3600));
}
} // namespace

TEST(FeedMemory, WhatItKeepsReadsBackAndDamagedValuesArePassedOver) {
    TempAppPath app;
    const QString file = app.file(QStringLiteral("Tesmora.ini"));
    {
        // The inner block ends both objects after UpdateFile, so the checks below read a new
        // IniFile from the file on disk and not from memory left over here.
        IniFile ini(file);
        TFeedMemory memory(ini);
        EXPECT_TRUE(memory.FirstStart());
        memory.MarkHandled(QStringLiteral("urn:a"), Japan(12, 5));
        // Marked second but with the earlier time, 12:00 against 12:05, so Newest below must stay
        // at 12:05: it is the latest time seen, not the time of the last call.
        memory.MarkHandled(QStringLiteral("urn:with blank"), Japan(12, 0));
        memory.SetLevel(QStringLiteral("桜島"),
                        {QStringLiteral("レベル３（入山規制）"), 3, Japan(12, 0), {}, {}, 0});
        // An older warning arriving late changes nothing; a separator in a text cannot break
        // the stored list.
        EXPECT_FALSE(memory.SetLevel(QStringLiteral("桜島"),
                                     {QStringLiteral("x"), 1, Japan(11, 0), {}, {}, 0}));
        // Both the volcano's name and the text hold the characters that divide the stored list.
        memory.SetLevel(QStringLiteral("阿|蘇;山"),
                        {QStringLiteral("a;b|c"), 0, Japan(12, 1), {}, {}, 0});
        ASSERT_TRUE(ini.UpdateFile());
    }
    IniFile ini(file);
    TFeedMemory memory(ini);
    EXPECT_FALSE(memory.FirstStart());
    EXPECT_EQ(memory.Newest(), Japan(12, 5));
    EXPECT_TRUE(memory.IsHandled(QStringLiteral("urn:a")));
    EXPECT_TRUE(memory.IsHandled(QStringLiteral("urn:with blank")));
    // The blank inside an id must not split it in two on reading, or "urn:with" would count as
    // handled.
    EXPECT_FALSE(memory.IsHandled(QStringLiteral("urn:with")));
    EXPECT_EQ(memory.Handled(),
              QStringList({QStringLiteral("urn:a"), QStringLiteral("urn:with blank")}));
    ASSERT_EQ(memory.Levels().size(), 2u);
    EXPECT_EQ(memory.Levels().at(QStringLiteral("桜島")).Text,
              QStringLiteral("レベル３（入山規制）"));
    // Separators come back as their full-width forms, in the key as well as in the text. A lookup
    // after reading has to use the replaced name.
    EXPECT_EQ(memory.Levels().at(QStringLiteral("阿｜蘇；山")).Text, QStringLiteral("a；b｜c"));

    // Entries are divided by semicolons, fields by bars: name, level, text, time. The first entry
    // has level 9 and the second a time that is no date, so both are dropped and only the third is
    // left. It also shows that an entry with just these four fields is still accepted.
    ini.WriteString(QStringLiteral("Feed"), QStringLiteral("Levels"),
                    QStringLiteral("桜島|9|x|2024-05-01T12:00:00+09:00;浅間山|2|レベル２|someday;"
                                   "霧島山|2|レベル２（火口周辺規制）|2024-05-01T12:00:00+09:00"));
    ini.WriteString(QStringLiteral("Feed"), QStringLiteral("Newest"), QStringLiteral("yesterday"));
    // Built on the same IniFile, so it sees the values just written without a trip to disk.
    const TFeedMemory damaged(ini);
    EXPECT_EQ(damaged.Levels().size(), 1u);
    EXPECT_EQ(damaged.Levels().count(QStringLiteral("霧島山")), 1u);
    // An unreadable Newest makes this a first start again, even though the handled ids were not
    // touched.
    EXPECT_TRUE(damaged.FirstStart());
    EXPECT_TRUE(QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))))
                    .contains(QStringLiteral("-TFeedMemory.Read:")));
}

TEST(FeedMemory, OnlyTheLatestHandledIdsAreKept) {
    TempAppPath app;
    IniFile ini(app.file(QStringLiteral("Tesmora.ini")));
    TFeedMemory memory(ini);
    // Five ids too many, all with the same time, so the order of marking decides which go: urn:0
    // to urn:4 are dropped and urn:5 is the oldest one kept.
    for (int i = 0; i < TFeedMemory::KeptIds + 5; ++i)
        memory.MarkHandled(QStringLiteral("urn:%1").arg(i), Japan(12, 0));
    EXPECT_EQ(memory.Handled().size(), TFeedMemory::KeptIds);
    EXPECT_FALSE(memory.IsHandled(QStringLiteral("urn:4")));
    EXPECT_TRUE(memory.IsHandled(QStringLiteral("urn:5")));
}

TEST(FeedMemory, EventsPendingReportsAndTheLevelBeforeReadBack) {
    TempAppPath app;
    IniFile ini(app.file(QStringLiteral("Tesmora.ini")));
    // The key itself contains a bar, so it must survive storage unchanged for Find to meet it
    // again.
    const QString key = QStringLiteral("噴火速報|20140927120000_312");
    {
        // No UpdateFile here: the second memory reads what the first one has put into the shared
        // IniFile.
        TFeedMemory memory(ini);
        // The callback edits the event in place. Announced is left alone and must read back as
        // false.
        memory.UpdateEvent(key, Japan(12, 0), [](TFeedEvent& e) {
            e.Volcano = QStringLiteral("御嶽山");
            e.Withdrawn = true;
        });
        // Unlike the level texts, ids have to come back exactly, with blank, bar, semicolon and
        // percent sign, since they are compared with later ones.
        memory.SetPending({QStringLiteral("urn:a b"), QStringLiteral("urn:c|d;e%")});
        // After the time come the key of the event that set the level, then the text and level
        // that held before it.
        memory.SetLevel(QStringLiteral("浅間山"),
                        {QStringLiteral("レベル３（入山規制）"), 3, Japan(12, 0),
                         QStringLiteral("噴火警報・予報|306"),
                         QStringLiteral("レベル１（活火山であることに留意）"), 1});
    }
    TFeedMemory memory(ini);
    const TFeedEvent* event = memory.Events().Find(key);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Volcano, QStringLiteral("御嶽山"));
    EXPECT_TRUE(event->Withdrawn);
    EXPECT_FALSE(event->Announced);
    EXPECT_EQ(event->Time, Japan(12, 0));
    EXPECT_EQ(memory.Pending(),
              QStringList({QStringLiteral("urn:a b"), QStringLiteral("urn:c|d;e%")}));
    EXPECT_EQ(memory.VolcanoOfLevel(QStringLiteral("噴火警報・予報|306")),
              QStringLiteral("浅間山"));
    // The event key leads back to the volcano, and the level before it, 1, takes the place of 3.
    EXPECT_TRUE(memory.WithdrawLevel(QStringLiteral("噴火警報・予報|306"), Japan(12, 10)));
    EXPECT_EQ(memory.Levels().at(QStringLiteral("浅間山")).Level, 1);
    EXPECT_TRUE(app.errorLog().isEmpty()) << app.errorLog().toStdString();
}

// A week of events is kept, at most KeptEvents of them: a long run does not grow the file.
TEST(FeedMemory, OldAndSurplusEventsAreForgotten) {
    TFeedEvents events;
    const QDateTime start = Japan(12, 0);
    events.Touch(QStringLiteral("old"), start);
    // Eight days after the first entry, so touching this one pushes "old" out of the week that is
    // kept.
    events.Touch(QStringLiteral("week later"), start.addDays(8));
    EXPECT_EQ(events.Find(QStringLiteral("old")), nullptr);
    // With "week later" that makes KeptEvents + 11 entries, each a second apart from e0 on. The
    // surplus is taken from the oldest end, so e0 goes and the last one stays.
    for (int i = 0; i < TFeedEvents::KeptEvents + 10; ++i)
        events.Touch(QStringLiteral("e%1").arg(i), start.addDays(8).addSecs(i));
    EXPECT_EQ(static_cast<int>(events.Entries().size()), TFeedEvents::KeptEvents);
    EXPECT_NE(events.Find(QStringLiteral("e%1").arg(TFeedEvents::KeptEvents + 9)), nullptr);
    EXPECT_EQ(events.Find(QStringLiteral("e0")), nullptr);
}
