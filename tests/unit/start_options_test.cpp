#include "settings/StartOptions.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {
using Action = TStartOptions::TAction;

struct OptionsCase {
    const char* name;
    QStringList arguments;
    Action action;
    QString agency;
    bool minimized;
    friend void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.name; }
};

class StartOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(StartOptionsTest, ReadsTheCommandLine) {
    const OptionsCase& c = GetParam();
    const TStartOptions options = ParseStartOptions(c.arguments);
    EXPECT_EQ(options.Action, c.action) << options.Error.toStdString();
    EXPECT_EQ(options.Agency, c.agency);
    EXPECT_EQ(options.Minimized, c.minimized);
    EXPECT_EQ(options.Error.isEmpty(), c.action != Action::Fail);
}

const QString Site = QStringLiteral("http://127.0.0.1:8080/");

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
        OptionsCase{"PlainArgument", {"Asama"}, Action::Fail, {}, false},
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
        OptionsCase{"QtSwitchTakesNoValue", {"-reverse=1"}, Action::Fail, {}, false}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

TEST(StartOptions, HelpNamesEveryOptionAndWhatAgencyLeavesAlone) {
    const QString usage = StartOptionsUsage();
    for (const char* option : {"--agency URL", "--minimized", "--help", "--version"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(usage.contains(QStringLiteral("HomeURL")));
    EXPECT_TRUE(usage.contains(QStringLiteral("unchanged")));
    EXPECT_EQ(StartOptionsVersion(), QStringLiteral("tesmora " TESMORA_VERSION "\n"));
}
} // namespace
