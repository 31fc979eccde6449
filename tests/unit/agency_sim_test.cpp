/*
 * Runs the agency simulator inside the test process and reads its pages through the program's own
 * HTTP client, so requests, headers and replies take the real path. The simulator reads its time
 * from the fixture's Now, which lets a test move the clock between two requests and see the page
 * change. Simulator settings and faults are set by direct calls or by posts to its control
 * addresses, and the pages fetched afterwards show the effect. The last test needs no server at
 * all: it compares the ids and names that two simulators hand out on one clock.
 */
#include "AgencySim.h"
#include "TestSupport.h"
#include "http/Http.h"
#include "imaging/JpegCodec.h"
#include "settings/HttpSettings.h"
#include "settings/Settings.h"

#include <QRegularExpression>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {
// A fixed time: 6 December 2016, 14:03:12 in Japan.
std::time_t FixedTime() {
    // Twelve seconds past the minute, so the newest picture cannot simply carry the clock's own
    // time: the simulator has to round down to its interval.
    return JapanTime(2016, 12, 6, 14, 3) + 12;
}

class AgencySimTest : public ::testing::Test {
protected:
    // The simulator starts first because BaseUrl() is used for each address. The short timeouts
    // are set before the client is created, the same order StopEndsAStalledRequest keeps for its
    // longer one.
    void SetUp() override {
        ASSERT_GT(Sim.Start(), 0);
        Sim.SetClock([this] { return Now.load(); });
        SetHttpTimeouts(2000, 2000);
        CreateHttp(Client);
        ASSERT_TRUE(Client);
    }
    // The timeouts belong to no object of the fixture and would outlive it, so they are put back
    // for the tests that follow.
    void TearDown() override { SetHttpTimeouts(20000, 20000); }

    QString Url(const std::string& path) const {
        return QString::fromStdString(Sim.BaseUrl() + path);
    }
    // An exception from Get passes through to the caller; ControlRequestsSteerTheSimulator relies
    // on that to see an error reply.
    QStringList GetLines(const std::string& path) {
        QByteArray body;
        Client->Get(Url(path), body);
        return ReplyToLines(body);
    }
    // Each call is a new request, so it also uses up one count of a fault set on the camera page.
    QStringList CameraPage(int camera) {
        QByteArray body;
        Client->Post(Url("volc_img.php"), {QStringLiteral("OP=%1").arg(camera)}, body);
        return ReplyToLines(body);
    }
    // The file names of a camera page, as the fetcher cuts them from its file_array lines.
    static QStringList PictureNamesOf(const QStringList& lines) {
        QStringList names;
        // The greedy part runs to the last "gazo/" of the line and the name ends at the next
        // quote, which a semicolon must follow. The line file_array[0] =
        // "gazo/20161206140300_304.jpg"; gives 20161206140300_304.jpg.
        const QRegularExpression line(QStringLiteral("^file_array\\[\\d+\\].*gazo/([^\"]+)\";"));
        for (const QString& text : lines) {
            const auto match = line.match(text);
            if (match.hasMatch())
                names.append(match.captured(1));
        }
        return names;
    }

    // Declared before Sim and therefore destroyed after it, because the simulator's clock reads it
    // through the fixture. It is atomic since a test may change it while the server is running.
    std::atomic<std::time_t> Now{FixedTime()};
    AgencySim Sim;
    std::unique_ptr<THttpClient> Client;
};

TEST_F(AgencySimTest, CameraPageListsTheNewestPicturesOldestFirstInJapanTime) {
    Sim.SetInterval(60);
    Sim.SetPicturesPerPage(3);
    // The agency's clock, whatever zone the machine is in.
    const ScopedTimeZone zone("Europe/Berlin");
    // At 14:03:12 with a picture each minute the newest is from 14:03:00, and three to a page
    // leaves 14:01, 14:02 and 14:03. Berlin is eight hours behind, so names made from local time
    // would start at 0601.
    const QStringList names = PictureNamesOf(CameraPage(304));
    EXPECT_EQ(names, QStringList({"20161206140100_304.jpg", "20161206140200_304.jpg",
                                  "20161206140300_304.jpg"}));
    EXPECT_EQ(Sim.Requests().back().Body, "OP=304");

    // One interval later, at 14:04:12, the page ends with the picture of 14:04:00.
    Now = Now.load() + 60;
    EXPECT_EQ(PictureNamesOf(CameraPage(304)).back(), "20161206140400_304.jpg");
}

TEST_F(AgencySimTest, UnknownCameraPageListsNoPictures) {
    // An unknown camera still gets a page with text in it, just without file_array lines, so the
    // reader cannot tell it by an empty body.
    EXPECT_TRUE(PictureNamesOf(CameraPage(999)).isEmpty());
    EXPECT_FALSE(CameraPage(999).isEmpty());
}

TEST_F(AgencySimTest, PicturesAreDullFullSizeJpegsThatDifferByCameraAndTime) {
    const std::string name = Sim.PictureNames(304).back();
    QByteArray bytes;
    ASSERT_TRUE(HttpGet(Client, Url("gazo/" + name), bytes));
    const TJpegDecodeResult decoded = DecodeJpeg(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.Error.toStdString();
    EXPECT_EQ(decoded.Picture.size(), QSize(640, 480));
    // The range starts inverted, so the first byte read replaces both limits.
    int low = 255, high = 0;
    for (int y = 0; y < decoded.Picture.height(); ++y) {
        const uchar* row = decoded.Picture.constScanLine(y);
        // Three bytes a pixel: 1920 for a row of 640. The channels share one range, and padding at
        // the end of a row is not read.
        for (int i = 0; i < decoded.Picture.width() * 3; ++i) {
            low = std::min<int>(low, row[i]);
            high = std::max<int>(high, row[i]);
        }
    }
    // Drawn in 80..170; JPEG ringing at edges may step a little outside.
    EXPECT_GE(low, 64);
    EXPECT_LE(high, 191);
    EXPECT_GT(high - low, 40);

    EXPECT_NE(AgencySim::PictureBytes(name), AgencySim::PictureBytes(Sim.PictureNames(507).back()));
    EXPECT_NE(AgencySim::PictureBytes("20161206140300_304.jpg"),
              AgencySim::PictureBytes("20161206141300_304.jpg"));
}

TEST_F(AgencySimTest, PictureNamesThatAreNotOursAreNotFound) {
    // In turn: a camera that does not exist, month 13, a name without time or camera, and an
    // ending in capitals.
    for (const char* name :
         {"20161206140300_999.jpg", "20161306140300_304.jpg", "x.jpg", "20161206140300_304.JPG"}) {
        QByteArray bytes;
        EXPECT_FALSE(HttpGet(Client, Url(std::string("gazo/") + name), bytes)) << name;
    }
}

TEST_F(AgencySimTest, BulletinsAreListedNewestFirstWithEraTimes) {
    EXPECT_TRUE(GetLines("funkasokuho/").filter(QStringLiteral("volc_name")).isEmpty());
    // The last minute of the Heisei era. The next bulletin comes 90 seconds later, in the first
    // minute of Reiwa, whose first year is written 元年 and not with a digit.
    Now = JapanTime(2019, 4, 30, 23, 59);
    const std::string heisei = Sim.IssueBulletin("浅間山");
    Now = JapanTime(2019, 5, 1, 0, 0) + 30;
    const std::string firstReiwaYear = Sim.IssueBulletin("桜島");
    // 2024 is year 6 of Reiwa. The 59 seconds are dropped, not rounded up: the row says 12:05.
    Now = JapanTime(2024, 5, 1, 12, 5) + 59;
    const std::string latest = Sim.IssueBulletin("阿蘇山", "噴火速報（訓練）");
    const QStringList rows =
        GetLines("funkasokuho/").filter(QStringLiteral("<tr><td class='volc_name'>"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringLiteral("<tr><td class='volc_name'>阿蘇山</td><td><a href=\"./%1\">"
                                      "噴火速報（訓練）</a></td><td class='issued_at'>"
                                      "令和６年５月１日１２時０５分</td></tr>")
                           .arg(QString::fromStdString(latest)));
    EXPECT_TRUE(rows[1].contains(QString::fromStdString(firstReiwaYear)));
    EXPECT_TRUE(rows[1].contains(QStringLiteral("令和元年５月１日０時００分")));
    EXPECT_TRUE(rows[2].contains(QString::fromStdString(heisei)));
    EXPECT_TRUE(rows[2].contains(QStringLiteral("平成３１年４月３０日２３時５９分")));
    EXPECT_EQ(GetLines("funkasokuho/index.html"), GetLines("funkasokuho/"));
}

TEST_F(AgencySimTest, BulletinPageHoldsTheTextInTheInfoBlock) {
    const std::string file = Sim.IssueBulletin("浅間山");
    const QStringList lines = GetLines("funkasokuho/" + file);
    const qsizetype start = lines.indexOf(QStringLiteral("<div id=\"info\">"));
    qsizetype end = -1;
    // Stops at the first end marker after the block's start; without one, end stays -1 and the
    // assertion below fails.
    for (qsizetype i = start + 1; i < lines.size() && end < 0; ++i)
        if (lines[i].contains(QStringLiteral("end info div")))
            end = i;
    ASSERT_GE(start, 0);
    // At least three lines must lie between the two markers, which also makes the access to
    // lines[start + 1] valid.
    ASSERT_GT(end, start + 3);
    EXPECT_TRUE(lines[start + 1].contains(QStringLiteral("浅間山")));
    QByteArray body;
    EXPECT_FALSE(HttpGet(Client, Url("funkasokuho/missing.html"), body));
}

TEST_F(AgencySimTest, OddBulletinsHaveACapitalRowPrefixOrNoEndMarker) {
    QByteArray reply;
    // The reply to a bulletin request is the file name of the new page, which the test needs to
    // fetch it.
    Client->Post(Url("control/bulletin"), {"volcano=A", "row=upper"}, reply);
    const std::string upper = reply.trimmed().toStdString();
    Client->Post(Url("control/bulletin"), {"volcano=B", "page=noend"}, reply);
    const std::string noEnd = reply.trimmed().toStdString();
    const QStringList list = GetLines("funkasokuho/");
    EXPECT_EQ(list.filter(QStringLiteral("<TR><TD class='volc_name'>A</td>")).size(), 1);
    EXPECT_EQ(list.filter(QStringLiteral("<tr><td class='volc_name'>B</td>")).size(), 1);
    EXPECT_TRUE(GetLines("funkasokuho/" + upper).join('\n').contains("end info div"));
    const QString page = GetLines("funkasokuho/" + noEnd).join('\n');
    EXPECT_TRUE(page.contains(QStringLiteral("<div id=\"info\">")));
    EXPECT_FALSE(page.contains(QStringLiteral("end info div")));
}

TEST_F(AgencySimTest, FaultsHitTheirTargetForTheGivenNumberOfTimes) {
    const std::string name = Sim.PictureNames(304).back();
    // Two failures are ordered for one picture. The request for camera 507 in between succeeds and
    // uses up neither, so the second failure is still there for the next request and the third one
    // gets the picture.
    Sim.InjectFault("picture:" + name, SimFaultKind::NotFound, 2);
    QByteArray bytes;
    EXPECT_FALSE(HttpGet(Client, Url("gazo/" + name), bytes));
    EXPECT_TRUE(HttpGet(Client, Url("gazo/" + Sim.PictureNames(507).back()), bytes));
    EXPECT_FALSE(HttpGet(Client, Url("gazo/" + name), bytes));
    EXPECT_TRUE(HttpGet(Client, Url("gazo/" + name), bytes));
}

TEST_F(AgencySimTest, BodyFaultsGiveShortOrForeignBytes) {
    const std::string name = Sim.PictureNames(304).back();
    QByteArray bytes;
    // The request itself succeeds with a damaged body, so HttpGet returns true. Here 999 bytes
    // still begin with the JPEG start marker, while the next case is long enough but does not
    // decode: size and content have to be checked separately.
    Sim.InjectFault("pictures:304", SimFaultKind::ShortBody, 1);
    ASSERT_TRUE(HttpGet(Client, Url("gazo/" + name), bytes));
    EXPECT_EQ(bytes.size(), 999);
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));

    Sim.InjectFault("pictures:304", SimFaultKind::NotJpeg, 1);
    ASSERT_TRUE(HttpGet(Client, Url("gazo/" + name), bytes));
    EXPECT_GE(bytes.size(), 1000);
    EXPECT_FALSE(DecodeJpeg(bytes).ok());

    Sim.InjectFault("camera:304", SimFaultKind::EmptyBody, 1);
    EXPECT_TRUE(CameraPage(304).isEmpty());
    EXPECT_FALSE(CameraPage(304).isEmpty());
}

TEST_F(AgencySimTest, ControlRequestsSteerTheSimulator) {
    QByteArray reply;
    // With ten minutes between pictures 14:03:12 rounds down to 14:00:00, and the one before is
    // from 13:50:00.
    Client->Post(Url("control/interval"), {QStringLiteral("seconds=600")}, reply);
    const QStringList names = PictureNamesOf(CameraPage(304));
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.last(), "20161206140000_304.jpg");
    EXPECT_EQ(names[names.size() - 2], "20161206135000_304.jpg");

    Client->Post(Url("control/fault"), {"target=list", "kind=500"}, reply);
    EXPECT_THROW(GetLines("volc_img.php"), EHttpProtocolError);
    Client->Post(Url("control/clear"), {}, reply);
    EXPECT_FALSE(GetLines("volc_img.php").isEmpty());

    EXPECT_THROW(Client->Post(Url("control/fault"), {"target=list", "kind=melt"}, reply),
                 EHttpProtocolError);

    // The name is 桜島 as percent-encoded UTF-8; the list shows it decoded.
    Client->Post(Url("control/bulletin"), {QStringLiteral("volcano=%E6%A1%9C%E5%B3%B6")}, reply);
    EXPECT_TRUE(GetLines("funkasokuho/")
                    .join('\n')
                    .contains(QStringLiteral("<td class='volc_name'>桜島</td>")));
    // Control requests are not part of the site's traffic.
    for (const SimRequest& request : Sim.Requests())
        EXPECT_NE(request.Path.rfind("/control/", 0), 0u) << request.Path;
}

TEST_F(AgencySimTest, StopEndsAStalledRequest) {
    // Both the stall of five minutes and the client's 60 seconds are far longer than the test
    // should take, so it is Stop that ends the request.
    Sim.SetStallTime(std::chrono::minutes(5));
    Sim.InjectFault("list", SimFaultKind::Stall);
    SetHttpTimeouts(2000, 60000);
    std::unique_ptr<THttpClient> waiting;
    CreateHttp(waiting);
    std::atomic<bool> failed{false};
    std::thread request([&] {
        QByteArray body;
        try {
            waiting->Get(Url("volc_img.php"), body);
        } catch (const EHttpException&) {
            failed = true;
        }
    });
    // Stop must not come before the request has arrived, or the client would fail for want of a
    // server and the stall would go untested.
    while (Sim.Requests().empty())
        std::this_thread::yield();
    Sim.Stop();
    // The thread uses locals of this test by reference, so it has to end before they do and before
    // the result is read.
    request.join();
    EXPECT_TRUE(failed);
}
} // namespace

// The program keeps the feed entries it handled across its runs; a simulator started again must
// not hand it ids or report names of an earlier start, even on the same clock.
TEST_F(AgencySimTest, EntryIdsAndReportNamesNeverRepeatThoseOfAnotherStart) {
    // Never started: reports are issued by direct calls, without HTTP.
    AgencySim again;
    again.SetClock([this] { return Now.load(); });
    std::set<std::string> ids;
    std::set<std::string> files;
    for (AgencySim* sim : {&Sim, &again}) {
        for (const char* type : {"VFVO56", "VFVO50"}) {
            SimReportOrder order;
            order.Type = type;
            order.Volcano = "桜島";
            const std::string id = sim->IssueReport(order);
            EXPECT_EQ(id.rfind("urn:uuid:", 0), 0u) << id;
            EXPECT_TRUE(ids.insert(id).second) << id;
            const std::string file = sim->ReportFile(id);
            EXPECT_NE(file.find("_" + std::string(type) + "_"), std::string::npos) << file;
            EXPECT_TRUE(files.insert(file).second) << file;
        }
        // An entry with a body of the caller's own draws on the same ids and file names as the
        // issued reports, hence the shared sets.
        const std::string raw = sim->AddFeedEntry("噴火速報", {}, "<Report/>");
        EXPECT_TRUE(ids.insert(raw).second) << raw;
        EXPECT_TRUE(files.insert(sim->ReportFile(raw)).second) << sim->ReportFile(raw);
    }
}
