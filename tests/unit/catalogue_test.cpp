/*
 * Checks how the agency's camera list becomes the program's catalogue, in two layers.
 * ParseVolsList is fed lines directly, case by case, to pin down which lines count, what ends the
 * reading and what is merely left out. TGetVolsList is then loaded over HTTP from the simulator,
 * which covers the request it sends, its lookups, and what its result and the error log say when
 * something fails. The simulator has to run before its address is set as the agency base.
 */
#include "AgencySim.h"
#include "SimCatalogue.h"
#include "TestSupport.h"
#include "camera/GetVolsList.h"
#include "settings/HttpSettings.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

namespace {
// Both values go in with one arg call, so a percent sign in a name is not taken for a place
// marker.
QString CameraLine(const QString& number, const QString& name) {
    return QStringLiteral(
               "<li><a href=\"javascript:void(0);\" onclick=\"chkBoxOff();slctCAM(%1);\">"
               "%2</a></li>")
        .arg(number, name);
}

using Entries = std::vector<std::pair<QString, int>>;

// One page and what reading it must give. A bad number and a bad name are told apart: the first
// ends the reading (stopped), the second costs just its own entry (rejected).
struct PageCase {
    const char* name;
    QStringList lines;
    Entries entries;
    bool stopped; // reading ended at a bad camera number
    int rejected;
    // Makes a failed case print its name in place of the bytes of the struct.
    friend void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }
};

class VolsListPageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(VolsListPageTest, ReadsTheCameraLines) {
    const TVolsListPage page = ParseVolsList(GetParam().lines);
    Entries got;
    for (const TVolsListRec& rec : page.Entries) {
        got.emplace_back(rec.Name, rec.SNO);
        EXPECT_EQ(rec.Level, 0);
    }
    EXPECT_EQ(got, GetParam().entries);
    EXPECT_EQ(!page.Error.isEmpty(), GetParam().stopped) << page.Error.toStdString();
    EXPECT_EQ(page.Rejected.size(), GetParam().rejected);
}

const QString AsamaCamera = QStringLiteral("浅間山（追分）");
const QString Sakura = QStringLiteral("桜島（牛根）");

// Entries read before a bad number are kept and later lines are not reached: with the lower-case
// line for 507 in the middle, 304 is read and 101 is not. 4294967296 is 2 to the power of 32, one
// more than 32 bits hold. Of the four names left out, "../etc" and "a/b" contain a separator, ".."
// is the parent folder and the last is empty; camera 304 after them is still read.
INSTANTIATE_TEST_SUITE_P(
    Cases, VolsListPageTest,
    ::testing::Values(
        PageCase{"NoMarkerLinesGiveNothing",
                 {"<html>", "<a href=\"x\">浅間山</a>", "slctCAM(3)>x</a>"},
                 {},
                 false,
                 0},
        PageCase{"CamerasInPageOrder",
                 {"<ul>", CameraLine("304", AsamaCamera), "<br>", CameraLine("507", Sakura)},
                 {{AsamaCamera, 304}, {Sakura, 507}},
                 false,
                 0},
        PageCase{"LowerCaseMarkerPassesTheTestButStopsReading",
                 {CameraLine("304", AsamaCamera), CameraLine("507", Sakura).toLower(),
                  CameraLine("101", "x")},
                 {{AsamaCamera, 304}},
                 true,
                 0},
        PageCase{"SpaceBeforeParenthesisStopsReading",
                 {CameraLine("304 ", AsamaCamera), CameraLine("507", Sakura)},
                 {},
                 true,
                 0},
        PageCase{"LettersInTheNumberStopReading",
                 {CameraLine("507", Sakura), CameraLine("30a", AsamaCamera)},
                 {{Sakura, 507}},
                 true,
                 0},
        PageCase{"NumberBeyondThirtyTwoBitsStopsReading",
                 {CameraLine("4294967296", AsamaCamera)},
                 {},
                 true,
                 0},
        PageCase{"SignedNumberIsAnInteger",
                 {CameraLine("-5", AsamaCamera)},
                 {{AsamaCamera, -5}},
                 false,
                 0},
        PageCase{"NameKeepsItsSpaces",
                 {CameraLine("304", " " + AsamaCamera + "  ")},
                 {{" " + AsamaCamera + "  ", 304}},
                 false,
                 0},
        PageCase{"DuplicatesAreBothKept",
                 {CameraLine("304", AsamaCamera), CameraLine("304", AsamaCamera)},
                 {{AsamaCamera, 304}, {AsamaCamera, 304}},
                 false,
                 0},
        PageCase{"OnlyTheFirstCameraOfALineIsRead",
                 {CameraLine("304", AsamaCamera) + CameraLine("507", Sakura)},
                 {{AsamaCamera, 304}},
                 false,
                 0},
        PageCase{"NameWithoutLinkEndTakesTheRestOfTheLine",
                 {"chkBoxOff();slctCAM(12)\">阿蘇山"},
                 {{QStringLiteral("阿蘇山"), 12}},
                 false,
                 0},
        PageCase{"NameThatLeavesTheImageFolderIsLeftOut",
                 {CameraLine("1", "../etc"), CameraLine("2", "a/b"), CameraLine("3", ".."),
                  CameraLine("4", ""), CameraLine("304", AsamaCamera)},
                 {{AsamaCamera, 304}},
                 false,
                 4},
        PageCase{"NameWithACommaCannotBeStoredInTheCameraListsAndIsLeftOut",
                 {CameraLine("5", QStringLiteral("浅間山,追分")), CameraLine("304", AsamaCamera)},
                 {{AsamaCamera, 304}},
                 false,
                 1}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The catalogue loaded from the simulator, with the error log in a temporary program folder.
class CatalogueTest : public ::testing::Test {
protected:
    // The list is requested below the base set here, so the simulator must already be running when
    // BaseUrl() is asked.
    void SetUp() override {
        ASSERT_GT(Sim.Start(), 0);
        SetAgencyBase(QString::fromStdString(Sim.BaseUrl()));
        SetHttpTimeouts(2000, 2000);
    }
    // Settings and timeouts are shared by the whole test program; LoadsEveryCameraOfTheListPage
    // changes HomeURL, and a later test must not inherit it.
    void TearDown() override {
        SetHttpTimeouts(20000, 20000);
        Settings().HomeURL = QString();
    }
    // Tests that expect no error compare with an empty text, which is also what a log that was
    // never written has to give.
    QString ErrorLog() const {
        return QString::fromUtf8(ReadWholeFile(App.file(QStringLiteral("TesmoraError.log"))));
    }

    // Declared first so that the temporary program folder is there before the simulator and the
    // list, and goes after them.
    TempAppPath App;
    AgencySim Sim;
    TGetVolsList List;
};

TEST_F(CatalogueTest, LoadsEveryCameraOfTheListPage) {
    // The HomeURL setting addresses the camera pages, never the list.
    Settings().HomeURL = QStringLiteral("http://127.0.0.1:1/elsewhere.php");
    ASSERT_TRUE(List.AccessNow());
    const std::vector<SimCamera>& cameras = SimCameras();
    // Fatal on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(List.Count(), static_cast<int>(cameras.size()));
    for (int i = 0; i < List.Count(); ++i) {
        EXPECT_EQ(List.GetItem(i)->Name.toStdString(), cameras[static_cast<size_t>(i)].Name);
        EXPECT_EQ(List.GetItem(i)->SNO, cameras[static_cast<size_t>(i)].Number);
    }
    // The path shows that the list came from the agency base and not from the HomeURL set above.
    EXPECT_EQ(Sim.Requests().back().Method, "GET");
    EXPECT_EQ(Sim.Requests().back().Path, "/volc_img.php");
    EXPECT_TRUE(ErrorLog().isEmpty());
}

TEST_F(CatalogueTest, LookupsByIndexAndName) {
    ASSERT_TRUE(List.AccessNow());
    const TGetVolsList& list = List;
    // An index outside the list gives a null pointer, at -1 as well as one past the end.
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(list.Count()), nullptr);
    EXPECT_NE(list.GetItem(list.Count() - 1), nullptr);
    EXPECT_EQ(List.GetVolNo(QStringLiteral("浅間山（追分）")), 304);
    // The name must match in full: without the bracketed place there is no camera, and -1 says so.
    EXPECT_EQ(List.GetVolNo(QStringLiteral("浅間山")), -1);
    EXPECT_EQ(List.GetVolNo(QString()), -1);
    // GetItem hands out the stored entry and not a copy, so the new level is seen through the
    // const list too.
    List.GetItem(0)->Level = 2;
    EXPECT_EQ(list.GetItem(0)->Level, 2);
}

TEST_F(CatalogueTest, EmptyCatalogueFindsNothing) {
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.GetItem(0), nullptr);
    EXPECT_EQ(List.GetVolNo(QStringLiteral("桜島（牛根）")), -1);
}

TEST_F(CatalogueTest, FailedRequestLogsAndLeavesTheCatalogueEmpty) {
    Sim.InjectFault("list", SimFaultKind::ServerError);
    // True although the server answered 500: the result does not tell whether a list arrived.
    // Callers have to look at Count(), and the reason is in the error log.
    EXPECT_TRUE(List.AccessNow());
    EXPECT_EQ(List.Count(), 0);
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("-TGetVolsList.AccessNow:HTTP/1.1 500")))
        << ErrorLog().toStdString();
}

// A reply without content differs from a failed request in one point: nothing is logged.
TEST_F(CatalogueTest, EmptyReplyGivesAnEmptyCatalogueWithoutALogLine) {
    Sim.InjectFault("list", SimFaultKind::EmptyBody);
    EXPECT_TRUE(List.AccessNow());
    EXPECT_EQ(List.Count(), 0);
    EXPECT_TRUE(ErrorLog().isEmpty());
}

TEST_F(CatalogueTest, NoClientIsReportedAndNothingIsRequested) {
    // Leaves the client null, as when none can be created. This is the case where AccessNow
    // returns false, and it gives up before any request.
    const auto failingFactory = [](std::unique_ptr<THttpClient>& client) {
        client.reset();
    };
    EXPECT_FALSE(List.AccessNow(failingFactory));
    EXPECT_EQ(List.Count(), 0);
    EXPECT_TRUE(Sim.Requests().empty());
}

TEST(VolsListPage, RejectedNameComesWithItsReason) {
    const TVolsListPage page = ParseVolsList({CameraLine("1", "a/b"), CameraLine("2", "ok")});
    ASSERT_EQ(page.Rejected.size(), 1);
    // The reason names what is wrong with "a/b"; the line after it is read as usual.
    EXPECT_TRUE(page.Rejected.first().contains(QStringLiteral("separator")));
    EXPECT_EQ(page.Entries.size(), 1u);
}
} // namespace
