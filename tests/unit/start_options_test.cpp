/*
 * Feeds argument lists to ParseStartOptions and checks the action, the error and the request that
 * come out. Three tables, for general options, timelapse and day summary, share one pattern: a
 * case struct, an empty fixture, a TEST_P body and the rows. In each of them the error text must
 * be empty exactly when the action is not Fail. Timelapse() and Summary() build complete, valid
 * command lines, so that a failing row can differ from a good one in a single point.
 */
#include "app/StartOptions.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {
using Action = TStartOptions::TAction;

// The expected result holds for every action: agency and minimized are compared even when the
// command line asks for help or fails.
struct OptionsCase {
    const char* name;
    QStringList arguments;
    Action action;
    QString agency;
    bool minimized;
    // GoogleTest finds this by the argument's type and prints the case name; without it a failure
    // would show the bytes of the struct.
    friend void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.name; }
};

// Empty, but TEST_P needs a class that carries the parameter type.
class StartOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(StartOptionsTest, ReadsTheCommandLine) {
    const OptionsCase& c = GetParam();
    const TStartOptions options = ParseStartOptions(c.arguments);
    EXPECT_EQ(options.Action, c.action) << options.Error.toStdString();
    EXPECT_EQ(options.Agency, c.agency);
    EXPECT_EQ(options.Minimized, c.minimized);
    EXPECT_EQ(options.Error.isEmpty(), c.action != Action::Fail);
}

// Has to come back in Agency unchanged, with its closing slash.
const QString Site = QStringLiteral("http://127.0.0.1:8080/");

// The rows fix which option wins. An unknown option beats --help, and --help beats --web-url;
// --minimized is still recorded when help follows it. Options meant for Qt are skipped together
// with their values: "-session" takes the "--help" behind it as its value, so that command line
// runs the program and prints no help. "-reverse" has no value, so "-reverse=1" is an error.
// --web-url cannot be joined with a timelapse, even a complete one.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartOptionsTest,
    ::testing::Values(
        OptionsCase{"NothingRunsWithTheStoredSettings", {}, Action::Run, {}, false},
        OptionsCase{
            "AgencyAndMinimized", {"--agency", Site, "--minimized"}, Action::Run, Site, true},
        OptionsCase{"AgencyWithItsValueAttached", {"--agency=" + Site}, Action::Run, Site, false},
        OptionsCase{"Help", {"--help"}, Action::PrintHelp, {}, false},
        OptionsCase{"ShortHelp", {"-h"}, Action::PrintHelp, {}, false},
        OptionsCase{"Version", {"--version"}, Action::PrintVersion, {}, false},
        OptionsCase{"ShortVersion", {"-v"}, Action::PrintVersion, {}, false},
        OptionsCase{
            "HelpAfterOtherOptions", {"--minimized", "--help"}, Action::PrintHelp, {}, true},
        OptionsCase{"UnknownOption", {"--frobnicate"}, Action::Fail, {}, false},
        OptionsCase{"UnknownOptionWinsOverHelp", {"--help", "--x"}, Action::Fail, {}, false},
        OptionsCase{"PlainArgument", {"kAsamaCamera"}, Action::Fail, {}, false},
        OptionsCase{"AgencyWithoutAddress", {"--agency"}, Action::Fail, {}, false},
        OptionsCase{
            "AgencyWithAFileAddress", {"--agency", "file:///etc/"}, Action::Fail, {}, false},
        OptionsCase{"AgencyWithoutHost", {"--agency", "http://"}, Action::Fail, {}, false},
        OptionsCase{"AgencyWithOneDashIsNotOurs", {"-agency", Site}, Action::Fail, {}, false},
        OptionsCase{"MinimizedTakesNoValue", {"--minimized=1"}, Action::Fail, {}, false},
        // QApplication takes these out itself; their values are not taken for ours.
        OptionsCase{"QtOptionsWithTheirValues",
                    {"-platform", "offscreen", "--style=fusion", "-session", "--help", "-reverse"},
                    Action::Run,
                    {},
                    false},
        OptionsCase{"QtSwitchTakesNoValue", {"-reverse=1"}, Action::Fail, {}, false},
        OptionsCase{"WebUrl", {"--web-url"}, Action::WebUrl, {}, false},
        OptionsCase{"HelpWinsOverWebUrl", {"--web-url", "--help"}, Action::PrintHelp, {}, false},
        OptionsCase{"WebUrlTakesNoValue", {"--web-url=1"}, Action::Fail, {}, false},
        OptionsCase{"WebUrlWithATimelapse",
                    {"--web-url", "--timelapse", "x", "--from", "2024-05-01 06:00", "--to",
                     "2024-05-01 07:00", "--out", "/tmp/a.mp4"},
                    Action::Fail,
                    {},
                    false}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

TEST(StartOptions, HelpNamesEveryOptionAndWhatAgencyLeavesAlone) {
    const QString usage = StartOptionsUsage();
    // An option added to the program has to be added to this list too; nothing here notices one
    // that the usage text leaves out.
    for (const char* option :
         {"--agency URL", "--minimized", "--web-url", "--help", "--version", "--timelapse CAMERA",
          "--from", "--to", "--out FILE", "--fps N", "--levels", "--no-time", "--images DIR",
          "--summary CAMERA", "--day YYYY-MM-DD", "--sheet"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(usage.contains(QStringLiteral("HomeURL")));
    EXPECT_TRUE(usage.contains(QStringLiteral("unchanged")));
    EXPECT_TRUE(usage.contains(QStringLiteral("developer/xml/feed/eqvol.xml")))
        << "the feed's path under the agency's folder, as the README names it";
    // A usage error is the error and one line on where to find the rest.
    EXPECT_EQ(StartOptionsUsageError(QStringLiteral("unknown option: --x")),
              QStringLiteral("tesmora: unknown option: --x\n"
                             "Try 'tesmora --help' for more information.\n"));
    // The version is joined to the text at compile time, so TESMORA_VERSION must be defined as a
    // quoted string.
    EXPECT_EQ(StartOptionsVersion(), QStringLiteral("tesmora " TESMORA_VERSION "\n"));
}

// The defaults are those of a command line with only the required options, so a row for a failing
// case can stop after the action.
struct TimelapseCase {
    const char* name;
    QStringList arguments;
    Action action;
    // When read: the request's file, format, frame rate, levels, caption and image folder.
    TTimelapseFormat format = TTimelapseFormat::Mp4;
    // Uses the program's own constant, so the rows without --fps follow a change of the default.
    int fps = kTimelapseDefaultFps;
    bool levels = false;
    bool caption = true;
    QString images = {};
    friend void PrintTo(const TimelapseCase& c, std::ostream* out) { *out << c.name; }
};

class StartOptionsTimelapseTest : public ::testing::TestWithParam<TimelapseCase> {};

TEST_P(StartOptionsTimelapseTest, ReadsAndChecksTheTimelapse) {
    const TimelapseCase& c = GetParam();
    const TStartOptions options = ParseStartOptions(c.arguments);
    // ASSERT, since after a wrong action the request below would hold nothing worth comparing.
    ASSERT_EQ(options.Action, c.action) << options.Error.toStdString();
    EXPECT_EQ(options.Error.isEmpty(), c.action != Action::Fail);
    if (c.action != Action::Timelapse)
        return;
    const TTimelapseRequest& r = options.Timelapse;
    // Camera, times and the start of the path are fixed here and not part of the case, so every
    // row that succeeds has to use these same values.
    EXPECT_EQ(r.Camera, QStringLiteral("浅間山"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-MM-dd hh:mm:ss"), r.From),
              QStringLiteral("2024-05-01 06:00:00"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-MM-dd hh:mm:ss"), r.To),
              QStringLiteral("2024-05-01 18:30:00"));
    // Compares up to the dot only, because the good rows differ in their extension.
    EXPECT_TRUE(r.OutputPath.startsWith(QStringLiteral("/tmp/day.")));
    EXPECT_EQ(r.Format, c.format);
    EXPECT_EQ(r.Fps, c.fps);
    EXPECT_EQ(r.Levels, c.levels);
    EXPECT_EQ(r.Caption, c.caption);
    EXPECT_EQ(r.ImageFolder, c.images);
}

// The times and the output file are always given, and more is added behind them. The period runs
// from 06:00 to 18:30 on the same day, as the test above expects.
QStringList Timelapse(const QString& camera, const QString& out, QStringList more = {}) {
    return QStringList{"--timelapse",      camera,  "--from", "2024-05-01 06:00", "--to",
                       "2024-05-01 18:30", "--out", out} +
           more;
}
const QString kAsamaCamera = QStringLiteral("浅間山");

// The limits are tried from both sides: 1 and 60 frames per second are taken, 0 and 61 are
// refused. The file's extension selects the format in either case of letters, so "day.GIF" gives a
// GIF, and an unknown or absent one fails. A start one minute after the end is refused, as is 30
// February. Camera names with a separator, ".." and "噴火" are refused too. --help wins over the
// wrong extension, although an unknown option would win over --help.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartOptionsTimelapseTest,
    ::testing::Values(
        TimelapseCase{"Mp4WithTheDefaults", Timelapse(kAsamaCamera, "/tmp/day.mp4"),
                      Action::Timelapse},
        TimelapseCase{"GifWithEveryOption",
                      Timelapse(kAsamaCamera, "/tmp/day.GIF",
                                {"--fps=60", "--levels", "--no-time", "--images", "/srv/pics"}),
                      Action::Timelapse, TTimelapseFormat::Gif, 60, true, false, "/srv/pics"},
        TimelapseCase{"ValuesAttached",
                      {"--timelapse=" + kAsamaCamera, "--from=2024-05-01 06:00",
                       "--to=2024-05-01 18:30", "--out=/tmp/day.mp4", "--fps=1"},
                      Action::Timelapse,
                      TTimelapseFormat::Mp4,
                      1},
        TimelapseCase{"OtherExtension", Timelapse(kAsamaCamera, "/tmp/day.avi"), Action::Fail},
        TimelapseCase{"NoExtension", Timelapse(kAsamaCamera, "/tmp/day"), Action::Fail},
        TimelapseCase{"FromAfterTo",
                      {"--timelapse", kAsamaCamera, "--from", "2024-05-01 18:31", "--to",
                       "2024-05-01 18:30", "--out", "/tmp/day.mp4"},
                      Action::Fail},
        TimelapseCase{"TimeWithoutMinutes",
                      {"--timelapse", kAsamaCamera, "--from", "2024-05-01", "--to",
                       "2024-05-01 18:30", "--out", "/tmp/day.mp4"},
                      Action::Fail},
        TimelapseCase{"NoSuchDay",
                      {"--timelapse", kAsamaCamera, "--from", "2024-02-30 06:00", "--to",
                       "2024-05-01 18:30", "--out", "/tmp/day.mp4"},
                      Action::Fail},
        TimelapseCase{
            "WithoutOut",
            {"--timelapse", kAsamaCamera, "--from", "2024-05-01 06:00", "--to", "2024-05-01 18:30"},
            Action::Fail},
        TimelapseCase{"CameraWithASeparator", Timelapse("../etc", "/tmp/day.mp4"), Action::Fail},
        TimelapseCase{"CameraDotDot", Timelapse("..", "/tmp/day.mp4"), Action::Fail},
        TimelapseCase{"EruptionFolder", Timelapse("噴火", "/tmp/day.mp4"), Action::Fail},
        TimelapseCase{"FpsZero", Timelapse(kAsamaCamera, "/tmp/day.mp4", {"--fps", "0"}),
                      Action::Fail},
        TimelapseCase{"Fps61", Timelapse(kAsamaCamera, "/tmp/day.mp4", {"--fps", "61"}),
                      Action::Fail},
        TimelapseCase{"FpsNoNumber", Timelapse(kAsamaCamera, "/tmp/day.mp4", {"--fps", "ten"}),
                      Action::Fail},
        TimelapseCase{"FpsWithoutValue", Timelapse(kAsamaCamera, "/tmp/day.mp4", {"--fps"}),
                      Action::Fail},
        TimelapseCase{"OptionWithoutTimelapse", {"--levels"}, Action::Fail},
        TimelapseCase{"HelpWins", Timelapse(kAsamaCamera, "/tmp/day.avi", {"--help"}),
                      Action::PrintHelp}),
    [](const ::testing::TestParamInfo<TimelapseCase>& info) {
        // The name becomes part of the test's name, so it has to be unique in its table and made
        // of letters, digits or underscores.
        return std::string(info.param.name);
    });

// Only the form and the image folder vary between good rows; camera, day and file are fixed in the
// test body.
struct SummaryCase {
    const char* name;
    QStringList arguments;
    Action action;
    bool sheet = false; // when read
    QString images = {};
    friend void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.name; }
};

class StartOptionsSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(StartOptionsSummaryTest, ReadsAndChecksTheSummary) {
    const SummaryCase& c = GetParam();
    const TStartOptions options = ParseStartOptions(c.arguments);
    // Ends the test on a wrong action, before the request is read.
    ASSERT_EQ(options.Action, c.action) << options.Error.toStdString();
    EXPECT_EQ(options.Error.isEmpty(), c.action != Action::Fail);
    if (c.action != Action::Summary)
        return;
    const TDaySummaryRequest& r = options.Summary;
    EXPECT_EQ(r.Camera, kAsamaCamera);
    EXPECT_EQ(r.Day, QDate(2024, 5, 1));
    // Compared in full, unlike the timelapse path, because PNG is the only format the good rows
    // use.
    EXPECT_EQ(r.OutputPath, QStringLiteral("/tmp/day.png"));
    EXPECT_EQ(r.Sheet, c.sheet);
    EXPECT_EQ(r.ImageFolder, c.images);
}

// A complete summary command line for the day and file that the test expects, with more added
// behind it.
QStringList Summary(const QString& camera, QStringList more = {}) {
    return QStringList{"--summary", camera, "--day", "2024-05-01", "--out", "/tmp/day.png"} + more;
}

// --day takes a date alone, so one with a time fails, as does 30 February. Camera names that could
// leave the image folder are refused, and so are "日別" and "噴火". Options of the two jobs do not
// mix: --fps fails with a summary, --sheet fails with a timelapse, and asking for both jobs at
// once fails. --sheet and --out mean nothing by themselves and are errors without a job to belong
// to.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartOptionsSummaryTest,
    ::testing::Values(
        SummaryCase{"Keogram", Summary(kAsamaCamera), Action::Summary},
        SummaryCase{"SheetFromAFolder", Summary(kAsamaCamera, {"--sheet", "--images=/srv/pics"}),
                    Action::Summary, true, "/srv/pics"},
        SummaryCase{"CameraWithASeparator", Summary("a/b"), Action::Fail},
        SummaryCase{"CameraDotDot", Summary(".."), Action::Fail},
        SummaryCase{"DaySummariesFolder", Summary("日別"), Action::Fail},
        SummaryCase{"EruptionFolder", Summary("噴火"), Action::Fail},
        SummaryCase{"NoSuchDay",
                    {"--summary", kAsamaCamera, "--day", "2024-02-30", "--out", "/tmp/day.png"},
                    Action::Fail},
        SummaryCase{
            "DayWithATime",
            {"--summary", kAsamaCamera, "--day", "2024-05-01 06:00", "--out", "/tmp/day.png"},
            Action::Fail},
        SummaryCase{
            "WithoutDay", {"--summary", kAsamaCamera, "--out", "/tmp/day.png"}, Action::Fail},
        SummaryCase{"NotPng",
                    {"--summary", kAsamaCamera, "--day", "2024-05-01", "--out", "/tmp/d.jpg"},
                    Action::Fail},
        SummaryCase{"TimelapseOptionWithIt", Summary(kAsamaCamera, {"--fps", "5"}), Action::Fail},
        SummaryCase{"WithTheTimelapse",
                    Summary(kAsamaCamera) + Timelapse(kAsamaCamera, "/tmp/a.mp4"), Action::Fail},
        SummaryCase{"SheetWithoutSummary", {"--sheet"}, Action::Fail},
        SummaryCase{"SheetWithTheTimelapse", Timelapse(kAsamaCamera, "/tmp/a.mp4", {"--sheet"}),
                    Action::Fail},
        SummaryCase{"OutAlone", {"--out", "/tmp/day.png"}, Action::Fail}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });
} // namespace
