// The agency's own sample reports through what the program does with a report: which sound,
// which lines and marks the bulletin window shows, and which alert levels stay. The reports are
// handed over as polls of the watcher would hand them; no network is involved.
#include "TestSupport.h"
#include "alarm/Alarm.h"
#include "alarm/AnnouncedMemory.h"
#include "alarm/NoticeCentre.h"
#include "alarm/SoundPlayer.h"
#include "feed/FeedMemory.h"
#include "feed/FeedMonitor.h"
#include "gui/bulletin/FunkaSokuhoForm.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QRegularExpression>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <variant>

namespace {
// Counts the requests to play and ignores the file asked for, so the tests learn how often a sound
// was due without making one.
class CountingPlayer : public TSoundPlayer {
public:
    void PlayFile(const QString&) override { ++Sounds; }
    int Sounds = 0;
};

// The bulletin window's lines as they are; bulletins go to the alarm.
class WindowOutlets : public TFeedOutlets {
public:
    // Keeps references only: the form and the alarm must outlive this object, which is why Stop
    // frees Outlets before Alarm.
    WindowOutlets(TFunkaSokuhoForm& form, TAlarm& alarm) : Form(form), Alarm(alarm) {}
    void AddLine(const TFeedLine& line, bool replace) override { Form.AddFeedLine(line, replace); }
    void MarkWithdrawn(const QString& key, bool newestOnly) override {
        Form.MarkFeedWithdrawn(key, newestOnly);
    }
    void Announce(const TFeedBulletin& bulletin) override { Alarm.AnnounceFeed(bulletin); }
    // Nothing to pass on, as the tests read the levels from Memory themselves.
    void LevelsChanged(const TAlertLevels&) override {}

    TFunkaSokuhoForm& Form;
    TAlarm& Alarm;
};

// A sample, maybe changed: its report time moved on, its info type or status replaced.
struct Sample {
    // Not explicit, because the tables below write samples as bare braces such as {Asama, 10, 取消},
    // which an explicit constructor would refuse. The defaults leave the report as the agency
    // wrote it.
    Sample(QString name, int laterMinutes = 0, QString infoType = {}, QString status = {})
        : Name(std::move(name)), LaterMinutes(laterMinutes), InfoType(std::move(infoType)),
          Status(std::move(status)) {}
    QString Name;
    int LaterMinutes;
    QString InfoType; // empty: as written
    QString Status;   // likewise
};

// Edits the sample as text before it is parsed, so the changed report goes through the same reader
// as a real one. Status and info type are replaced only where the sample says 通常 and 発表; a report
// with another value there keeps it without any error.
QByteArray SampleXml(const Sample& sample) {
    QString xml = QString::fromUtf8(AgencySample(sample.Name));
    if (sample.LaterMinutes != 0) {
        static const QRegularExpression reportTime(
            QStringLiteral("<ReportDateTime>([^<]+)</ReportDateTime>"));
        const QRegularExpressionMatch m = reportTime.match(xml);
        // The offset in the text is kept through the parsing and the writing back, so only the
        // clock time moves: the correction of 12:10 moved by 110 minutes becomes 14:00, two hours
        // after its bulletin.
        const QDateTime moved = QDateTime::fromString(m.captured(1), Qt::ISODate)
                                    .addSecs(qint64(sample.LaterMinutes) * 60);
        xml.replace(m.capturedStart(1), m.capturedLength(1), moved.toString(Qt::ISODate));
    }
    if (!sample.Status.isEmpty())
        xml.replace(QStringLiteral("<Status>通常</Status>"),
                    QStringLiteral("<Status>%1</Status>").arg(sample.Status));
    // The pattern below is greedy and its dot matches line breaks, so one match runs from the
    // first opening tag to the last closing one and takes all the volcano blocks with it.
    if (!sample.InfoType.isEmpty()) {
        xml.replace(QStringLiteral("<InfoType>発表</InfoType>"),
                    QStringLiteral("<InfoType>%1</InfoType>").arg(sample.InfoType));
        // A withdrawal carries no volcano block, as the agency's 取消 does.
        if (sample.InfoType == QStringLiteral("取消"))
            xml.remove(QRegularExpression(QStringLiteral("<VolcanoInfo .*</VolcanoInfo>\\n"),
                                          QRegularExpression::DotMatchesEverythingOption));
    }
    return xml.toUtf8();
}

// Joins the feed's memory, the alarm, the window and the monitor as a running program would, with
// reports handed in through Poll. What must survive a restart lives in the settings file behind
// Ini; the window, the player and the list of eruptions belong to the fixture and outlast a Start.
class FeedSamplesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings are shared by the whole test program, so the feed is switched off before the
        // window is made and on again in TearDown.
        Settings().FeedEnabled = false;
        Form = std::make_unique<TFunkaSokuhoForm>(WindowIni, Watcher);
        FirstStart();
    }
    void TearDown() override {
        Stop();
        Settings().FeedEnabled = true;
    }
    // Frees the users before what they were given: Monitor was built on Memory and Outlets,
    // Outlets refers to Alarm, and Alarm was built from Announced. Resetting an empty pointer does
    // nothing, so this also works before the first start.
    void Stop() {
        Monitor.reset();
        Outlets.reset();
        Alarm.reset();
        Announced.reset();
        Memory.reset();
    }
    // The program's start: what the feed and the alarm remembered is read from the settings.
    void Start() {
        // The old objects must go first; assigning a new Memory would otherwise destroy the old
        // one while the old Monitor, built on it, still exists.
        Stop();
        Memory = std::make_unique<TFeedMemory>(*Ini);
        Announced = std::make_unique<TAnnouncedMemory>(*Ini);
        Alarm = std::make_unique<TAlarm>(Announced->Announced(), Notices);
        // Notes each volcano the alarm reports here, so that a test can compare the number of
        // eruptions with the number of sounds.
        Alarm->SetStrip({[this](const QString& volcano) {
                             Eruptions << volcano;
                             return false;
                         },
                         {}});
        Outlets = std::make_unique<WindowOutlets>(*Form, *Alarm);
        Monitor = std::make_unique<TFeedMonitor>(*Memory, *Outlets);
    }
    // A start with a settings file of its own and an empty window.
    void FirstStart() {
        // Stops first because Memory and Announced were built on the settings file that the next
        // line replaces.
        Stop();
        // A new name for each call keeps one case from reading what an earlier one remembered.
        // SetUp already takes Tesmora1.ini, so a table's first case runs on Tesmora2.ini; the
        // window's own Tesmora.ini stays apart.
        Ini = std::make_unique<IniFile>(App.file(QStringLiteral("Tesmora%1.ini").arg(++Inis)));
        Form->ListView1->clear();
        // Reset here and not in Start, so the counts of a case add up across its restarts.
        Player.Sounds = 0;
        Eruptions.clear();
        Start();
    }
    // All the samples given arrive together in one poll, in the order of the vector; separate
    // polls need separate calls. A failed ASSERT leaves only this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void Poll(const std::vector<Sample>& samples) {
        TFeedPoll poll;
        for (const Sample& sample : samples) {
            TFeedDelivery delivery;
            delivery.Report = ReadVolcanoReport(SampleXml(sample));
            ASSERT_TRUE(delivery.Report.Error.isEmpty())
                << sample.Name.toStdString() << ": " << delivery.Report.Error.toStdString();
            // The entry's first field is made from name, minutes and info type, so a sample and
            // its later withdrawal count as two entries: one ends in .xml0, the other in .xml10取消.
            // Status is not part of it; two samples differing only in status would share the same
            // value.
            delivery.Entry = {sample.Name + QString::number(sample.LaterMinutes) + sample.InfoType,
                              delivery.Report.Title,
                              delivery.Report.ReportTime,
                              {},
                              {}};
            poll.Deliveries.push_back(delivery);
        }
        Monitor->Handle(poll);
    }
    // Joins the first two columns of each row with a space, from the top row down, the order in
    // which the expected lists are written.
    QStringList Lines() const {
        QStringList lines;
        for (int i = 0; i < Form->ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = Form->ListView1->topLevelItem(i);
            lines << item->text(0) + QLatin1Char(' ') + item->text(1);
        }
        return lines;
    }

    // Members are built in the order they are declared: App before the settings file whose path it
    // gives, and Player before the Notices that take it.
    TempAppPath App;
    IniFile WindowIni{App.file(QStringLiteral("Tesmora.ini"))};
    std::unique_ptr<IniFile> Ini;
    int Inis = 0;
    CountingPlayer Player;
    TNoticeCentre Notices{Player};
    TSokuhoWatcher Watcher{TSokuhoTiming{600000, 1000}};
    std::unique_ptr<TFunkaSokuhoForm> Form;
    QStringList Eruptions;
    std::unique_ptr<TFeedMemory> Memory;
    std::unique_ptr<TAnnouncedMemory> Announced;
    std::unique_ptr<TAlarm> Alarm;
    std::unique_ptr<WindowOutlets> Outlets;
    std::unique_ptr<TFeedMonitor> Monitor;
};

const QString Issue = QStringLiteral("67_01_01_140927_VFVO56.xml");      // 発表 12:00
const QString Likely = QStringLiteral("67_01_02_140927_VFVO56.xml");     // 噴火したもよう
const QString Correction = QStringLiteral("67_01_03_140927_VFVO56.xml"); // 訂正 12:10
const QString Withdrawal = QStringLiteral("67_01_04_140927_VFVO56.xml"); // 取消 12:10
const QString Asama = QStringLiteral("45_01_01_200522_VFVO50.xml");      // level 1 → 3
const QString Hakone = QStringLiteral("45_02_01_200522_VFVO50.xml");     // level 1 → 5
const QString Kusatsu = QStringLiteral("45_03_01_200731_VFVO50.xml");    // level 2 → 1

// A program start between two polls.
struct Restart {};
using Step = std::variant<std::vector<Sample>, Restart>;
} // namespace

// Each case is a series of polls and restarts with the sounds and lines left at its end. A
// withdrawal's line names 御嶽山 only where its bulletin came earlier or in the same poll; arriving
// first, or as a drill, it starts with ［XML］ alone.
TEST_F(FeedSamplesTest, TheEruptionBulletinsSoundOncePerEventAndNeverWhenWithdrawn) {
    const QString issued = QStringLiteral("御嶽山［XML］ 噴火速報");
    const struct Case {
        const char* Name;
        std::vector<Step> Steps;
        // Total over the whole case, also the expected number of eruptions noted.
        int Sounds;
        QStringList Lines; // newest first
    } cases[] = {
        {"発表", {std::vector<Sample>{{Issue}}}, 1, {issued}},
        {"発表, then its 訂正 ten minutes later",
         {std::vector<Sample>{{Issue}}, std::vector<Sample>{{Correction}}},
         1,
         {QStringLiteral("御嶽山［XML］ 噴火速報（訂正）")}},
        {"発表, then its 訂正 two hours later",
         {std::vector<Sample>{{Issue}}, std::vector<Sample>{{Correction, 110}}},
         1,
         {QStringLiteral("御嶽山［XML］ 噴火速報（訂正）")}},
        {"発表, then 噴火したもよう of the same event",
         {std::vector<Sample>{{Issue}}, std::vector<Sample>{{Likely}}},
         1,
         {issued}},
        {"発表, 訂正 and 取消",
         {std::vector<Sample>{{Issue}}, std::vector<Sample>{{Correction}},
          std::vector<Sample>{{Withdrawal}}},
         1,
         {QStringLiteral("御嶽山［XML］ 噴火速報（取消）"),
          QStringLiteral("御嶽山［XML］ 噴火速報（訂正）【取消済】")}},
        {"発表 and 取消 in one poll",
         {std::vector<Sample>{{Issue}, {Withdrawal}}},
         0,
         {QStringLiteral("御嶽山［XML］ 噴火速報（取消）"), issued + QStringLiteral("【取消済】")}},
        {"取消 first, its 発表 at a later poll",
         {std::vector<Sample>{{Withdrawal}}, std::vector<Sample>{{Issue}}},
         0,
         {issued + QStringLiteral("【取消済】"), QStringLiteral("［XML］ 噴火速報（取消）")}},
        {"取消, a restart, then its 発表",
         {std::vector<Sample>{{Withdrawal}}, Restart{}, std::vector<Sample>{{Issue}}},
         0,
         {issued + QStringLiteral("【取消済】")}},
        {"発表, a restart, then its 訂正",
         {std::vector<Sample>{{Issue}}, Restart{}, std::vector<Sample>{{Correction, 60}}},
         1,
         {QStringLiteral("御嶽山［XML］ 噴火速報（訂正）")}},
        {"a drill's 取消 leaves the real bulletin alone",
         {std::vector<Sample>{{Issue}},
          std::vector<Sample>{{Withdrawal, 0, {}, QStringLiteral("訓練")}}},
         1,
         {QStringLiteral("［XML］ 【訓練】噴火速報（取消）"), issued}},
        {"a drill never sounds",
         {std::vector<Sample>{{Issue, 0, {}, QStringLiteral("訓練")}}},
         0,
         {QStringLiteral("御嶽山［XML］ 【訓練】噴火速報")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FirstStart();
        for (const Step& step : c.Steps) {
            if (std::holds_alternative<Restart>(step)) {
                // The form outlives Start, so its list is emptied by hand; the expected lines of a
                // case with a restart are therefore only those added after it.
                Form->ListView1->clear();
                Start();
            } else
                ASSERT_NO_FATAL_FAILURE(Poll(std::get<std::vector<Sample>>(step)));
        }
        EXPECT_EQ(Player.Sounds, c.Sounds);
        // An eruption opens its camera and keeps its pictures once, when it sounds.
        EXPECT_EQ(Eruptions.size(), c.Sounds);
        // Compares the whole list, so an extra line, a missing mark or a wrong order fails too.
        EXPECT_EQ(Lines(), c.Lines);
    }
}

// Each report is a poll of its own, so a withdrawal meets a level that is already remembered. For
// 浅間山 the warning raises 1 to 3 and its withdrawal ten minutes later must bring back 1, with the
// text of that level and not just its number.
TEST_F(FeedSamplesTest, TheLevelsOfTheWarningsAndOfAWithdrawnWarning) {
    const QString asama = QStringLiteral("浅間山");
    const QString shirane = QStringLiteral("草津白根山（白根山（湯釜付近））");
    const struct Case {
        const char* Name;
        std::vector<Sample> Reports; // one poll each
        QString Volcano;
        QString Text; // empty: no badge
        int Level;
    } cases[] = {
        {"1 → 3", {{Asama}}, asama, QStringLiteral("レベル３（入山規制）"), 3},
        {"1 → 5", {{Hakone}}, QStringLiteral("箱根山"), QStringLiteral("レベル５（避難）"), 5},
        {"2 → 1", {{Kusatsu}}, shirane, QStringLiteral("レベル１（活火山であることに留意）"), 1},
        {"1 → 3 withdrawn: back to 1",
         {{Asama}, {Asama, 10, QStringLiteral("取消")}},
         asama,
         QStringLiteral("レベル１（活火山であることに留意）"),
         1},
        {"2 → 1 withdrawn: back to 2",
         {{Kusatsu}, {Kusatsu, 10, QStringLiteral("取消")}},
         shirane,
         QStringLiteral("レベル２（火口周辺規制）"),
         2},
        {"a withdrawal of a drill changes nothing",
         {{Asama}, {Asama, 10, QStringLiteral("取消"), QStringLiteral("訓練")}},
         asama,
         QStringLiteral("レベル３（入山規制）"),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FirstStart();
        for (const Sample& report : c.Reports)
            ASSERT_NO_FATAL_FAILURE(Poll({report}));
        // The level shows on a camera of the volcano, as the tiles and the dialog ask for it.
        const TAlertLevel* level =
            AlertLevelOfCamera(Memory->Levels(), c.Volcano + QStringLiteral("（カメラ）"));
        if (c.Text.isEmpty()) {
            EXPECT_EQ(level, nullptr);
            continue;
        }
        // ASSERT rather than EXPECT, since the pointer is followed in the next lines.
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->Text, c.Text);
        EXPECT_EQ(level->Level, c.Level);
        // The same after a restart.
        Start();
        // Looked up again because the earlier pointer came from the Memory that Start has just
        // destroyed; the new one has only the settings file to read the level from.
        level = AlertLevelOfCamera(Memory->Levels(), c.Volcano + QStringLiteral("（カメラ）"));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->Text, c.Text);
    }
}

// A withdrawn warning whose level before is not given leaves no badge rather than a wrong one.
TEST_F(FeedSamplesTest, AWithdrawnWarningWithoutItsLevelBeforeLeavesNoBadge) {
    // The lazy .*? ends each match at the nearest closing tag, so only the LastKind elements go
    // and whatever stands between two of them stays.
    const QString xml =
        QString::fromUtf8(SampleXml({Asama}))
            .remove(QRegularExpression(QStringLiteral("<LastKind>.*?</LastKind>\\n"),
                                       QRegularExpression::DotMatchesEverythingOption));
    // Built by hand because Poll makes its reports from the sample files and could not carry this
    // altered text.
    TFeedPoll poll;
    poll.Deliveries.push_back(
        {{QStringLiteral("a"), {}, {}, {}, {}}, ReadVolcanoReport(xml.toUtf8()), false});
    Monitor->Handle(poll);
    // The badge has to be there first, or its absence after the withdrawal would prove nothing.
    ASSERT_NE(AlertLevelOfCamera(Memory->Levels(), QStringLiteral("浅間山（追分）")), nullptr);
    ASSERT_NO_FATAL_FAILURE(Poll({{Asama, 10, QStringLiteral("取消")}}));
    EXPECT_EQ(AlertLevelOfCamera(Memory->Levels(), QStringLiteral("浅間山（追分）")), nullptr);
    // Losing the badge does not remove the warning's line: it stays, marked 【取消済】, below the line
    // of the withdrawal.
    EXPECT_EQ(Lines(),
              QStringList({QStringLiteral("浅間山［XML］ 噴火警報・予報（取消）"),
                           QStringLiteral("浅間山［XML］ レベル３（入山規制）【取消済】")}));
}
