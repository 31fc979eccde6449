/*
 * Drives the camera selection dialog against a simulated agency site and checks its row colours,
 * when OK is enabled and what the settings file keeps. The fixture starts the simulator and points
 * the agency base at it before a dialog is built, because the catalogue is already listed when the
 * constructor returns. The tests then pick rows, report tiles as opened or closed through AddVol
 * and DelVol, and read the outcome from item colours, the catalogue's Level values and the
 * dialog's result. Settings().RecentVolsList is shared by the whole process and colours rows at
 * construction, so it is cleared before and after each test.
 */
#include "AgencySim.h"
#include "SimCatalogue.h"
#include "TestSupport.h"
#include "gui/strip/SelectVolForm.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <gtest/gtest.h>
#include <tuple>

namespace {
// Red goes with Level 2, a camera whose tile is open; green goes with Level 1, one used recently.
// Level 0 keeps the palette's text colour.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

class SelectVolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes googletest skip the test body, so no dialog is built without
        // a running site.
        ASSERT_GT(FSim.Start(), 0);
        SetAgencyBase(QString::fromStdString(FSim.BaseUrl()));
        Settings().RecentVolsList.clear();
    }
    void TearDown() override { Settings().RecentVolsList.clear(); }

    // A caller's own NoClientBox is kept; otherwise the box is replaced by a counter, so no modal
    // window can block the run. The counter captures the fixture, so the dialog must not outlive
    // it.
    std::unique_ptr<TSelectVolForm> MakeForm(TSelectVolHooks hooks = {}) {
        if (!hooks.NoClientBox)
            hooks.NoClientBox = [this](QWidget*) {
                ++FBoxes;
            };
        // Each dialog loads a catalogue of its own, as the program's one dialog does.
        return std::make_unique<TSelectVolForm>(FIni, FVolsLists.emplace_back(), std::move(hooks));
    }

    // The row must exist: topLevelItem gives null past the end, and it is dereferenced here.
    static QColor Colour(const TSelectVolForm& form, int row) {
        return form.ListView1->topLevelItem(row)->foreground(0).color();
    }
    static void Select(TSelectVolForm& form, int row) {
        // As a click picks it: the one selected row.
        form.ListView1->setCurrentItem(form.ListView1->topLevelItem(row));
    }

    TempAppPath FApp;
    // Stands after FApp, since its path is taken from there and members are built in order of
    // declaration.
    IniFile FIni{FApp.file(QStringLiteral("Tesmora.ini"))};
    // Adding at the end of a deque leaves references to its earlier elements valid, so a further
    // dialog does not disturb the list given to the one before.
    std::deque<TGetVolsList> FVolsLists;
    AgencySim FSim;
    int FBoxes = 0;
};
} // namespace

TEST_F(SelectVolTest, ListsTheCatalogueInItsOrderWithTheCountAndOkDisabled) {
    auto form = MakeForm();
    const int count = static_cast<int>(SimCameras().size());
    ASSERT_EQ(form->ListView1->topLevelItemCount(), count);
    EXPECT_EQ(form->Label1->text(), QString::number(count));
    EXPECT_EQ(form->ListView1->topLevelItem(3)->text(0), SimCameraName(3));
    // The expected colour comes from the widget's own palette, so the check does not depend on the
    // desktop's theme.
    const QColor text = form->ListView1->palette().color(QPalette::Text);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(Colour(*form, i), text) << i;
    EXPECT_FALSE(form->Button1->isEnabled());
    // Nothing is stored under CamSelectForm in this test, so this is the default place.
    EXPECT_EQ(form->pos(), QPoint(100, 100));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("火山カメラ選択"));
    EXPECT_EQ(FBoxes, 0);
}

TEST_F(SelectVolTest, RecentCamerasAreGreenFromTheStart) {
    // The name in the middle is in no catalogue row; it must be passed over without stopping the
    // marking of the one after it.
    Settings().RecentVolsList = {SimCameraName(2), QStringLiteral("どこにもない山"),
                                 SimCameraName(5)};
    auto form = MakeForm();
    EXPECT_EQ(Colour(*form, 2), kGreen);
    EXPECT_EQ(Colour(*form, 5), kGreen);
    EXPECT_EQ(form->VolsList().GetItem(5)->Level, 1);
    // The neighbour of a recent camera stays unmarked.
    EXPECT_EQ(form->VolsList().GetItem(4)->Level, 0);
}

TEST_F(SelectVolTest, OpenCameraIsRedAndCannotBeChosen) {
    auto form = MakeForm();
    form->AddVol(SimCameraName(1));
    // A name the catalogue lacks must be ignored.
    form->AddVol(QStringLiteral("どこにもない山"));
    EXPECT_EQ(Colour(*form, 1), kRed);
    EXPECT_EQ(form->VolsList().GetItem(1)->Level, 2);

    Select(*form, 0);
    EXPECT_TRUE(form->Button1->isEnabled());
    QString name;
    int number = 0;
    ASSERT_TRUE(form->GetSelectedOrvane(name, number));
    EXPECT_EQ(name, SimCameraName(0));
    EXPECT_EQ(number, SimCameras()[0].Number);

    // Row 1 is selected but open, so being selected is not enough to enable OK.
    Select(*form, 1);
    EXPECT_FALSE(form->Button1->isEnabled());
    form->ListView1->clearSelection();
    EXPECT_FALSE(form->Button1->isEnabled());
    EXPECT_FALSE(form->GetSelectedOrvane(name, number));

    // Closing its tile makes it green and choosable again.
    form->DelVol(SimCameraName(1));
    // The recent list was empty when the dialog was made, so this green comes from the tile having
    // been opened and closed.
    EXPECT_EQ(Colour(*form, 1), kGreen);
    Select(*form, 1);
    EXPECT_TRUE(form->Button1->isEnabled());
}

TEST_F(SelectVolTest, CameraChosenLastTimeAndOpenedSinceCannotBeChosenAgain) {
    auto form = MakeForm();
    Select(*form, 2);
    ASSERT_TRUE(form->Button1->isEnabled());
    form->Button1->click();
    // Its tile opened; the selection stays for the next showing.
    form->AddVol(SimCameraName(2));
    // Row 2 stays selected throughout, so no change of selection can update OK; its state has to
    // be worked out again when the tile opens or the dialog is shown.
    form->show();
    EXPECT_FALSE(form->Button1->isEnabled());
    form->hide();

    Select(*form, 3);
    form->show();
    EXPECT_TRUE(form->Button1->isEnabled());
    form->hide();
}

TEST_F(SelectVolTest, OkAndCancelCloseWithTheirResults) {
    auto form = MakeForm();
    Select(*form, 0);
    form->Button1->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The same dialog takes both clicks, so the second result must replace the first.
    form->Button2->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(SelectVolTest, NoClientShowsTheBoxAndLeavesAnEmptyListWhoseOkNeverEnables) {
    // The first hook stands in for loading and reports failure; the second is left empty so that
    // MakeForm puts in its counter.
    auto form = MakeForm({[](TGetVolsList&) { return false; }, {}});
    EXPECT_EQ(FBoxes, 1);
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("0"));
    form->ListView1->selectAll();
    EXPECT_FALSE(form->Button1->isEnabled());
    QString name;
    int number = 0;
    EXPECT_FALSE(form->GetSelectedOrvane(name, number));
}

TEST_F(SelectVolTest, KeepsItsPlaceAndSizeInTheSettingsFile) {
    FIni.WriteInteger(QStringLiteral("CamSelectForm"), QStringLiteral("Left"), 321);
    FIni.WriteInteger(QStringLiteral("CamSelectForm"), QStringLiteral("Top"), 123);
    auto form = MakeForm();
    EXPECT_EQ(form->pos(), QPoint(321, 123));
    form->move(50, 60);
    form->resize(600, 400);
    form.reset();
    // The fallback of 0 differs from each value expected below, so a missing key cannot pass for a
    // stored one.
    const auto stored = [&](const char* key) {
        return FIni.ReadInteger(QStringLiteral("CamSelectForm"), QString::fromLatin1(key), 0);
    };
    EXPECT_EQ(stored("Left"), 50);
    EXPECT_EQ(stored("Top"), 60);
    EXPECT_EQ(stored("Width"), 600);
    EXPECT_EQ(stored("Height"), 400);
    EXPECT_EQ(MakeForm()->size(), QSize(600, 400));
}

// The levels stand in a column of their own, whole at the dialog's first size without scrolling
// sideways; the dialog can be made larger, and the list grows with it.
TEST_F(SelectVolTest, TheLevelColumnShowsWholeAtTheDefaultSizeAndTheDialogCanBeResized) {
    auto form = MakeForm();
    TAlertLevels levels;
    for (const auto& [volcano, text, level] :
         {std::tuple{"伊豆大島", "レベル１（活火山であることに留意）", 1},
          {"阿蘇山", "レベル４（高齢者等避難）", 4},
          {"桜島", "レベル３（入山規制）", 3}}) {
        // The levels are keyed by volcano while the rows are cameras, so the dialog has to match
        // one to the other; the count of 3 at the end shows that each found its row.
        TAlertLevel& stored = levels[QString::fromUtf8(volcano)];
        stored.Text = QString::fromUtf8(text);
        stored.Level = level;
    }
    form->SetAlertLevels(levels);
    form->show();
    // Column widths and the viewport are measured below, so the window has to be laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_LT(form->minimumSize().width(), form->maximumSize().width());
    QTreeWidget& list = *form->ListView1;
    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("噴火警戒レベル"));
    const int viewport = list.viewport()->width();
    int withLevels = 0;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list.topLevelItem(row);
        const QString camera = item->text(0);
        SCOPED_TRACE(camera.toStdString());
        EXPECT_LE(list.fontMetrics().horizontalAdvance(camera), list.columnWidth(0));
        if (item->text(1).isEmpty())
            continue;
        ++withLevels;
        // visualRect is in viewport coordinates: a negative left edge would mean the cell begins
        // outside the visible part.
        const QRect cell = list.visualRect(list.model()->index(row, 1));
        EXPECT_GE(cell.left(), 0);
        EXPECT_LE(cell.left() + list.fontMetrics().horizontalAdvance(item->text(1)), viewport);
    }
    EXPECT_EQ(withLevels, 3);
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0) << "nothing to scroll to";

    const QSize before = list.size();
    form->resize(form->width() + 100, form->height() + 80);
    // Lets pending layout events run before the list is measured.
    QCoreApplication::processEvents();
    // The list takes the whole growth, 100 across and 80 down; no other widget shares it.
    EXPECT_EQ(list.size(), before + QSize(100, 80));
}
