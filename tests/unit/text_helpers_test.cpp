/*
 * Checks the string helpers that cut, search, strip, narrow and trim text, using Latin and
 * Japanese samples. The tests walk tables with EXPECT, so one bad row does not hide the ones after
 * it, and the row's input or name is printed. CutText and FindLine also change their arguments, so
 * their tests compare the changed arguments as well.
 */
#include "common/TextHelpers.h"

#include <gtest/gtest.h>

// The text before the first separator goes to head and the text after it stays in source, so
// repeated calls walk through a string: "14:03:12" gives "14" and leaves "03:12". Without a match,
// head takes everything and source becomes empty. An empty separator does the reverse. The match
// is case-sensitive: "ABCabc" is cut at the final "c".
TEST(TextHelpers, CutTextWalksFromMarkerToMarker) {
    struct Case {
        QString source;
        QString separator;
        QString head;
        QString rest;
    };
    const Case cases[] = {
        {QStringLiteral("14:03:12"), QStringLiteral(":"), QStringLiteral("14"),
         QStringLiteral("03:12")},
        {QStringLiteral("abc"), QStringLiteral("|"), QStringLiteral("abc"), QString()},
        {QString(), QStringLiteral(":"), QString(), QString()},
        {QStringLiteral("a:b"), QString(), QString(), QStringLiteral("a:b")},
        {QStringLiteral("ABCabc"), QStringLiteral("c"), QStringLiteral("ABCab"), QString()},
        {QStringLiteral("<td>x</td>"), QStringLiteral("<td>"), QString(), QStringLiteral("x</td>")},
        {QStringLiteral("桜島の画像"), QStringLiteral("の"), QStringLiteral("桜島"),
         QStringLiteral("画像")},
    };
    for (const Case& c : cases) {
        QString source = c.source;
        // A leftover value here proves that head is overwritten even when the result is empty.
        QString head = QStringLiteral("stale");
        CutText(source, c.separator, head);
        EXPECT_EQ(head, c.head) << c.source.toStdString();
        EXPECT_EQ(source, c.rest) << c.source.toStdString();
    }
}

// From index 0, "<td>" finds "<TD>Sakurajima" at 1, because the exact spelling exists further down
// in "<td>Aso". "<Td>" is spelled so nowhere and fails, though it would match without regard to
// case. A failed search leaves the index as it was, including -1 and 3.
TEST(TextHelpers, FindLineNeedsAnExactCaseMatchSomewhereThenMatchesAnyCaseFromIndex) {
    const QStringList lines{QStringLiteral("<html>"), QStringLiteral("<TD>Sakurajima"),
                            QStringLiteral("<td>Aso")};
    struct Case {
        const char* name;
        QString text;
        QStringList lines;
        int index;
        bool found;
        int indexAfter;
    };
    const Case cases[] = {
        {"first match from start", QStringLiteral("<td>"), lines, 0, true, 1},
        {"match from given index", QStringLiteral("<td>"), lines, 2, true, 2},
        {"no exact-case match anywhere", QStringLiteral("<Td>"), lines, 0, false, 0},
        {"index equal to count", QStringLiteral("<td>"), lines, 3, false, 3},
        {"negative index", QStringLiteral("<td>"), lines, -1, false, -1},
        {"empty text", QString(), lines, 0, false, 0},
        {"empty list", QStringLiteral("<td>"), QStringList(), 0, false, 0},
        {"exact match only before index", QStringLiteral("html"), lines, 1, false, 1},
    };
    for (const Case& c : cases) {
        int index = c.index;
        EXPECT_EQ(FindLine(c.text, c.lines, index), c.found) << c.name;
        EXPECT_EQ(index, c.indexAfter) << c.name;
    }
}

// An unclosed "<" drops the rest of the text, while a lone ">" stays. Entities and line breaks
// pass through unchanged.
TEST(TextHelpers, StripTagsAndToHalfWidth) {
    const std::pair<QString, QString> stripped[] = {
        {QStringLiteral("a<b>c</b>d"), QStringLiteral("acd")},
        {QStringLiteral("keep<lost"), QStringLiteral("keep")},
        {QStringLiteral("1 > 0"), QStringLiteral("1 > 0")},
        {QStringLiteral("&amp;<br>\r\nx"), QStringLiteral("&amp;\r\nx")},
        {QString(), QString()},
    };
    for (const auto& [in, out] : stripped)
        EXPECT_EQ(StripTags(in), out) << in.toStdString();

    // Full-width forms lie 0xFEE0 above their ASCII partners, so U+FF10 becomes "0". The rows
    // convert from "０" up to "｀" and on through the small letters; "！", full-width brackets, the
    // ideographic space and half-width katakana stay as they are.
    const std::pair<QString, QString> narrowed[] = {
        {QStringLiteral("０９：ＡＺａｚ"), QStringLiteral("09:AZaz")},
        {QStringLiteral("＜＝＞？＠［＼］＾＿｀"), QStringLiteral("<=>?@[\\]^_`")},
        {QStringLiteral("！（　）ｻ"), QStringLiteral("！（　）ｻ")},
        {QStringLiteral("平成２８年"), QStringLiteral("平成28年")},
    };
    for (const auto& [in, out] : narrowed)
        EXPECT_EQ(ToHalfWidth(in), out) << in.toStdString();
}

// Differs from QString::trimmed in both directions: the control character \x01 is removed at the
// ends, and the ideographic space U+3000 is kept.
TEST(TextHelpers, TrimBlanksKeepsIdeographicSpaces) {
    const std::pair<QString, QString> trimmed[] = {
        {QStringLiteral(" \t28\r\n"), QStringLiteral("28")},
        {QStringLiteral("　桜島　"), QStringLiteral("　桜島　")},
        {QStringLiteral(" \x01"), QString()},
        {QStringLiteral("a b"), QStringLiteral("a b")},
    };
    for (const auto& [in, out] : trimmed)
        EXPECT_EQ(TrimBlanks(in), out) << in.toStdString();
}
