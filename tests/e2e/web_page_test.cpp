// The strip's web page of the real program against the agency simulator: --web-url, the pages
// and the API with the saved pictures and the levels, the bad addresses, and 200 connections held
// while the strip goes on telling the event stream.
#include "AgencySim.h"
#include "TestSupport.h"
#include "WebProgram.h"
#include "web/WebTarget.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Each test runs the real program through TWebProgram and compares its web answers with the files
// on disk or with what the simulator issued. Json, SavedFile and TileOf turn replies and folders
// into values to compare. Json only records a failure on a status other than 200 and goes on, so
// its caller may then get an empty object. The simulator starts before the program, which is given
// its address. Pictures and levels arrive in their own time, so the tests poll with WaitFor before
// they compare.
QJsonObject Json(const TRawReply& reply) {
    EXPECT_EQ(reply.Status, 200);
    return QJsonDocument::fromJson(QByteArray::fromStdString(reply.Body)).object();
}

// The saved file of camera whose name begins with time, found on disk the test's own way.
QString SavedFile(const QString& images, const QString& camera, const QString& time) {
    // The time is a prefix of the file name, so an empty time would match any picture of the
    // camera; callers check that it is not empty first.
    QDirIterator it(images + QLatin1Char('/') + camera, {time + QStringLiteral("*.jpg")},
                    QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// The camera's tile of a "tiles" text, event or answer.
QJsonObject TileOf(const QByteArray& json, const QString& camera) {
    // Text that is no JSON parses to an empty object, so the loop has nothing to walk and the
    // caller reads an empty time or level 0 from the result.
    for (const QJsonValue& tile : QJsonDocument::fromJson(json).object()["tiles"].toArray())
        if (tile.toObject()["camera"].toString() == camera)
            return tile.toObject();
    return {};
}

// Both runs use the same folder and only the settings file changes between them, so the second
// message shows that enabling the server alone gives no address.
TEST(WebUrl, TellsWhyThereIsNoAddressWithoutTheServerOrItsKey) {
    TWebProgram program;
    const QString folder = program.Folder();
    ASSERT_TRUE(CopyProgram(folder + QStringLiteral("/tesmora")).isEmpty());
    QString output;
    QString errors;
    EXPECT_EQ(program.Run({QStringLiteral("--web-url")}, &output, &errors), 1);
    EXPECT_EQ(output, QString());
    EXPECT_TRUE(errors.contains(QStringLiteral("not enabled"))) << errors.toStdString();
    ASSERT_TRUE(WriteWholeFile(folder + QStringLiteral("/Tesmora.ini"), "[Web]\r\nEnabled=1\r\n"));
    EXPECT_EQ(program.Run({QStringLiteral("--web-url")}, &output, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("no key yet"))) << errors.toStdString();
}

class WebPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // simulator that did not start.
        ASSERT_GT(Sim.Start(), 0);
        SimReportOrder level;
        level.Type = "VFVO50";
        level.Volcano = "浅間山";
        level.Level = 2;
        // Issued before the program starts, so the report is already in the simulator when the
        // program first asks.
        Sim.IssueReport(level);
        // A fatal assertion inside Start would leave only Start; the macro makes SetUp stop too.
        ASSERT_NO_FATAL_FAILURE(
            Program.Start(QString::fromStdString(Sim.BaseUrl()), {Asama, Sakurajima}));
    }

    // Waits until both tiles name a saved picture.
    QJsonObject WaitForPictures() {
        QJsonObject tiles;
        // The lambda writes each reply into tiles, so the object returned is the very one that met
        // the condition. After a timeout it is the last one seen, with the failure recorded.
        EXPECT_TRUE(WaitFor([&] {
            tiles = Json(Program.Get("/api/tiles"));
            const QJsonArray list = tiles["tiles"].toArray();
            return list.size() == 2 && !list[0].toObject()["time"].toString().isEmpty() &&
                   !list[1].toObject()["time"].toString().isEmpty();
        }));
        return tiles;
    }

    const QString Asama = QStringLiteral("浅間山（追分）");
    const QString Sakurajima = QStringLiteral("桜島（牛根）");
    // Declared before Program and so destroyed after it: the simulator outlives the program that
    // talks to it.
    AgencySim Sim;
    TWebProgram Program;
};

TEST_F(WebPageTest, ThePagesAndTheApiShowTheStripAndItsSavedPictures) {
    // The address with the key is answered by a redirect to the plain page, so the key does not
    // stay in the browser's address.
    const TRawReply entry = Exchange(Program.Port(), GetRequest("/?key=" + Program.Key()));
    EXPECT_EQ(entry.Status, 303);
    EXPECT_EQ(entry.Header("location"), "/");
    const TRawReply page = Program.Get("/");
    EXPECT_NE(page.Body.find("<html lang=\"ja\">"), std::string::npos);
    EXPECT_NE(page.Body.find("音を有効にする"), std::string::npos);

    const QJsonObject tiles = WaitForPictures();
    const QJsonArray list = tiles["tiles"].toArray();
    EXPECT_EQ(list[0].toObject()["camera"].toString(), Asama) << "in the strip's order";
    EXPECT_EQ(list[1].toObject()["camera"].toString(), Sakurajima);
    for (const QJsonValue& value : list) {
        const QJsonObject tile = value.toObject();
        SCOPED_TRACE(tile["camera"].toString().toStdString());
        const QString file =
            SavedFile(Program.Images(), tile["camera"].toString(), tile["time"].toString());
        ASSERT_FALSE(file.isEmpty());
        const TRawReply picture = Program.Get(tile["picture"].toString().toStdString());
        EXPECT_EQ(picture.Header("content-type"), "image/jpeg");
        EXPECT_EQ(QByteArray::fromStdString(picture.Body), ReadWholeFile(file))
            << "the saved bytes as they are";
        EXPECT_EQ(Program.Get(tile["page"].toString().toStdString()).Status, 200);
    }
    // The day's list holds every picture saved for the camera that day.
    const QString day = list[0].toObject()["time"].toString().left(8);
    const QJsonArray pictures = Json(Program.Get(
        "/api/pictures?camera=" + WebQueryValue(Asama.toStdString()) +
        "&from=" + day.toStdString() + "000000&to=" + day.toStdString() + "235959"))["pictures"]
                                    .toArray();
    QStringList saved;
    QDirIterator it(Program.Images() + QLatin1Char('/') + Asama, {day + QStringLiteral("*.jpg")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        saved << QFileInfo(it.next()).fileName().left(14);
    // A directory walk has no fixed order, but times of equal width sort as text in the order of
    // time. Two files of the same second count as one time.
    saved.sort();
    saved.removeDuplicates();
    QStringList listed;
    for (const QJsonValue& picture : pictures)
        listed << picture.toObject()["time"].toString();
    EXPECT_EQ(listed, saved);

    // The feed's level reaches the tile and the list of levels.
    ASSERT_TRUE(
        WaitFor([&] { return !Json(Program.Get("/api/levels"))["levels"].toArray().isEmpty(); }));
    const QJsonObject level = Json(Program.Get("/api/levels"))["levels"].toArray()[0].toObject();
    EXPECT_EQ(level["volcano"].toString(), QStringLiteral("浅間山"));
    EXPECT_EQ(level["level"].toInt(), 2);
    EXPECT_TRUE(WaitFor([&] {
        return TileOf(QByteArray::fromStdString(Program.Get("/api/tiles").Body), Asama)["level"]
                   .toInt() == 2;
    }));
    // isNull is false for a missing key, so the answer must name "alarm" and give it as null.
    EXPECT_TRUE(Json(Program.Get("/api/bulletins"))["alarm"].isNull());

    // Bad values in every parameter, and a camera the strip does not show.
    const std::string asama = WebQueryValue(Asama.toStdString());
    // A time that really has a picture, so in the targets below only the one bad value can cause
    // the 404.
    const std::string time = list[0].toObject()["time"].toString().toStdString();
    for (const std::string& target : std::vector<std::string>{
             "/picture?camera=..&time=" + time, "/picture?camera=%2e%2e&time=" + time,
             "/picture?camera=/&time=" + time, "/picture?camera=%00&time=" + time,
             "/picture?camera=" + WebQueryValue("阿蘇山（草千里）") + "&time=" + time,
             "/picture?camera=" + asama + "&time=..", "/picture?camera=" + asama + "&time=%00",
             "/api/pictures?camera=%2e%2e&from=" + time + "&to=" + time,
             "/api/pictures?camera=" + asama + "&from=/&to=" + time,
             "/camera?name=..&day=2024-05-01", "/camera?name=" + asama + "&day=%2e%2e"}) {
        SCOPED_TRACE(target);
        const TRawReply reply = Program.Get(target);
        EXPECT_EQ(reply.Status, 404);
        EXPECT_EQ(reply.Body, "");
    }
    // Sent without the cookie, unlike the requests through Program.Get.
    EXPECT_EQ(Exchange(Program.Port(), GetRequest("/api/tiles")).Status, 401);
    EXPECT_TRUE(Program.Stop());
    // Read after the program has ended, so that messages from its shutdown count too.
    EXPECT_FALSE(Program.ErrorLog().contains(QStringLiteral("TWebServer")))
        << Program.ErrorLog().toStdString();
}

// The tiles of the last run reopen one every 4 s: while 200 connections are held, the strip goes
// on opening them, saving their pictures and telling the open event stream.
TEST(WebPageHeld, TheStripGoesOnWhileTwoHundredConnectionsAreHeld) {
    AgencySim sim;
    ASSERT_GT(sim.Start(), 0);
    const QStringList cameras = {SimCameraName(0), SimCameraName(1), SimCameraName(2),
                                 SimCameraName(3)};
    TWebProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(QString::fromStdString(sim.BaseUrl()), cameras));
    // Opened before the 200 others, so the event stream already has its place when they arrive.
    TTestSocket events(program.Port());
    events.Send("GET /events HTTP/1.1\r\nHost: x\r\n" + program.CookieLine() + "\r\n");
    ASSERT_NE(events.ReadUntil(": ready\n\n", 10s).find(": ready"), std::string::npos);
    events.Forget();

    std::vector<std::unique_ptr<TTestSocket>> held;
    for (int i = 0; i < 200; ++i) {
        held.push_back(std::make_unique<TTestSocket>(program.Port()));
        ASSERT_TRUE(held.back()->Connected()) << i;
    }
    // Taken in the order they came: beside the event stream 31 are held, each one beyond is
    // answered 503 and closed at once.
    for (std::size_t i = 31; i < held.size(); ++i) {
        ASSERT_TRUE(held[i]->WaitClosed(10s)) << i;
        EXPECT_EQ(ParseRawReply(held[i]->Received()).Status, 503) << i;
    }
    for (std::size_t i = 0; i < 31; ++i)
        EXPECT_EQ(held[i]->ReadUntil({}, 0ms), "") << i;

    // The last tile opens 16 s after the start; its picture reaches the stream.
    const QString last = cameras.back();
    QString time;
    // Searches the whole received text again on each call and keeps the time of the last event
    // that names one for the last camera. The text "event: tiles\ndata: " is 19 characters long,
    // hence the start at 19. An event without its line end is still arriving, so it is left to the
    // next call.
    const auto shown = [&] {
        const std::string& got = events.Received();
        for (std::size_t at = got.find("event: tiles\ndata: "); at != std::string::npos;
             at = got.find("event: tiles\ndata: ", at + 1)) {
            const std::size_t start = at + 19;
            const std::size_t end = got.find('\n', start);
            if (end == std::string::npos)
                break;
            const QString newest =
                TileOf(QByteArray::fromStdString(got.substr(start, end - start)), last)["time"]
                    .toString();
            if (!newest.isEmpty())
                time = newest;
        }
        return !time.isEmpty();
    };
    // The stream's text holds no byte 1, so each read collects for its full second; the loop ends
    // early once the picture is told or the stream is closed.
    for (int second = 0; second < 60 && !shown() && !events.Closed(); ++second)
        events.ReadUntil("\x01", 1s);
    // Must stop the test here, because SavedFile would accept any picture for an empty time.
    ASSERT_FALSE(time.isEmpty()) << "no picture of " << last.toStdString();
    EXPECT_FALSE(SavedFile(program.Images(), last, time).isEmpty());

    // Frees the 31 places. The server notices the closed connections in its own time, so the next
    // request is repeated until one is answered.
    held.clear();
    EXPECT_TRUE(WaitFor([&] { return program.Get("/api/tiles").Status == 200; }))
        << "the server answers again";
    // The event stream is still held on this side, so the program has to stop in spite of an open
    // connection.
    EXPECT_TRUE(program.Stop());
}

} // namespace
