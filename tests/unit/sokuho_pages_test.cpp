// The bulletin list rows and the text block of a bulletin page.
#include "TestSupport.h"
#include "bulletin/SokuhoPages.h"
#include "common/DateTime.h"

#include <gtest/gtest.h>

namespace {
// Expected addresses are this string with the file name added directly, so it has to end in a
// slash. The "./" of a row's link is dropped on the way.
const QString kListUrl = QStringLiteral("https://example.jp/funkasokuho/");
} // namespace

// Each line goes through IsSokuhoRow, then SokuhoRow. The fields are cut from left to right, so a
// marker that is not found leaves its own field and those after it empty, while the fields already
// cut stay.
TEST(SokuhoPages, RowsAreCutMarkerByMarker) {
    struct Case {
        const char* Name;
        QString Line;
        bool IsRow;
        TSokuhoRec Expected;
    };
    // The full-width digits have to be read like ASCII ones. Reiwa 6 is 2018 + 6 = 2024; in the
    // Heisei row below, 28 gives 1988 + 28 = 2016.
    const QString asama =
        QStringLiteral("<tr><td class='volc_name'>浅間山</td><td><a href=\"./a1.html\">噴火速報"
                       "</a></td><td class='issued_at'>令和６年５月１日１２時０５分</td></tr>");
    // The edge cases show what an incomplete row gives. Upper-casing the whole line still passes
    // the row test but loses every field, so the address is the bare list address and the time 0.
    // Without a link the name survives, yet the time stays 0 although its cell is readable. An
    // unreadable time alone costs only the time. One leading space is enough for a line not to be
    // a row.
    const Case cases[] = {
        {"Reiwa row",
         asama,
         true,
         {QStringLiteral("浅間山"), QStringLiteral("噴火速報"),
          kListUrl + QStringLiteral("a1.html"), DateTimeAt(2024, 5, 1, 12, 5)}},
        {"Heisei time with an ideographic space",
         QStringLiteral("<tr><td class='volc_name'>桜島</td><td><a href=\"./b.html\">噴火速報</a>"
                        "</td><td class='issued_at'>平成28年12月　6日14時03分</td></tr>"),
         true,
         {QStringLiteral("桜島"), QStringLiteral("噴火速報"), kListUrl + QStringLiteral("b.html"),
          DateTimeAt(2016, 12, 6, 14, 3)}},
        {"prefix in capitals",
         QString(asama).replace(0, 7, QStringLiteral("<TR><TD")),
         true,
         {QStringLiteral("浅間山"), QStringLiteral("噴火速報"),
          kListUrl + QStringLiteral("a1.html"), DateTimeAt(2024, 5, 1, 12, 5)}},
        {"the cuts after the prefix are case-sensitive",
         asama.toUpper(),
         true,
         {QString(), QString(), kListUrl, 0}},
        {"no link: the later fields are empty",
         QStringLiteral("<tr><td class='volc_name'>阿蘇山</td><td>噴火速報</td>"
                        "<td class='issued_at'>令和６年５月１日１２時０５分</td></tr>"),
         true,
         {QStringLiteral("阿蘇山"), QString(), kListUrl, 0}},
        {"unreadable time",
         QStringLiteral("<tr><td class='volc_name'>阿蘇山</td><td><a href=\"./c.html\">噴火速報"
                        "</a></td><td class='issued_at'>調査中</td></tr>"),
         true,
         {QStringLiteral("阿蘇山"), QStringLiteral("噴火速報"), kListUrl + QStringLiteral("c.html"),
          0}},
        {"indented line", QLatin1Char(' ') + asama, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsSokuhoRow(c.Line), c.IsRow);
        // SokuhoRow is only asked about lines that passed the row test, so Expected stays empty
        // for the others.
        if (!c.IsRow)
            continue;
        const TSokuhoRec rec = SokuhoRow(c.Line, kListUrl);
        EXPECT_EQ(rec.VolcName, c.Expected.VolcName);
        EXPECT_EQ(rec.InfoType, c.Expected.InfoType);
        EXPECT_EQ(rec.URL, c.Expected.URL);
        EXPECT_EQ(rec.DateTime, c.Expected.DateTime);
    }
}

// B, with the later date, comes first on the page and has to stay first, so sorting by name or by
// rising time would fail. The heading row opens with a th cell and is skipped; a page cut off
// after it gives no rows, as does an empty page.
TEST(SokuhoPages, ListGivesEveryRowInPageOrder) {
    const QStringList page = {
        QStringLiteral("<table class='sokuho'>"),
        QStringLiteral("<tr><th>火山名</th><th>情報</th><th>発表日時</th></tr>"),
        QStringLiteral("<tr><td class='volc_name'>B</td><td><a href=\"./2.html\">噴火速報</a></td>"
                       "<td class='issued_at'>令和６年５月２日９時００分</td></tr>"),
        QStringLiteral("<tr><td class='volc_name'>A</td><td><a href=\"./1.html\">噴火速報</a></td>"
                       "<td class='issued_at'>令和６年５月１日９時００分</td></tr>"),
        QStringLiteral("</table>"),
    };
    const std::vector<TSokuhoRec> rows = SokuhoRows(page, kListUrl);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].VolcName, QStringLiteral("B"));
    EXPECT_EQ(rows[1].URL, kListUrl + QStringLiteral("1.html"));
    EXPECT_TRUE(SokuhoRows(page.mid(0, 2), kListUrl).empty());
    EXPECT_TRUE(SokuhoRows({}, kListUrl).empty());
}

TEST(SokuhoPages, ListPageKeepsTheFirstRowsAndSaysWhenItCut) {
    const QByteArray row = "<tr><td class='volc_name'>X</td><td><a href=\"./x.html\">噴火速報</a>"
                           "</td><td class='issued_at'>令和６年５月１日９時００分</td></tr>\r\n";
    // The page is passed as raw bytes. Its rows end in CR LF and the table tag in LF alone, so
    // both line ends have to be accepted.
    const QByteArray page = "<table>\n" + row.repeated(3) + "</table>";
    struct Case {
        int MaxRows;
        size_t Rows;
        bool Cut;
    };
    // Cut means that rows were left out, not that the limit was reached: 3 rows with a limit of 3
    // are complete, while a limit of 2 keeps two and sets Cut. A limit of 0 keeps nothing and
    // still reports the cut.
    for (const Case& c :
         {Case{5, 3, false}, Case{3, 3, false}, Case{2, 2, true}, Case{0, 0, true}}) {
        SCOPED_TRACE(c.MaxRows);
        const TSokuhoList list = SokuhoListPage(page, kListUrl, c.MaxRows);
        EXPECT_EQ(list.Rows.size(), c.Rows);
        EXPECT_EQ(list.Cut, c.Cut);
    }
    const TSokuhoList list = SokuhoListPage(page, kListUrl, 5);
    EXPECT_EQ(list.Rows[2].URL, kListUrl + QStringLiteral("x.html"));
    EXPECT_EQ(list.Rows[2].DateTime, DateTimeAt(2024, 5, 1, 9, 0));
}

// The three lines after the start marker are the title and the rest, up to the line with the end
// marker, is the body. Tags are removed, also with a tab before their attributes, but the entity
// &amp; stays as written. An empty body line is kept, unlike a blank title line. Text behind the
// end marker on its own line is left out.
TEST(SokuhoPages, InfoBlockGivesThreeTitleLinesAndTheBody) {
    const QStringList page = {
        QStringLiteral("<html><body>"),
        QStringLiteral("<div id=\"info\">"),
        QStringLiteral("<p>火山名　浅間山　噴火速報</p>"),
        QStringLiteral("<p> </p>"),
        QStringLiteral("  <p>令和６年５月１日１２時０５分　気象庁発表</p>"),
        QStringLiteral("<p>＊＊（本　文）＊＊ &amp; <b>詳細</b></p>"),
        QString(),
        QStringLiteral("<p\tclass='x'>第二段落</p>"),
        QStringLiteral("</div><!-- end info div --><p>閉じた後</p>"),
        QStringLiteral("<p>ページの終わり</p>"),
    };
    const TSokuhoInfo info = SokuhoInfo(page);
    EXPECT_EQ(info.Title, QStringList({QStringLiteral("火山名　浅間山　噴火速報"),
                                       QStringLiteral("令和６年５月１日１２時０５分　気象庁発表")}))
        << "a blank title line is dropped, not replaced by a later one";
    EXPECT_EQ(info.Body, QStringList({QStringLiteral("＊＊（本　文）＊＊ &amp; 詳細"), QString(),
                                      QStringLiteral("第二段落")}));
}

// The lines would fill a title of A, B and C and a body of D, so the empty result shows that a
// block without its end is thrown away whole.
TEST(SokuhoPages, InfoBlockNeedsItsEndMarker) {
    const QStringList withoutEnd = {QStringLiteral("<div id=\"info\">"), QStringLiteral("<p>A</p>"),
                                    QStringLiteral("<p>B</p>"),          QStringLiteral("<p>C</p>"),
                                    QStringLiteral("<p>D</p>"),          QStringLiteral("</div>")};
    const TSokuhoInfo none = SokuhoInfo(withoutEnd);
    EXPECT_TRUE(none.Title.isEmpty());
    EXPECT_TRUE(none.Body.isEmpty());
    EXPECT_TRUE(SokuhoInfo({}).Body.isEmpty());
    // The end marker right after the start leaves an empty block.
    EXPECT_TRUE(SokuhoInfo({QStringLiteral("<div id=\"info\">"), QStringLiteral("end info div"),
                            QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"),
                            QStringLiteral("w")})
                    .Body.isEmpty());
}

TEST(SokuhoPages, WithoutTheStartMarkerTheBlockBeginsAtTheSecondLine) {
    // The start marker must appear exactly as written; in other letters it is not found.
    const QStringList page = {QStringLiteral("<DIV ID=\"INFO\">"),
                              QStringLiteral("T1"),
                              QStringLiteral("T2"),
                              QStringLiteral("T3"),
                              QStringLiteral("B1"),
                              QStringLiteral("<!-- end info div -->")};
    const TSokuhoInfo info = SokuhoInfo(page);
    EXPECT_EQ(info.Title,
              QStringList({QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")}));
    EXPECT_EQ(info.Body, QStringList({QStringLiteral("B1")}));
}
