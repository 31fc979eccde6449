// The readers of the agency's Atom feed and of its volcano reports, over the simulator's reports
// and over broken ones.
#include "SimFeed.h"
#include "TestSupport.h"
#include "feed/AtomFeed.h"
#include "feed/FeedHost.h"
#include "feed/FeedWatcher.h"
#include "feed/FeedXml.h"
#include "feed/VolcanoReport.h"

#include <QStringEncoder>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
// 1 May 2024, 12:05 on the agency's clock.
std::time_t Issued() {
    return JapanTime(2024, 5, 1, 12, 5);
}

// Each report is issued at the same fixed moment, so the tests can search for its times as literal
// text.
QByteArray Report(const SimReportOrder& order) {
    return QByteArray::fromStdString(SimReportXml(order, Issued()));
}

// The volcano is the same throughout, so the expected name is too. Level 0 stands for a volcano
// that has no alert levels.
SimReportOrder Order(const char* type, const char* status, const char* infoType, int level = 3) {
    SimReportOrder order;
    order.Type = type;
    order.Volcano = "浅間山";
    order.Status = status;
    order.InfoType = infoType;
    order.Level = level;
    return order;
}

// The text is taken by value, so the caller's report stays whole for the next case. Each
// occurrence is replaced, and a pattern that is not found leaves the text as it was, so patterns
// must match the simulator's output to the letter, line breaks included.
QByteArray Replaced(QByteArray text, const char* from, const char* to) {
    return text.replace(from, to);
}

QByteArray Feed(const std::vector<SimFeedEntry>& entries) {
    return QByteArray::fromStdString(
        SimFeedXml(entries, "http://127.0.0.1:1/developer/xml/feed/eqvol.xml", Issued()));
}

SimFeedEntry Entry(const std::string& id, const std::string& title, const std::string& link) {
    return {id, title, link, {}, {}, Issued()};
}
} // namespace

TEST(FeedReaders, ReportsOfEachKindStatusAndInfoType) {
    // One row holds a report and what must be read from it. Level is the number taken from the
    // kind code, 0 for bulletins and for volcanoes without levels. Volcanoes is 0 where no volcano
    // block is expected, and KindName is then empty.
    struct Case {
        const char* Name;
        QByteArray Xml;
        TReportKind Kind;
        TReportStatus Status;
        TReportInfoType InfoType;
        int Volcanoes;
        QString KindName; // of the first volcano
        int Level;
    };
    const QString eruption = QStringLiteral("噴火");
    const QString level3 = QStringLiteral("レベル３（入山規制）");
    // Drills and tests are read like real reports, with only their status telling them apart, and
    // a withdrawal without a volcano block is no error. For another report kind the pattern runs
    // on into the DateTime line, to hit the title standing right before it. In the last row the
    // stray name inside Unknown must not be taken for the volcano's.
    const Case cases[] = {
        {"bulletin", Report(Order("VFVO56", "通常", "発表")), TReportKind::EruptionBulletin,
         TReportStatus::Normal, TReportInfoType::Issue, 1, eruption, 0},
        {"bulletin drill", Report(Order("VFVO56", "訓練", "発表")), TReportKind::EruptionBulletin,
         TReportStatus::Drill, TReportInfoType::Issue, 1, eruption, 0},
        {"bulletin test", Report(Order("VFVO56", "試験", "発表")), TReportKind::EruptionBulletin,
         TReportStatus::Test, TReportInfoType::Issue, 1, eruption, 0},
        {"bulletin correction", Report(Order("VFVO56", "通常", "訂正")),
         TReportKind::EruptionBulletin, TReportStatus::Normal, TReportInfoType::Correction, 1,
         eruption, 0},
        {"bulletin withdrawal without a volcano block",
         Report(Order("VFVO56", "通常", "取消")),
         TReportKind::EruptionBulletin,
         TReportStatus::Normal,
         TReportInfoType::Withdrawal,
         0,
         {},
         0},
        {"level change", Report(Order("VFVO50", "通常", "発表")), TReportKind::AlertLevel,
         TReportStatus::Normal, TReportInfoType::Issue, 1, level3, 3},
        {"level 5", Report(Order("VFVO50", "通常", "発表", 5)), TReportKind::AlertLevel,
         TReportStatus::Normal, TReportInfoType::Issue, 1, QStringLiteral("レベル５（避難）"), 5},
        {"volcano without levels", Report(Order("VFVO50", "通常", "発表", 0)),
         TReportKind::AlertLevel, TReportStatus::Normal, TReportInfoType::Issue, 1,
         QStringLiteral("活火山であることに留意"), 0},
        {"level withdrawal",
         Report(Order("VFVO50", "試験", "取消")),
         TReportKind::AlertLevel,
         TReportStatus::Test,
         TReportInfoType::Withdrawal,
         0,
         {},
         0},
        {"another report kind",
         Replaced(Report(Order("VFVO56", "通常", "発表")), "<Title>噴火速報</Title>\n<DateTime>",
                  "<Title>震度速報</Title>\n<DateTime>"),
         TReportKind::Other,
         TReportStatus::Normal,
         TReportInfoType::Issue,
         0,
         {},
         0},
        {"unknown elements and attributes",
         Replaced(Report(Order("VFVO56", "通常", "発表")), "<Item>",
                  "<Item extra=\"1\"><Unknown><Name>偽</Name></Unknown>"),
         TReportKind::EruptionBulletin, TReportStatus::Normal, TReportInfoType::Issue, 1, eruption,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TVolcanoReport r = ReadVolcanoReport(c.Xml);
        EXPECT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
        EXPECT_EQ(r.Kind, c.Kind);
        // For other kinds just the kind and the absence of an error matter. The remaining values
        // in such a row are fillers and are not compared.
        if (c.Kind == TReportKind::Other)
            continue;
        EXPECT_EQ(r.Status, c.Status);
        EXPECT_EQ(r.InfoType, c.InfoType);
        // This has to be an ASSERT: front() below would be undefined on an empty list.
        ASSERT_EQ(static_cast<int>(r.Volcanoes.size()), c.Volcanoes);
        EXPECT_EQ(r.EventId, QStringLiteral("304"));
        EXPECT_EQ(r.ReportTime, QDateTime(QDate(2024, 5, 1), QTime(12, 5), QTimeZone(9 * 3600)));
        if (c.Volcanoes == 0)
            continue;
        const TReportVolcano& v = r.Volcanoes.front();
        EXPECT_EQ(v.Name, QStringLiteral("浅間山"));
        EXPECT_EQ(v.KindName, c.KindName);
        // The level comes from the kind's code and not from its displayed name, so both are
        // compared.
        EXPECT_EQ(AlertLevelOf(v.KindCode), c.Level);
        // Only the bulletin carries an eruption time, a minute before the report.
        EXPECT_EQ(v.EventTime.isValid(), c.Kind == TReportKind::EruptionBulletin);
        // secsTo is only meaningful for a valid time. The eruption is at 12:04 and the report at
        // 12:05, hence 60 seconds, positive because the eruption comes first.
        if (v.EventTime.isValid()) {
            EXPECT_EQ(v.EventTime.secsTo(r.ReportTime), 60);
        }
    }
}

TEST(FeedReaders, ReportsWithMissingOrUnreadablePartsAreRefused) {
    const QByteArray bulletin = Report(Order("VFVO56", "通常", "発表"));
    const QByteArray level = Report(Order("VFVO50", "通常", "発表"));
    // With this declaration removed, the body inherits the namespace of the element around it. Its
    // element names are then unchanged but belong to the wrong namespace, and the reader must
    // notice.
    const QByteArray bodyNs = "xmlns=\"http://xml.kishou.go.jp/jmaxml1/body/volcanology1/\"";
    // Most rows start from a report that reads well and spoil one thing, so that one thing is what
    // gets it refused. A time without a zone counts as unreadable rather than being taken as local
    // time. The "too large" row only adds blanks after a complete report, which is still
    // well-formed XML, so its size is the reason for the refusal.
    const struct {
        const char* Name;
        QByteArray Xml;
    } cases[] = {
        {"empty", ""},
        {"not XML", "噴火速報 浅間山"},
        {"cut off", bulletin.left(bulletin.size() / 2)},
        {"another root", Replaced(bulletin, "<Report xmlns", "<Bericht xmlns")},
        {"no status", Replaced(bulletin, "<Status>通常</Status>", "")},
        {"unknown status", Replaced(bulletin, "<Status>通常</Status>", "<Status>演習</Status>")},
        {"unknown info type",
         Replaced(bulletin, "<InfoType>発表</InfoType>", "<InfoType>x</InfoType>")},
        {"unreadable report time", Replaced(bulletin, "<ReportDateTime>2024-05-01T12:05:00+09:00",
                                            "<ReportDateTime>2024-05-01 12:05")},
        {"report time without a zone",
         Replaced(bulletin, "<ReportDateTime>2024-05-01T12:05:00+09:00",
                  "<ReportDateTime>2024-05-01T12:05:00")},
        {"unreadable eruption time",
         Replaced(bulletin, "<EventDateTime>2024-05-01T12:04:00+09:00", "<EventDateTime>昼頃")},
        {"body without its namespace", Replaced(bulletin, bodyNs, "")},
        {"no volcano name", Replaced(bulletin, "<Area><Name>浅間山</Name>", "<Area>")},
        {"level block of another type",
         Replaced(level, "type=\"噴火警報・予報（対象火山）\"", "type=\"噴火警報\"")},
        {"too large", bulletin + QByteArray(MaxFeedBytes, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(ReadVolcanoReport(c.Xml).Error.isEmpty());
    }
}

TEST(FeedReaders, DtdsAndEntitiesAreNeverExpanded) {
    // Each entity is built from the one before: c is eight times b and b is ten times a, so a
    // single &c; in the title would grow to 80 copies of a. With more such steps the growth
    // multiplies each time.
    const QByteArray bomb =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE feed [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">\n"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
        "]>\n<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>&c;</title></feed>";
    // Here the entity points to a local file. Were it resolved, the file's content would end up in
    // the report's title.
    const QByteArray external =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Report [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
        "<Report xmlns=\"http://xml.kishou.go.jp/jmaxml1/\"><Control><Title>&x;</Title>"
        "</Control></Report>";
    // No DTD at all, just a reference to an entity that nobody declared. XML predefines only lt,
    // gt, amp, apos and quot, so this must be an error and not an empty title.
    const QByteArray undeclared =
        "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>&nope;</title></feed>";
    EXPECT_FALSE(ReadAtomFeed(bomb).Error.isEmpty());
    EXPECT_FALSE(ReadVolcanoReport(external).Error.isEmpty());
    EXPECT_FALSE(ReadAtomFeed(undeclared).Error.isEmpty());
    EXPECT_FALSE(ReadAtomFeed(QByteArray("<a>").repeated(100) + QByteArray("</a>").repeated(100))
                     .Error.isEmpty())
        << "nested without end";
}

TEST(FeedReaders, AReportInAnotherEncodingReadsTheSame) {
    const QString text = QString::fromUtf8(Report(Order("VFVO56", "通常", "発表")));
    // An encoder made by name is invalid where Qt has no support for that encoding, so this is
    // checked before it is used.
    QStringEncoder toShiftJis("Shift_JIS");
    ASSERT_TRUE(toShiftJis.isValid());
    // The XML declaration is changed along with the bytes, because the reader has to learn the
    // encoding from it. QString::replace works in place, so a copy is changed and text can be used
    // again for UTF-16.
    QByteArray shiftJis =
        toShiftJis(QString(text).replace(QStringLiteral("UTF-8"), QStringLiteral("Shift_JIS")));
    // The name UTF-16 does not say which byte comes first, so the byte order mark is written to
    // tell the reader.
    QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray utf16 =
        toUtf16(QString(text).replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16")));
    for (const QByteArray& bytes : {shiftJis, utf16}) {
        const TVolcanoReport r = ReadVolcanoReport(bytes);
        EXPECT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
        ASSERT_EQ(r.Volcanoes.size(), 1u);
        EXPECT_EQ(r.Volcanoes[0].Name, QStringLiteral("浅間山"));
    }
}

// An entry that cannot be used is left out and named in Error, while the others are still
// returned. Error being set therefore does not mean that Entries is empty. Choosing the volcano
// reports is a separate step: the earthquake entry is read like the rest and only Watched turns it
// down.
TEST(FeedReaders, FeedEntriesAndTheOnesThatAreLeftOut) {
    const QByteArray feed = Feed({
        Entry("urn:a", "噴火速報", "http://h/developer/xml/data/20240501120500_0_VFVO56_1.xml"),
        Entry("urn:b", "震度速報", "http://h/developer/xml/data/20240501120500_0_VXSE51_2.xml"),
        Entry("urn:c", "噴火警報・予報", ""),
    });
    const TAtomFeed read = ReadAtomFeed(feed);
    ASSERT_EQ(read.Entries.size(), 2u);
    EXPECT_TRUE(read.Error.contains(QStringLiteral("urn:c"))) << "the entry without a link";
    const TFeedEntry& first = read.Entries[0];
    EXPECT_EQ(first.Id, QStringLiteral("urn:a"));
    EXPECT_EQ(first.Title, QStringLiteral("噴火速報"));
    EXPECT_EQ(first.Author, QStringLiteral("気象庁地震火山部"));
    EXPECT_EQ(first.Updated, QDateTime(QDate(2024, 5, 1), QTime(12, 5), QTimeZone(9 * 3600)));
    EXPECT_TRUE(TFeedWatcher::Watched(first));
    EXPECT_FALSE(TFeedWatcher::Watched(read.Entries[1]));
    // The title is none the agency uses for these reports, so only VFVO50 in the link's file name
    // can make this entry a watched one.
    EXPECT_TRUE(TFeedWatcher::Watched({QStringLiteral("x"),
                                       QStringLiteral("Volcano"),
                                       {},
                                       {},
                                       QStringLiteral("https://h/d/20240501_0_VFVO50_1.xml")}))
        << "known by its link's file name";

    EXPECT_FALSE(
        ReadAtomFeed(Replaced(feed, "http://www.w3.org/2005/Atom", "urn:other")).Error.isEmpty())
        << "a feed outside the Atom namespace";
    // The pattern includes the author line so that it meets the time inside an entry. Each entry
    // carries the same time and all matches are replaced, so no entry is left with a readable one
    // and the list must come back empty.
    const TAtomFeed badTime = ReadAtomFeed(Replaced(feed,
                                                    "<updated>2024-05-01T12:05:00+09:00"
                                                    "</updated>\n<author>",
                                                    "<updated>yesterday</updated>\n<author>"));
    EXPECT_TRUE(badTime.Entries.empty());
    EXPECT_FALSE(badTime.Error.isEmpty());
}

TEST(FeedReaders, ReportLinksStayOnTheFeedsHost) {
    // The feed's address names no port, so its port is the usual one for https, 443.
    const QString feed = QStringLiteral("https://www.data.jma.go.jp/developer/xml/feed/eqvol.xml");
    // Relative links are resolved against the feed's address: "../data/a.xml" goes up from feed/
    // to xml/data/. Host names are compared without regard to case, and a written :443 is the same
    // port as none, though it stays in the result. A link starting with "//" takes over the feed's
    // scheme but brings its own host, so it must be refused like any other foreign host.
    const struct {
        const char* Link;
        const char* Url; // empty: refused
    } cases[] = {
        {"https://www.data.jma.go.jp/developer/xml/data/a.xml",
         "https://www.data.jma.go.jp/developer/xml/data/a.xml"},
        {"../data/a.xml", "https://www.data.jma.go.jp/developer/xml/data/a.xml"},
        {"https://WWW.DATA.JMA.GO.JP:443/x.xml", "https://www.data.jma.go.jp:443/x.xml"},
        // The same site over http: its usual port, not the feed's.
        {"http://www.data.jma.go.jp/developer/xml/data/a.xml",
         "http://www.data.jma.go.jp/developer/xml/data/a.xml"},
        {"http://www.data.jma.go.jp:8080/a.xml", ""},
        {"file:///etc/passwd", ""},
        {"ftp://www.data.jma.go.jp/a.xml", ""},
        {"https://example.com/a.xml", ""},
        {"https://www.data.jma.go.jp:8443/a.xml", ""},
        {"//evil.example/a.xml", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Link);
        QString why;
        EXPECT_EQ(TFeedWatcher::ReportUrl(feed, QString::fromUtf8(c.Link), why),
                  QString::fromUtf8(c.Url));
        // The reason is filled exactly when the link is refused: an accepted link leaves it empty,
        // and a refused one must say why.
        EXPECT_EQ(why.isEmpty(), *c.Url != '\0');
    }
}

// A feed served on a port of its own (the simulator's) keeps its links to that port.
TEST(FeedReaders, ALinkOnAFeedWithItsOwnPortStaysOnThatPort) {
    // The port is written out and is not the usual one, so the rule differs from the test before:
    // links must name 8123 themselves.
    const QString feed = QStringLiteral("http://127.0.0.1:8123/developer/xml/feed/eqvol.xml");
    const struct {
        const char* Url;
        bool Allowed;
    } cases[] = {
        {"http://127.0.0.1:8123/developer/xml/data/a.xml", true},
        {"https://127.0.0.1:8123/developer/xml/data/a.xml", true},
        {"http://127.0.0.1/developer/xml/data/a.xml", false},
        {"http://127.0.0.2:8123/developer/xml/data/a.xml", false},
        {"ftp://127.0.0.1:8123/a.xml", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FeedHostRefusal(feed, QString::fromUtf8(c.Url)).isEmpty(), c.Allowed) << c.Url;
}

// The agency's official sample reports, read as the agency wrote them.
TEST(FeedReaders, TheAgencysSampleReports) {
    // The four bulletin samples share this id, the correction and the withdrawal included. It is
    // what ties a later report to the one it changes.
    const QString eventId = QStringLiteral("20140927120000_312");
    // LastLevel is the level before the report, so the samples cover rises from 1 to 3 and from 1
    // to 5 and a fall from 2 to 1. The correction moves the eruption from 11:53 to 11:52, so its
    // time must come from its own text and not from the first bulletin.
    const struct Case {
        const char* File;
        TReportKind Kind;
        TReportInfoType InfoType;
        QString EventId;
        QString Volcano; // empty: none named
        QString KindName;
        int Level;
        int LastLevel;
        const char* ReportTime;
        const char* EventTime; // empty: none
    } cases[] = {
        {"67_01_01_140927_VFVO56.xml", TReportKind::EruptionBulletin, TReportInfoType::Issue,
         eventId, QStringLiteral("御嶽山"), QStringLiteral("噴火"), 0, 0,
         "2014-09-27T12:00:00+09:00", "2014-09-27T11:53:00+09:00"},
        {"67_01_02_140927_VFVO56.xml", TReportKind::EruptionBulletin, TReportInfoType::Issue,
         eventId, QStringLiteral("御嶽山"), QStringLiteral("噴火したもよう"), 0, 0,
         "2014-09-27T12:00:00+09:00", "2014-09-27T11:53:00+09:00"},
        {"67_01_03_140927_VFVO56.xml", TReportKind::EruptionBulletin, TReportInfoType::Correction,
         eventId, QStringLiteral("御嶽山"), QStringLiteral("噴火したもよう"), 0, 0,
         "2014-09-27T12:10:00+09:00", "2014-09-27T11:52:00+09:00"},
        {"67_01_04_140927_VFVO56.xml",
         TReportKind::EruptionBulletin,
         TReportInfoType::Withdrawal,
         eventId,
         {},
         {},
         0,
         0,
         "2014-09-27T12:10:00+09:00",
         ""},
        {"45_01_01_200522_VFVO50.xml", TReportKind::AlertLevel, TReportInfoType::Issue,
         QStringLiteral("306"), QStringLiteral("浅間山"), QStringLiteral("レベル３（入山規制）"), 3,
         1, "2020-05-22T13:03:00+09:00", ""},
        {"45_02_01_200522_VFVO50.xml", TReportKind::AlertLevel, TReportInfoType::Issue,
         QStringLiteral("315"), QStringLiteral("箱根山"), QStringLiteral("レベル５（避難）"), 5, 1,
         "2020-05-22T13:26:00+09:00", ""},
        {"45_03_01_200731_VFVO50.xml", TReportKind::AlertLevel, TReportInfoType::Issue,
         QStringLiteral("350"), QStringLiteral("草津白根山（白根山（湯釜付近））"),
         QStringLiteral("レベル１（活火山であることに留意）"), 1, 2, "2020-07-31T11:03:00+09:00",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        const QByteArray xml = AgencySample(QString::fromUtf8(c.File));
        // An ASSERT, since without the sample every later check on it would fail with a misleading
        // message.
        ASSERT_FALSE(xml.isEmpty()) << "the sample is in tests/fixtures/jma";
        const TVolcanoReport r = ReadVolcanoReport(xml);
        ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
        EXPECT_EQ(r.Kind, c.Kind);
        EXPECT_EQ(r.Status, TReportStatus::Normal);
        EXPECT_EQ(r.InfoType, c.InfoType);
        EXPECT_EQ(r.EventId, c.EventId);
        // The text carries its +09:00 offset and Qt compares moments, so the machine's zone plays
        // no part.
        EXPECT_EQ(r.ReportTime,
                  QDateTime::fromString(QString::fromUtf8(c.ReportTime), Qt::ISODate));
        if (c.Volcano.isEmpty()) {
            EXPECT_TRUE(r.Volcanoes.empty()) << "a withdrawal carries no volcano block";
            // The volcano is named only in this free text. The structured part leaves just the
            // event id to find what is withdrawn.
            EXPECT_EQ(r.Text,
                      QStringLiteral("平成２６年９月２７日１２時００分に発表した御嶽山の噴火速報を"
                                     "取り消します。"));
            continue;
        }
        // The municipalities' blocks are not volcanoes.
        ASSERT_EQ(r.Volcanoes.size(), 1u);
        const TReportVolcano& v = r.Volcanoes.front();
        EXPECT_EQ(v.Name, c.Volcano);
        EXPECT_EQ(v.KindName, c.KindName);
        EXPECT_EQ(AlertLevelOf(v.KindCode), c.Level);
        // Bulletins have no level before them, so 0 is expected here as well.
        EXPECT_EQ(AlertLevelOf(v.LastKindCode), c.LastLevel);
        // Level reports carry no eruption time. They are compared with a default QDateTime, which
        // is invalid, and Qt treats two invalid times as equal.
        EXPECT_EQ(v.EventTime,
                  *c.EventTime ? QDateTime::fromString(QString::fromUtf8(c.EventTime), Qt::ISODate)
                               : QDateTime());
    }
}
