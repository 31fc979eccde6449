/*
 * Checks how picture names are taken from the lines of a camera page's script. PictureLineName
 * cuts a name out of one file_array line, HasJpgExtension decides whether a name ends as wanted,
 * and CameraPagePictureNames gives the result for a whole page, in which both rules show. The
 * functions work on text alone, so no server or file is needed.
 */
#include "camera/CameraPage.h"

#include <gtest/gtest.h>
#include <vector>

TEST(CameraPage, PictureLineNameFollowsTheLineRules) {
    struct Case {
        const char* line;
        // std::nullopt stands for a line that is no picture line. An empty name stands for a
        // picture line without "gazo/", so the two results must stay apart.
        std::optional<QString> name;
    };
    const std::vector<Case> cases = {
        {"file_array[0]=\"../gazo/20161206140312_1.jpg\";", QStringLiteral("20161206140312_1.jpg")},
        {"FILE_ARRAY[3] = \"https://x/y/gazo/a.jpg\"; // c", QStringLiteral("a.jpg")},
        {"file_array[1]=\"x.jpg\";", QString()},                     // no "gazo/"
        {"file_array[2]=\"gazo/b.jpg\"", QStringLiteral("b.jpg\"")}, // no quote + semicolon
        {" file_array[0]=\"gazo/c.jpg\";", std::nullopt},            // not at the very start
        {"var file_array = new Array();", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureLineName(QString::fromUtf8(c.line)), c.name) << c.line;
}

TEST(CameraPage, OnlyLowerCaseJpgExtensionCounts) {
    EXPECT_TRUE(HasJpgExtension(QStringLiteral("20161206140312.jpg")));
    EXPECT_TRUE(HasJpgExtension(QStringLiteral("a.b.jpg")));
    EXPECT_FALSE(HasJpgExtension(QStringLiteral("20161206140312.JPG")));
    EXPECT_FALSE(HasJpgExtension(QStringLiteral("20161206140312.jpeg")));
    EXPECT_FALSE(HasJpgExtension(QStringLiteral("a.jpg.png")));
    EXPECT_FALSE(HasJpgExtension(QStringLiteral("jpg")));
    EXPECT_FALSE(HasJpgExtension(QString()));
}

TEST(CameraPage, PageNamesInPageOrder) {
    const QStringList page = {
        QStringLiteral("<script>"),
        QStringLiteral("file_array[0]=\"gazo/20161206140000.jpg\";"),
        QStringLiteral("file_array[1]=\"gazo/20161206140200.JPG\";"),
        QStringLiteral("file_array[2]=\"gazo/20161206140400.jpg\";"),
        QStringLiteral("file_array[3]=\"gazo/20161206140000.jpg\";"),
        QStringLiteral("</script>"),
    };
    // Three of the four names remain: the .JPG one of 14:02 is left out, while the repeated 14:00
    // is neither merged nor sorted to the front.
    EXPECT_EQ(CameraPagePictureNames(page), QStringList({QStringLiteral("20161206140000.jpg"),
                                                         QStringLiteral("20161206140400.jpg"),
                                                         QStringLiteral("20161206140000.jpg")}));
}
