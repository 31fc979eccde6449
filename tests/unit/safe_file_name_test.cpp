/*
 * Runs lists of names through the file name check, which answers with a reason for a name to
 * refuse and with an empty text for one to accept; IsSafeFileName must agree on the accepted ones.
 */
#include "store/SafeFileName.h"

#include <gtest/gtest.h>
#include <vector>

TEST(SafeFileName, RefusesNamesThatLeaveTheirFolder) {
    const std::vector<QString> unsafe = {
        QString(),
        QStringLiteral("."),
        QStringLiteral(".."),
        QStringLiteral("../20161206140312.jpg"),
        QStringLiteral("a/b.jpg"),
        QStringLiteral("/etc"),
        QStringLiteral("a\\b.jpg"),
        QStringLiteral("..\\..\\x"),
        QStringLiteral("line\nbreak.jpg"),
        QStringLiteral("tab\t.jpg"),
        QString(QChar(0)) + QStringLiteral("x.jpg"),
        QStringLiteral("del\x7f.jpg"),
        QString(QChar(0x85)) + QStringLiteral("x.jpg"),
    };
    for (const QString& name : unsafe)
        EXPECT_FALSE(UnsafeFileNameReason(name).isEmpty()) << name.toStdString();
    // The reason must not repeat the name's raw line break.
    EXPECT_FALSE(UnsafeFileNameReason(QStringLiteral("a\nb")).contains(QLatin1Char('\n')));
}

TEST(SafeFileName, AcceptsCameraAndPictureNames) {
    // Leading dots are fine as long as the whole name is not "." or "..". The last name starts
    // with a character that takes two UTF-16 units.
    const std::vector<QString> safe = {
        QStringLiteral("20161206140312_1.jpg"),
        QStringLiteral("桜島（牛根）"),
        QStringLiteral("浅間山 鬼押"),
        QStringLiteral("...jpg"),
        QStringLiteral("..a"),
        QStringLiteral("𠮷野"),
    };
    for (const QString& name : safe) {
        EXPECT_TRUE(IsSafeFileName(name)) << name.toStdString();
        EXPECT_TRUE(UnsafeFileNameReason(name).isEmpty());
    }
}
