// Reading the web server's request targets and the values of its pages' fields: what comes from
// the address is decoded once, refused where it could name anything but what it says, and
// written back so that it reads the same.
#include "web/WebFields.h"
#include "web/WebTarget.h"

#include <gtest/gtest.h>

namespace {

using TQuery = std::vector<std::pair<std::string, std::string>>;

// Each target is parsed, compared, written out and parsed again. The round trip compares parsed
// values and not texts, because the same value can be escaped in more than one way.
TEST(WebTarget, PathsAndQueriesAreDecodedOnce) {
    struct TCase {
        const char* Target;
        const char* Path;
        TQuery Query;
    };
    // A plus means a space in the query but stays a plus in the path. %252e becomes %2e and is not
    // decoded again. Empty parts and parts without a name are dropped, a name without = gets an
    // empty value, and repeated names keep their order.
    const TCase cases[] = {
        {"/", "/", {}},
        {"/camera?name=%E6%B5%85%E9%96%93&day=2024-05-01",
         "/camera",
         {{"name", "\xE6\xB5\x85\xE9\x96\x93"}, {"day", "2024-05-01"}}},
        {"/a+b?x=a+b%2B", "/a+b", {{"x", "a b+"}}},
        {"/?x=%252e&&=v&flag&y=", "/", {{"x", "%2e"}, {"flag", ""}, {"y", ""}}},
        {"/p?camera=%2e%2e%2f..&camera=second", "/p", {{"camera", "../.."}, {"camera", "second"}}},
        {"/p?c=%00%0a", "/p", {{"c", std::string("\0\n", 2)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target);
        const auto target = ParseWebTarget(c.Target);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->Path, c.Path);
        EXPECT_EQ(target->Query, c.Query);
        EXPECT_EQ(ParseWebTarget(WebTargetText(*target)), target) << WebTargetText(*target);
    }
    // The first of several equal names wins, and a missing one gives a null pointer, which callers
    // must check before reading it.
    EXPECT_EQ(*ParseWebTarget("/p?camera=a&camera=b")->Field("camera"), "a");
    EXPECT_EQ(ParseWebTarget("/p")->Field("camera"), nullptr);
}

TEST(WebTarget, BrokenOrForeignTargetsAreRefused) {
    // Control bytes are refused in the path, though the query above may carry them and leaves them
    // to the field readers. /%2Fhost decodes to //host, which a browser could take for another
    // host, so the check has to look at the decoded path.
    for (const char* target : {"", "camera", "http://host/", "/%zz", "/%2", "/a%", "/?x=%g0",
                               "/%00", "/a%0d%0aSet-Cookie:x", "//host/", "/%2Fhost"})
        EXPECT_FALSE(ParseWebTarget(target)) << target;
}

TEST(WebTarget, WrittenBackEverythingButUnreservedBytesIsEscaped) {
    EXPECT_EQ(WebTargetText({"/camera", {{"name", "\xE6\xB5\x85 /&=?#"}}}),
              "/camera?name=%E6%B5%85%20%2F%26%3D%3F%23");
    EXPECT_EQ(WebQueryValue("a-b_c.d~e"), "a-b_c.d~e");
}

TEST(WebFields, CameraNamesAreOneFolderNameInUtf8) {
    EXPECT_EQ(WebCameraField("\xE6\xB5\x85\xE9\x96\x93\xE5\xB1\xB1"), QStringLiteral("浅間山"));
    EXPECT_EQ(WebCameraField("<b>&"), QStringLiteral("<b>&"));
    // The last value is the UTF-8 of 噴火, the eruption folder, which is no camera. Markup such as
    // <b>& is accepted above, so pages must escape names themselves.
    for (const std::string& bad :
         {std::string(), std::string("."), std::string(".."), std::string("a/b"),
          std::string("..\\x"), std::string("a\0b", 3), std::string("\x01"),
          std::string("\xff\xfe"), std::string("\xE5\x99\xB4\xE7\x81\xAB")})
        EXPECT_FALSE(WebCameraField(bad)) << bad;
}

TEST(WebFields, TimesAndDaysAreExactlyTheirForm) {
    TDateTime expected = 0;
    ASSERT_TRUE(TryEncodeDateTime(2024, 5, 1, 12, 34, 56, 0, expected));
    EXPECT_EQ(WebTimeField("20240501123456"), expected);
    // +0240501123456 is 14 characters long, so a length check followed by a number parser that
    // takes signs would let it through.
    for (const char* bad : {"", "2024050112345", "202405011234567", "2024050112345x",
                            "20240230000000", "20240501246000", "+0240501123456", "../../etc/x"})
        EXPECT_FALSE(WebTimeField(bad)) << bad;
    EXPECT_EQ(WebDayField("2024-02-29"), QDate(2024, 2, 29));
    for (const char* bad : {"", "2023-02-29", "2024-5-01", "2024/05/01", "2024-05-01x", "20240501",
                            "..", "2024-13-01"})
        EXPECT_FALSE(WebDayField(bad)) << bad;
}

} // namespace
