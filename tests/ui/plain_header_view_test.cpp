#include "gui/widgets/PlainHeaderView.h"

#include <QFont>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
struct THeaderCase {
    const char* Family;
    int PixelSize;
};

// A list as the program builds them, with the given header and font.
int HeaderHeight(const THeaderCase& c, bool plain) {
    QTreeWidget list;
    if (plain)
        list.setHeader(new TPlainHeaderView(&list));
    QFont font(QString::fromLatin1(c.Family));
    font.setPixelSize(c.PixelSize);
    list.setFont(font);
    list.setHeaderLabels({QStringLiteral("火山名"), QStringLiteral("速報種別"),
                          QStringLiteral("ユーザエージェント")});
    return list.header()->sizeHint().height();
}
} // namespace

// The header measures its captions without bold, yet keeps the height Qt's own header has.
TEST(PlainHeaderView, KeepsTheHeightOfQtsHeader) {
    for (const THeaderCase& c : {THeaderCase{"Tahoma", 11}, THeaderCase{"Sans Serif", 12},
                                 THeaderCase{"MS UI Gothic", 16}}) {
        SCOPED_TRACE(c.Family);
        const int plain = HeaderHeight(c, true);
        EXPECT_GT(plain, c.PixelSize);
        EXPECT_EQ(plain, HeaderHeight(c, false));
    }
}
