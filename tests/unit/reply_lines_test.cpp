/*
 * A table of reply bodies, with the lines ReplyToLines must split them into, runs through one
 * parameterised test. The case's name becomes the end of the test's name, so it must be unique and
 * hold letters, digits or underscores. A separate test checks that a byte order mark in front of a
 * whole page leaves its lines as they were.
 */
#include "http/HttpReplyLines.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {
struct LinesCase {
    const char* name;
    QByteArray body;
    QStringList lines;
    // GoogleTest finds this by argument-dependent lookup and prints the name where it would
    // otherwise dump the parameter's raw bytes.
    friend void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }
};

class ReplyToLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReplyToLinesTest, SplitsAsThePageParsersExpect) {
    EXPECT_EQ(ReplyToLines(GetParam().body), GetParam().lines);
}

const QByteArray Bom("\xEF\xBB\xBF");

// The bodies with a NUL inside are given with their length, since QByteArray would otherwise stop
// at the first zero byte: 7 counts a, line feed, b, NUL, c, line feed and d.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyToLinesTest,
    ::testing::Values(LinesCase{"EmptyBodyGivesNoLines", QByteArray(), {}},
                      LinesCase{"OnlyBomGivesNoLines", Bom, {}},
                      LinesCase{"SingleLineWithoutEnd", "abc", {"abc"}},
                      LinesCase{"FinalLineEndAddsNoLine", "a\r\nb\r\n", {"a", "b"}},
                      LinesCase{"LoneLineEndIsOneEmptyLine", "\n", {""}},
                      LinesCase{"CrLfLfAndCrAllEndLines", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      LinesCase{"LfCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}},
                      LinesCase{"EmptyLinesInsideStay", "a\n\n\nb", {"a", "", "", "b"}},
                      LinesCase{"BomIsSkipped", Bom + "火山\r\n", {QStringLiteral("火山")}},
                      LinesCase{"BomOnlyAtTheStartIsSkipped",
                                "a\n" + Bom + "b",
                                {"a", QStringLiteral("\uFEFFb")}},
                      LinesCase{"NulEndsTheText", QByteArray("a\nb\0c\nd", 7), {"a", "b"}},
                      LinesCase{"NulFirstGivesNoLines", QByteArray("\0abc", 4), {}},
                      LinesCase{"Utf8IsDecoded",
                                "\xE6\xB5\x85\xE9\x96\x93\xE5\xB1\xB1",
                                {QStringLiteral("浅間山")}},
                      LinesCase{"SpacesAreKept", "  a  \r\n", {"  a  "}}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST(ReplyToLines, BomChangesNothing) {
    const QByteArray page = "<html>\r\nfile_array[0] = \"gazo/x.jpg\";\r\n</html>\r\n";
    EXPECT_EQ(ReplyToLines(Bom + page), ReplyToLines(page));
}
} // namespace
