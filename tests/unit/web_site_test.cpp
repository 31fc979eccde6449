// The strip's web page on a real server over 127.0.0.1, against a picture tree on disk: the
// saved bytes of a picture named by camera and time, the day lists, the pages and the JSON, and
// no value of the address reaching anything but the shown cameras' own pictures.
#include "TestSupport.h"
#include "WebTestClient.h"
#include "web/WebKey.h"
#include "web/WebSite.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Saves a small picture tree, puts cameras on a board, starts a server for them and checks its
// replies to real HTTP requests. SetUp goes in that order: files and links, tiles, AddWebSite,
// then Start. Tests send targets through Get or GetJson, and some change the board first and
// expect the next reply to show it. The board decides which cameras exist for the site, while the
// tree holds their pictures.
const QString kShown = QStringLiteral("浅間山（追分）");
// This camera has a folder and a picture on disk but no tile, so a refusal shows that the board is
// asked and not just the disk.
const QString kHidden = QStringLiteral("桜島（牛根）");
const std::string kSecret = "SECRET-OUTSIDE-THE-TREE";

std::string Escaped(const QString& text) {
    // The name goes out as percent-escaped UTF-8, so the Japanese characters and brackets fit into
    // a query value.
    return WebQueryValue(text.toStdString());
}

// Holds the tree, the board and the server of one test. The site keeps a pointer to Board and a
// function that reads Images through this object, so Server is declared after them: members are
// destroyed in reverse order, and the server goes first.
class WebSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Images lies one level below Root, which leaves room beside it for files that a path
        // climbing out of the tree would reach.
        Images = Root.filePath(QStringLiteral("Images"));
        // One picture is saved in an hour folder and the next directly in its day folder, because
        // a lookup has to find both layouts.
        HourPicture = Save(kShown, QStringLiteral("2024/05/01/12"),
                           QStringLiteral("20240501123400_304.jpg"), "\xff\xd8hour\0\r\n\xff\xd9");
        // The literal is split after \xd8 because the letters d and a are hex digits: written in
        // one piece, \xd8da would be read as a single escape.
        DayPicture =
            Save(kShown, QStringLiteral("2024/05/01"), QStringLiteral("20240501130000_304.jpg"),
                 "\xff\xd8"
                 "day\xff\xd9");
        // Two minutes past midnight on the next day, this picture must stay out of the list for
        // 2024-05-01.
        Save(kShown, QStringLiteral("2024/05/02/00"), QStringLiteral("20240502000200_304.jpg"),
             "next day");
        Save(kHidden, QStringLiteral("2024/05/01/12"), QStringLiteral("20240501123400_507.jpg"),
             kSecret);
        // Where "..", an absolute path or the eruption folder would lead, pictures that must
        // never be served.
        for (const QString& folder : {Root.path() + QStringLiteral("/2024/05/01/12"),
                                      Images + QStringLiteral("/噴火/2024/05/01/12"),
                                      Root.filePath(QStringLiteral("outside/2024/05/01/12"))}) {
            // Joined unchecked, the camera name ".." would turn Images/../2024/05/01/12 into the
            // first of these folders. Each holds a picture for 12:34:00, the time the tests ask
            // for, so a refusal cannot be explained by a missing file.
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(WriteWholeFile(folder + QStringLiteral("/20240501123400_1.jpg"),
                                       QByteArray::fromStdString(kSecret)));
        }
        // A camera whose year folder is a link out of the tree, and a picture that is a link.
        ASSERT_TRUE(QDir().mkpath(Images + QStringLiteral("/") + kLinked));
        // The folder behind the link holds a picture for the requested time. A 404 therefore comes
        // from refusing the link, not from finding nothing there.
        ASSERT_TRUE(QFile::link(Root.filePath(QStringLiteral("outside/2024")),
                                Images + QStringLiteral("/") + kLinked + QStringLiteral("/2024")));
        // The link has a well-formed picture name and sits in a real hour folder of a shown
        // camera, so being a link is the one thing that sets it apart.
        ASSERT_TRUE(
            QFile::link(Root.filePath(QStringLiteral("outside/2024/05/01/12/20240501123400_1.jpg")),
                        Images + QStringLiteral("/") + kShown +
                            QStringLiteral("/2024/05/01/12/20240501124000_304.jpg")));

        // The linked camera gets a tile too; without one it would be refused as not shown, and the
        // link check would go untested.
        Board.SetTiles({{kShown, 0, {}, {}, {}, 0}, {kLinked, 0, {}, {}, {}, 0}});
        TWebSiteSources sources{&Board, MakeWebTexts(TLanguage::Japanese),
                                [this] { return Images; },
                                [] {
                                    // A fixed day keeps the page that is asked for without a day
                                    // independent of the clock.
                                    return QDate(2024, 5, 1);
                                }};
        AddWebSite(Server, sources);
        // Port 0 lets the system pick a free port, so runs do not collide; Get asks the server
        // which one it got.
        ASSERT_EQ(Server.Start(0, false, Key), QString());
    }

    // Creates the folder if needed and returns the full path, so that a test can compare a reply
    // with the file itself. EXPECT is used because ASSERT works only in functions returning void.
    QString Save(const QString& camera, const QString& folder, const QString& name,
                 const std::string& bytes) {
        const QString dir = Images + QLatin1Char('/') + camera + QLatin1Char('/') + folder;
        EXPECT_TRUE(QDir().mkpath(dir));
        EXPECT_TRUE(
            WriteWholeFile(dir + QLatin1Char('/') + name, QByteArray::fromStdString(bytes)));
        return dir + QLatin1Char('/') + name;
    }
    // Takes a target that is already escaped and sends the key as a cookie, so a 404 in these
    // tests is about the target and not about a missing key.
    TRawReply Get(const std::string& target) const {
        return Exchange(Server.Port(), GetRequest(target, "Cookie: tesmora_key=" + Key + "\r\n"));
    }
    // A wrong status or type is recorded but does not stop the test. A body that is not a JSON
    // object gives an empty object, so the caller's own checks fail next.
    QJsonObject GetJson(const std::string& target) const {
        const TRawReply reply = Get(target);
        EXPECT_EQ(reply.Status, 200) << target;
        EXPECT_EQ(reply.Header("content-type"), "application/json; charset=utf-8");
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply.Body)).object();
    }

    const QString kLinked = QStringLiteral("有珠山（壮瞥）");
    QTemporaryDir Root;
    QString Images;
    QString HourPicture;
    QString DayPicture;
    TWebBoard Board;
    TWebServer Server;
    // Made before SetUp runs; the same value is handed to Start and sent by Get.
    const std::string Key = MakeWebKey();
};

TEST_F(WebSiteTest, APictureIsItsSavedBytesFoundByCameraAndTime) {
    for (const auto& [time, file] :
         {std::pair{"20240501123400", HourPicture}, std::pair{"20240501130000", DayPicture}}) {
        SCOPED_TRACE(time);
        const TRawReply reply = Get("/picture?camera=" + Escaped(kShown) + "&time=" + time);
        EXPECT_EQ(reply.Status, 200);
        EXPECT_EQ(reply.Header("content-type"), "image/jpeg");
        EXPECT_EQ(QByteArray::fromStdString(reply.Body), ReadWholeFile(file));
    }
    // One second off finds nothing: the time has to match exactly, and the nearest picture is not
    // offered instead.
    EXPECT_EQ(Get("/picture?camera=" + Escaped(kShown) + "&time=20240501123401").Status, 404);
}

// Each target built in the loops carries one bad value next to valid ones, so a refusal can be
// traced to that value. The 13 cameras give 39 targets and the 8 times 31, and with the two links
// 72 are sent.
TEST_F(WebSiteTest, NoValueOfTheAddressReachesAnythingButAShownCamerasPictures) {
    const std::string shown = Escaped(kShown);
    const std::string time = "20240501123400";
    // Each bad value in each parameter of each address that takes one.
    const std::vector<std::string> badCameras = {"..",
                                                 "%2e%2e",
                                                 "%2E%2E%2F..",
                                                 "/",
                                                 "%2F",
                                                 Escaped(Root.path()),
                                                 "%00",
                                                 shown + "%00",
                                                 shown + "%2F..%2F..",
                                                 Escaped(kHidden),
                                                 Escaped(QStringLiteral("噴火")),
                                                 "%ff%fe",
                                                 ""};
    // The value 2024050112340 has 13 digits, one short of a full time. The one with %00 appended
    // would pass if the text were cut at the NUL byte.
    const std::vector<std::string> badTimes = {
        "..", "%2e%2e", "/", "%00", time + "%00", "..%2F..%2F" + time, "2024050112340", ""};
    std::vector<std::string> targets;
    for (const std::string& camera : badCameras) {
        targets.push_back("/picture?camera=" + camera + "&time=" + time);
        targets.push_back("/api/pictures?camera=" + camera + "&from=20240501000000&to=" + time);
        targets.push_back("/camera?name=" + camera + "&day=2024-05-01");
    }
    for (const std::string& bad : badTimes) {
        targets.push_back("/picture?camera=" + shown + "&time=" + bad);
        targets.push_back("/api/pictures?camera=" + shown + "&from=" + bad + "&to=" + time);
        targets.push_back("/api/pictures?camera=" + shown + "&from=" + time + "&to=" + bad);
        if (!bad.empty()) // no day is the agency's today
            targets.push_back("/camera?name=" + shown + "&day=" + bad);
    }
    // A picture that is a link, and one below a folder that is.
    targets.push_back("/picture?camera=" + shown + "&time=20240501124000");
    // The camera is shown and the time is well formed, but the path runs through the linked year
    // folder.
    targets.push_back("/picture?camera=" + Escaped(kLinked) + "&time=" + time);
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const TRawReply reply = Get(target);
        EXPECT_EQ(reply.Status, 404);
        // Status and body are the same whatever the reason, so a reply does not tell a hidden
        // camera from one that does not exist.
        EXPECT_EQ(reply.Body, "");
    }
    // The list itself is answered with 200, since the camera is shown, but pictures behind the
    // linked folder do not appear in it.
    EXPECT_TRUE(GetJson("/api/pictures?camera=" + Escaped(kLinked) +
                        "&from=20240501000000&to=20240501235959")["pictures"]
                    .toArray()
                    .isEmpty());
}

TEST_F(WebSiteTest, ADaysPicturesAreListedInOrderWithTheirAddresses) {
    // Pictures from the hour folder and the day folder come in one list sorted by time: 12:34:00,
    // the link at 12:40:00, then 13:00:00.
    const QJsonObject list = GetJson("/api/pictures?camera=" + Escaped(kShown) +
                                     "&from=20240501000000&to=20240501235959");
    EXPECT_EQ(list["camera"].toString(), kShown);
    const QJsonArray pictures = list["pictures"].toArray();
    ASSERT_EQ(pictures.size(), 3) << "the link is listed as a name; serving it refuses it";
    EXPECT_EQ(pictures[0].toObject()["time"].toString(), QStringLiteral("20240501123400"));
    EXPECT_EQ(pictures[0].toObject()["shown"].toString(), QStringLiteral("2024/05/01 12:34:00"));
    EXPECT_EQ(pictures[2].toObject()["time"].toString(), QStringLiteral("20240501130000"));
    // The address is requested just as the list gave it, which also checks that the camera name in
    // it was escaped properly.
    const std::string address = pictures[2].toObject()["picture"].toString().toStdString();
    EXPECT_EQ(QByteArray::fromStdString(Get(address).Body), ReadWholeFile(DayPicture));
    // January 1 to May 1, 2024 is 121 days. Both times are well formed, so the answer is 400 and
    // not the 404 given for malformed values.
    EXPECT_EQ(
        Get("/api/pictures?camera=" + Escaped(kShown) + "&from=20240101000000&to=20240501000000")
            .Status,
        400)
        << "more than a month at once";
}

TEST_F(WebSiteTest, TheCameraPageIsInTheInterfacesLanguageWithItsDaysAround) {
    // The name is made of characters that mean something in HTML. It has no folder on disk, yet
    // its page must open, because a tile is enough.
    Board.SetTiles({{QStringLiteral("<b>&\"x"), 0, {}, {}, {}, 0}});
    // The name decodes to <b>&"x. March 1 of a leap year is chosen because the day before it is
    // February 29.
    const TRawReply page = Get("/camera?name=%3Cb%3E%26%22x&day=2024-03-01");
    ASSERT_EQ(page.Status, 200);
    EXPECT_EQ(page.Header("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(page.Body.find("<html lang=\"ja\">"), std::string::npos);
    EXPECT_NE(page.Body.find("<h1>&lt;b&gt;&amp;&quot;x</h1>"), std::string::npos);
    EXPECT_EQ(page.Body.find("<b>"), std::string::npos);
    // Two escapings meet here: the & inside the name becomes %26 for the address, while the &
    // between the two fields becomes &amp; for the HTML attribute.
    EXPECT_NE(page.Body.find("href=\"/camera?name=%3Cb%3E%26%22x&amp;day=2024-02-29\""),
              std::string::npos);
    EXPECT_NE(page.Body.find("day=2024-03-02"), std::string::npos);
    EXPECT_NE(page.Body.find("前の日"), std::string::npos);
    EXPECT_EQ(page.Body.find("{{"), std::string::npos) << "every marker filled";
    // Without a day, the agency's today.
    EXPECT_NE(Get("/camera?name=%3Cb%3E%26%22x").Body.find("data-day=\"20240501\""),
              std::string::npos);
}

TEST_F(WebSiteTest, TheApiTellsTheTilesTheBulletinsAndTheLevels) {
    TDateTime newest = 0;
    // The time is that of HourPicture, so the address in the tile must lead to that file.
    ASSERT_TRUE(TryEncodeDateTime(2024, 5, 1, 12, 34, 0, 0, newest));
    Board.SetTiles(
        {{kShown, newest, {}, QStringLiteral("更新なし 45分"), QStringLiteral("レベル２"), 2}});
    const QJsonObject tile = GetJson("/api/tiles")["tiles"].toArray()[0].toObject();
    EXPECT_EQ(tile["camera"].toString(), kShown);
    EXPECT_EQ(tile["time"].toString(), QStringLiteral("20240501123400"));
    EXPECT_EQ(tile["state"].toString(), QStringLiteral("更新なし 45分"));
    EXPECT_EQ(tile["level"].toInt(), 2);
    // The expected colour is taken from AlertLevelColor, so the page and the program cannot drift
    // apart unnoticed.
    EXPECT_EQ(tile["levelColor"].toString(), AlertLevelColor(2).name());
    EXPECT_EQ(QByteArray::fromStdString(Get(tile["picture"].toString().toStdString()).Body),
              ReadWholeFile(HourPicture))
        << "read where the program saved it";
    EXPECT_EQ(Get(tile["page"].toString().toStdString()).Status, 200);

    Board.SetPageRows({{QStringLiteral("浅間山"),
                        QStringLiteral("噴火速報"),
                        QStringLiteral("2024/05/01 12:00"),
                        false,
                        false,
                        false,
                        {}}});
    // Of the three flags only the first is set, and it comes back as drill. The feed value is not
    // among them: it tells lines added here from the rows set above.
    Board.AddFeedLine({QStringLiteral("桜島"), QStringLiteral("噴火速報［XML］"),
                       QStringLiteral("2024/05/01 13:00"), true, false, false, QStringLiteral("k")},
                      false);
    // The second argument comes back as the alarm's text. The id is 1 because this is the first
    // alarm raised on this test's board.
    Board.RaiseAlarm(QStringLiteral("噴火速報"), QStringLiteral("浅間山"), QStringLiteral("12:01"));
    const QJsonObject bulletins = GetJson("/api/bulletins");
    const QJsonArray list = bulletins["bulletins"].toArray();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toObject()["volcano"].toString(), QStringLiteral("桜島")) << "newest first";
    EXPECT_TRUE(list[0].toObject()["drill"].toBool());
    EXPECT_TRUE(list[0].toObject()["feed"].toBool());
    EXPECT_FALSE(list[1].toObject()["feed"].toBool());
    EXPECT_EQ(bulletins["alarm"].toObject()["id"].toInt(), 1);
    EXPECT_EQ(bulletins["alarm"].toObject()["text"].toString(), QStringLiteral("浅間山"));

    // Levels are keyed by volcano, with the text and the number held separately. Level 3 has to
    // come before level 2 in the reply.
    TAlertLevels levels;
    levels[QStringLiteral("桜島")] = {QStringLiteral("レベル３（入山規制）"), 3, {}, {}, {}, 0};
    levels[QStringLiteral("浅間山")] = {QStringLiteral("レベル２"), 2, {}, {}, {}, 0};
    Board.SetLevels(levels);
    const QJsonArray shown = GetJson("/api/levels")["levels"].toArray();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].toObject()["volcano"].toString(), QStringLiteral("桜島")) << "highest first";
    EXPECT_EQ(shown[0].toObject()["text"].toString(), QStringLiteral("レベル３（入山規制）"));
}

TEST_F(WebSiteTest, ThePagesAndTheirFilesComeFromTheProgramsResources) {
    // Holds is a fragment typical of the one file, so that a wrong resource served under the right
    // address and type is noticed.
    struct TCase {
        const char* Target;
        const char* Type;
        const char* Holds;
    };
    const TCase cases[] = {
        {"/", "text/html; charset=utf-8", "<html lang=\"ja\">"},
        {"/app.js", "text/javascript; charset=utf-8", "new EventSource('/events')"},
        {"/camera.js", "text/javascript; charset=utf-8", "/api/pictures"},
        {"/style.css", "text/css; charset=utf-8", ".tiles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target);
        const TRawReply reply = Get(c.Target);
        EXPECT_EQ(reply.Status, 200);
        EXPECT_EQ(reply.Header("content-type"), c.Type);
        EXPECT_NE(reply.Body.find(c.Holds), std::string::npos);
        // Scripts and styles are checked for leftover markers as well as the page, so none of
        // these files may contain a literal {{ of its own.
        EXPECT_EQ(reply.Body.find("{{"), std::string::npos);
    }
    // A label in Japanese shows that the start page was filled from the texts given in SetUp.
    EXPECT_NE(Get("/").Body.find("音を有効にする"), std::string::npos);
}

} // namespace
