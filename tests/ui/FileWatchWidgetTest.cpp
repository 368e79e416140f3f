// The window follows the anniversary file while another program, a real roruv, changes it.
#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "ui/MainForm.h"
#include "ui/SpecifiedListModel.h"

#include "TempFolder.h"
#include "WidgetSupport.h"

#include <QTabWidget>
#include <QTableView>

#include <cstdlib>
#include <functional>

namespace {

// Open() must run before Shown() or Selected(), since both go through List, which is null until
// then. Form and List are borrowed pointers; the fixture does not delete them.
class FileWatchWidgetTest : public TWindowTest {
protected:
    // A failed command is reported with its arguments, but the ASSERT leaves this helper alone,
    // and the test goes on to its next check.
    void Roruv(const std::string& AArgs) { ASSERT_EQ(RunRoruv(AArgs), 0) << AArgs; }

    // The summaries of the rows, as the list shows them, and of the selected rows.
    QStringList Shown() const {
        // Rows are read through the view's own model, so the texts come in the order shown.
        QStringList Texts;
        for (int Row = 0; Row < List->model()->rowCount(); ++Row)
            Texts << List->model()->index(Row, TSpecifiedListModel::colSummary).data().toString();
        return Texts;
    }
    QStringList Selected() const {
        QStringList Texts;
        for (const QModelIndex& Row :
             List->selectionModel()->selectedRows(TSpecifiedListModel::colSummary))
            Texts << Row.data().toString();
        return Texts;
    }

    void Open() {
        Form = &OpenWindow();
        Find<QTabWidget>(*Form, "pgcCalendar")->setCurrentIndex(1);
        List = Find<QTableView>(*Form, "lvSpecified");
    }

    TfrmMain* Form = nullptr;
    QTableView* List = nullptr;
};

TEST_F(FileWatchWidgetTest, TheListFollowsRoruvAndKeepsTheSelection) {
    {
        // The inner scope ends this controller before the window opens and roruv starts to write
        // the same file.
        TSpecifiedDateController Store(DataPath());
        Store.AppendData(std::make_unique<TSpecifiedData>("", 1, 1, "설"));
        Store.AppendData(std::make_unique<TSpecifiedData>("", 8, 15, "추석"));
    }
    Open();
    List->selectRow(1);
    ASSERT_EQ(Selected(), QStringList{"추석"});

    // Each change is a new file renamed over the old one: every one of them is seen.
    Roruv("add 3 12 '어머니 생신'");
    // The change comes from another process, so the list is read again until it has three rows or
    // the wait gives up.
    EXPECT_TRUE(WaitFor([&] { return Shown().size() == 3; })) << Shown().join(", ").toStdString();
    // 3/12 goes between 1/1 and 8/15, which pushes 추석 from row 1 to row 2; the selection has to go
    // with it.
    EXPECT_EQ(Shown(), (QStringList{"설", "어머니 생신", "추석"}));
    EXPECT_EQ(Selected(), QStringList{"추석"});

    // The records were appended with an empty ID, so the one roruv needs is read back from the
    // file.
    const std::string ID = TSpecifiedDateController(DataPath()).GetDatas(8, 15).Get(0)->ID();
    Roruv("edit " + ID + " 2 1 '추석, 고침'");
    EXPECT_TRUE(WaitFor([&] { return Shown().contains("추석, 고침"); }));
    // 2/1 comes before 3/12, so the edited record goes back to row 1, still selected under its new
    // text.
    EXPECT_EQ(Shown(), (QStringList{"설", "추석, 고침", "어머니 생신"}));
    EXPECT_EQ(Selected(), QStringList{"추석, 고침"});

    Roruv("delete " + ID);
    EXPECT_TRUE(WaitFor([&] { return Shown().size() == 2; }));
    // With its record deleted, the selection must not pass to a neighbouring row.
    EXPECT_TRUE(Selected().isEmpty());
}

TEST_F(FileWatchWidgetTest, AFileMadeAfterTheWindowOpenedIsSeen) {
    Open();
    // No records were written, so the list starts empty and the first add has to be noticed
    // without an earlier list.
    ASSERT_EQ(List->model()->rowCount(), 0);
    Roruv("add 3 12 '어머니 생신'");
    EXPECT_TRUE(WaitFor([&] { return Shown() == QStringList{"어머니 생신"}; }));
    // A second add shows that the file is still followed after it first appeared.
    Roruv("add 1 1 '설'");
    EXPECT_TRUE(WaitFor([&] {
        return Shown() == QStringList({"설", "어머니 생신"});
    })) << Shown().join(", ").toStdString();
}

} // namespace
