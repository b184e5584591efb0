// The list view that lays out no row answers as QListView answers in its list mode, on the same
// rows at the same size: scroll ranges, row rectangles, hit tests, cursor moves and scrolling to
// a row, at the top and scrolled.

#include "ComboBoxNew/UniformListView.h"

#include <QAbstractListModel>
#include <QItemSelection>
#include <QImage>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>
#include <QStringListModel>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using ComboBoxNew::UniformListView;

namespace {

// Publishes the protected members of either view, so that the tests can call both the same way.
// Actions are passed as plain ints because the enum is protected and could not be named from a
// test.
template <class View>
struct Opened : View
{
    using View::setSelection;
    using View::visualRegionForSelection;

    // Every cursor action, by number: the enum is the views' own.
    static std::vector<int> actions()
    {
        return {View::MoveUp,   View::MoveDown,   View::MoveLeft,   View::MoveRight,
                View::MoveHome, View::MoveEnd,    View::MovePageUp, View::MovePageDown,
                View::MoveNext, View::MovePrevious};
    }
    // Only returns the index the action would lead to; the current row stays where it was. That
    // lets a test ask for several actions in a row from one starting point. The modifiers are
    // empty, as with no key held.
    QModelIndex move(int action) { return View::moveCursor(typename View::CursorAction(action), {}); }
    static constexpr int kPageDown = View::MovePageDown;
    static constexpr int kEnd = View::MoveEnd;
};

struct GeometryCase
{
    // Becomes the last part of the test's name, so it has to be unique and hold only letters,
    // digits or underscores.
    const char *name;
    int rows;
    QAbstractItemView::ScrollMode mode;
    int height;     // of the whole view: not a whole number of rows
    bool wide;      // some rows wider than the view
};

class SameAsQListView : public ::testing::TestWithParam<GeometryCase>
{
protected:
    // Gives both views one model and the same settings, then runs the layout at once. Without the
    // direct doItemsLayout() the scroll ranges would depend on when the event loop gets to it.
    void SetUp() override
    {
        const GeometryCase &c = GetParam();
        QStringList texts;
        for (int i = 0; i < c.rows; ++i) {
            QString text = QStringLiteral("Ред %1").arg(i);
            // With 40 rows these are rows 0, 7, 14, 21, 28 and 35: each gets 60 more letters, in a
            // view 220 pixels wide.
            if (c.wide && i % 7 == 0)
                text += QString(60, QLatin1Char('w'));
            texts << text;
        }
        model.setStringList(texts);
        // The casts bring both views to their common base, so one loop can set them up alike. The
        // model has to be shared too: indexes of two different models never compare equal.
        for (QListView *view : {static_cast<QListView *>(&ours), static_cast<QListView *>(&theirs)}) {
            view->setModel(&model);
            view->setUniformItemSizes(true);
            view->setVerticalScrollMode(c.mode);
            view->resize(220, c.height);
            view->show();
            view->doItemsLayout();
        }
    }

    // A number outside the model gives an invalid index. The tests rely on this: row(-1) stands
    // for no row, and row(rows) for one past the end.
    QModelIndex row(int r) const { return model.index(r, 0); }
    int middle() const { return GetParam().rows / 2; }
    // First, second, middle and last row: 0, 1, 500 and 999 of a thousand. Short lists may repeat
    // a row, as 3 rows give 0, 1, 1, 2. The early return for an empty list also keeps 1 % rows
    // from dividing by zero.
    std::vector<int> sampleRows() const
    {
        const int rows = GetParam().rows;
        if (rows == 0)
            return {};
        return {0, 1 % rows, middle(), rows - 1};
    }

    // Everything a person or assistive technology reads of where the rows are.
    void expectSameGeometry(const std::string &where)
    {
        SCOPED_TRACE(where);
        // Pointers to the two accessor methods, so that one body compares the vertical bars and
        // then the horizontal ones.
        for (auto bars : {&QAbstractScrollArea::verticalScrollBar, &QAbstractScrollArea::horizontalScrollBar}) {
            const QScrollBar *a = (ours.*bars)();
            const QScrollBar *b = (theirs.*bars)();
            EXPECT_EQ(a->maximum(), b->maximum());
            EXPECT_EQ(a->value(), b->value());
        }
        EXPECT_EQ(ours.verticalScrollBar()->pageStep(), theirs.verticalScrollBar()->pageStep());
        EXPECT_EQ(ours.verticalScrollBar()->singleStep(), theirs.verticalScrollBar()->singleStep());
        for (const int r : sampleRows())
            EXPECT_EQ(ours.visualRect(row(r)), theirs.visualRect(row(r))) << "row " << r;
        // One past the last row is an invalid index, and it must give a null rectangle, not the
        // place where a next row would go.
        EXPECT_EQ(ours.visualRect(row(GetParam().rows)), QRect());
        const int height = ours.viewport()->height();
        // The grid starts 3 pixels above the viewport and runs on below its lower edge, and x =
        // 400 lies to the right of the 220-pixel view. So the answers for points that miss the
        // rows are compared as well.
        for (int y = -3; y < height + 20; y += 3) {
            for (const int x : {0, 5, 200, 219, 400}) {
                EXPECT_EQ(ours.indexAt(QPoint(x, y)), theirs.indexAt(QPoint(x, y)))
                    << "at " << x << "," << y;
            }
        }
    }

    // Declared before the views, so it is destroyed after them and they never hold a model that is
    // gone.
    QStringListModel model;
    Opened<UniformListView> ours;
    Opened<QListView> theirs;
};

TEST_P(SameAsQListView, PlacesRowsAtTheTopAndScrolled)
{
    expectSameGeometry("at the top");
    // The values are rows in per-item mode and pixels in per-pixel mode: for 1000 rows, 500 is a
    // row in one case and a pixel offset in the other. The scroll bar clamps what it is given, so
    // an empty list stays at 0 throughout.
    for (const int value : {1, middle(), ours.verticalScrollBar()->maximum()}) {
        ours.verticalScrollBar()->setValue(value);
        theirs.verticalScrollBar()->setValue(value);
        expectSameGeometry("scrolled to " + std::to_string(value));
    }
    // Still at the bottom from the last pass of the loop, so this combines both directions. Where
    // no row is too wide the bar clamps 40 back to 0.
    ours.horizontalScrollBar()->setValue(40);
    theirs.horizontalScrollBar()->setValue(40);
    expectSameGeometry("scrolled sideways");
}

TEST_P(SameAsQListView, MovesTheCursorAlike)
{
    std::vector<int> currents = sampleRows();
    // Asks also with no current row. For an empty list this is the only start there is.
    currents.push_back(-1);
    for (const int current : currents) {
        ours.setCurrentIndex(row(current));
        theirs.setCurrentIndex(row(current));
        for (const int action : Opened<QListView>::actions()) {
            EXPECT_EQ(ours.move(action), theirs.move(action))
                << "from row " << current << ", action " << action;
        }
    }
}

TEST_P(SameAsQListView, ScrollsToARowAlike)
{
    using Hint = QAbstractItemView::ScrollHint;
    for (const int start : {0, middle()}) {
        for (const int target : sampleRows()) {
            for (const Hint hint : {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
                                    QAbstractItemView::PositionAtBottom,
                                    QAbstractItemView::PositionAtCenter}) {
                // The start is set again for every hint, since EnsureVisible moves only as far as
                // it must and its result depends on where the view stood before.
                ours.verticalScrollBar()->setValue(start);
                theirs.verticalScrollBar()->setValue(start);
                ours.scrollTo(row(target), hint);
                theirs.scrollTo(row(target), hint);
                EXPECT_EQ(ours.verticalScrollBar()->value(), theirs.verticalScrollBar()->value())
                    << "from " << start << " to row " << target << ", hint " << hint;
            }
        }
    }
}

// Pixel for pixel, with a selected row, at the top and scrolled.
TEST_P(SameAsQListView, DrawsTheSameRows)
{
    // With no rows there is nothing to select, and 1 % 0 below would be undefined.
    if (GetParam().rows == 0)
        return;
    const int selected = 1 % GetParam().rows;
    for (QListView *view : {static_cast<QListView *>(&ours), static_cast<QListView *>(&theirs)})
        view->setCurrentIndex(row(selected));
    // The scroll position is set after the current row, because making a row current may scroll
    // the view by itself.
    for (const int value : {0, middle()}) {
        ours.verticalScrollBar()->setValue(value);
        theirs.verticalScrollBar()->setValue(value);
        EXPECT_EQ(ours.viewport()->grab().toImage(), theirs.viewport()->grab().toImage())
            << "scrolled to " << value;
    }
}

// Rows reset and scrolled to before the event loop has run the layout that the reset asks for.
TEST_P(SameAsQListView, ScrollsToARowOfAResetNotYetLaidOut)
{
    QStringList more;
    for (int i = 0; i < 2000; ++i)
        more << QStringLiteral("Нов ред %1").arg(i);
    // Resets the model without the doItemsLayout() that SetUp runs, so both views still have the
    // layout pending when scrollTo is called.
    model.setStringList(more);
    // None of the lists has a row 1500 before the reset, the longest being 1000 rows. A scroll
    // range left from the old rows could therefore not lead there. Row 3 then asks for the way
    // back up.
    for (const int target : {1500, 3}) {
        ours.scrollTo(row(target), QAbstractItemView::PositionAtCenter);
        theirs.scrollTo(row(target), QAbstractItemView::PositionAtCenter);
        EXPECT_EQ(ours.verticalScrollBar()->value(), theirs.verticalScrollBar()->value())
            << "to row " << target;
    }
}

// The questions a caller may ask of where the rows are, each with its answer and the scroll
// ranges it leaves behind.
enum class Question { VisualRect, IndexAt, ScrollTo, MoveCursor, SetSelection, PressBelow, SelectionRegion };
constexpr Question kQuestions[] = {Question::VisualRect,   Question::IndexAt,    Question::ScrollTo,
                                   Question::MoveCursor,   Question::SetSelection, Question::PressBelow,
                                   Question::SelectionRegion};
// The names are looked up by the enum's number, so they have to stay in the order in which
// Question declares its values.
const char *nameOf(Question q)
{
    constexpr const char *names[] = {"visualRect",   "indexAt",      "scrollTo",
                                     "moveCursor",   "setSelection", "setSelection below the rows",
                                     "visualRegionForSelection"};
    return names[int(q)];
}

// Puts one question to a view and returns the answer as plain numbers, followed by the vertical
// and the horizontal scroll maximum. Views of both types give the same kind of vector, so one
// EXPECT_EQ compares everything.
template <class View>
std::vector<int> ask(Question question, Opened<View> &view)
{
    const auto rectOf = [](const QRect &r) { return std::vector<int>{r.x(), r.y(), r.width(), r.height()}; };
    const QAbstractItemModel &model = *view.model();
    // An empty model would give -1; with 0 the index below is simply invalid.
    const int last = std::max(0, model.rowCount() - 1);
    std::vector<int> answer;
    switch (question) {
    case Question::VisualRect:
        // Row 20 does not exist once all but two rows are removed, so this also covers the
        // rectangle of an invalid index.
        answer = rectOf(view.visualRect(model.index(20, 0)));
        break;
    case Question::IndexAt:
        // A point that hits no row gives an invalid index, whose row() is -1.
        answer = {view.indexAt(QPoint(5, 40)).row(), view.indexAt(QPoint(5, 2)).row()};
        break;
    case Question::ScrollTo:
        view.scrollTo(model.index(last, 0), QAbstractItemView::PositionAtBottom);
        answer = {view.verticalScrollBar()->value()};
        break;
    case Question::MoveCursor:
        // Both moves start from the same current row, since neither of them changes it.
        answer = {view.move(Opened<View>::kPageDown).row(), view.move(Opened<View>::kEnd).row()};
        break;
    case Question::SetSelection:
    case Question::PressBelow:
        // Below the rows nothing is selected, so no repaint of a selection lays the rows out.
        view.setSelection(QRect(5, question == Question::PressBelow ? 5000 : 40, 1, 1),
                          QItemSelectionModel::ClearAndSelect);
        for (const QModelIndex &index : view.selectionModel()->selectedIndexes())
            answer.push_back(index.row());
        break;
    case Question::SelectionRegion:
        answer = rectOf(view.visualRegionForSelection(QItemSelection(model.index(0, 0), model.index(last, 0)))
                            .boundingRect());
        break;
    }
    // Read after the question, because reading a scroll bar lays nothing out: the ranges are up to
    // date only if answering brought the layout up to date.
    answer.push_back(view.verticalScrollBar()->maximum());
    answer.push_back(view.horizontalScrollBar()->maximum());
    return answer;
}

// Each question asked first thing after the rows change, before the event loop has run the layout
// the change asks for: QListView lays a pending change out before it answers, so the answer and
// the scroll range it leaves behind are already those of the new rows.
TEST_P(SameAsQListView, AnswersStraightAfterAChange)
{
    // Kept to restore the list before each question, because every change below alters the shared
    // model for good.
    const QStringList before = model.stringList();
    QStringList thirty;
    for (int i = 0; i < 30; ++i)
        thirty << QStringLiteral("Добавен %1").arg(i);
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"thirty appended", [&] {
             // insertRows adds empty rows and setData fills them one by one, so the views hear of
             // one insertion and then of thirty changed rows. With 1000 rows, at is 1000 and rows
             // 1000 to 1029 are filled.
             const int at = model.rowCount();
             model.insertRows(at, 30);
             for (int i = 0; i < 30; ++i)
                 model.setData(model.index(at + i, 0), thirty[i]);
         }},
        {"thirty put first", [&] {
             model.insertRows(0, 30);
             for (int i = 0; i < 30; ++i)
                 model.setData(model.index(i, 0), thirty[i]);
         }},
        {"reset to thirty", [&] { model.setStringList(thirty); }},
        {"all but two removed", [&] { model.removeRows(0, std::max(0, model.rowCount() - 2)); }},
    };
    for (const auto &[change, makeChange] : changes) {
        for (const Question question : kQuestions) {
            // Restoring the list is itself a reset that asks for a layout. The doItemsLayout()
            // below settles it, so that the only layout still pending at the question is the one
            // from makeChange().
            model.setStringList(before);
            for (QListView *view : {static_cast<QListView *>(&ours), static_cast<QListView *>(&theirs)}) {
                view->doItemsLayout();
                view->verticalScrollBar()->setValue(0);
                // Row 1 where there is one. For an empty list min gives -1, which is no current
                // row.
                view->setCurrentIndex(row(std::min(1, model.rowCount() - 1)));
            }
            makeChange();
            // Nothing between the change and the two questions runs the event loop, so each view
            // has to deal with the pending layout itself.
            const std::vector<int> ourAnswer = ask(question, ours);
            EXPECT_EQ(ourAnswer, ask(question, theirs))
                << nameOf(question) << " after " << change << " (the last two: the scroll ranges)";
        }
    }
}

TEST_P(SameAsQListView, SelectsAndRedrawsTheSameRows)
{
    const int rows = GetParam().rows;
    // The height comes from QListView's own second row and is used for both views, so a row placed
    // elsewhere by the other view would show as a different selection.
    const int y = rows > 0 ? theirs.visualRect(row(1 % rows)).center().y() : 5;
    for (const QRect press : {QRect(10, y, 1, 1), QRect(10, 2000, 1, 1)}) {
        ours.setSelection(press, QItemSelectionModel::ClearAndSelect);
        theirs.setSelection(press, QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(ours.selectionModel()->selectedIndexes(), theirs.selectionModel()->selectedIndexes());
    }
    if (rows == 0)
        return;
    QItemSelection selection(row(0), row(rows - 1));
    // Only the outlines are compared: the two views may split the region into different
    // rectangles.
    EXPECT_EQ(ours.visualRegionForSelection(selection).boundingRect(),
              theirs.visualRegionForSelection(selection).boundingRect());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SameAsQListView,
    ::testing::Values(GeometryCase{"Empty", 0, QAbstractItemView::ScrollPerItem, 150, false},
                      GeometryCase{"FitsPerItem", 3, QAbstractItemView::ScrollPerItem, 150, false},
                      GeometryCase{"LongPerItem", 1000, QAbstractItemView::ScrollPerItem, 151, false},
                      GeometryCase{"LongPerPixel", 1000, QAbstractItemView::ScrollPerPixel, 151, false},
                      GeometryCase{"WidePerItem", 40, QAbstractItemView::ScrollPerItem, 137, true},
                      GeometryCase{"WidePerPixel", 40, QAbstractItemView::ScrollPerPixel, 137, true},
                      GeometryCase{"OneRowHigh", 50, QAbstractItemView::ScrollPerItem, 30, false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- rows past what pixels in an int reach ---------------------------------------------------

// 300 million rows that cost nothing: each row's text is made when asked for.
class ManyRows : public QAbstractListModel
{
public:
    // Row numbers fit an int, but pixel positions do not: already at 8 pixels a row the list is
    // 2,400,000,000 pixels high, and INT_MAX is 2,147,483,647.
    static constexpr int kRows = 300'000'000;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kRows; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Ред %1").arg(index.row())) : QVariant();
    }
};

struct FarRowCase
{
    const char *name;
    int row;
    QAbstractItemView::ScrollHint hint;
    // Found by GoogleTest through the argument's type, so a failure shows the case's name instead
    // of its raw bytes.
    friend void PrintTo(const FarRowCase &c, std::ostream *os) { *os << c.name; }
};

class FarRows : public ::testing::TestWithParam<FarRowCase>
{
};

// Scrolled to a row whose top lies past INT_MAX pixels, the view still finds it by its number:
// at the point where it says the row is, and at the top of the viewport the first row shown.
TEST_P(FarRows, ScrolledPerItemThereTheRowIsFoundByItsNumber)
{
    const FarRowCase &c = GetParam();
    ManyRows model;
    UniformListView view;
    view.setModel(&model);
    view.resize(220, 151);
    view.show();
    view.doItemsLayout();
    const QModelIndex target = model.index(c.row, 0);
    // Makes sure the rows are high enough for the test to mean something. Row 130,000,000 needs at
    // least 9 pixels a row: 1,170,000,000 against a bound of 1,073,741,823. The product is taken
    // in 64 bits since it can pass what an int holds.
    ASSERT_GT(qint64(c.row) * view.visualRect(model.index(0, 0)).height(),
              qint64(std::numeric_limits<int>::max()) / 2);

    view.scrollTo(target, c.hint);

    const QRect rect = view.visualRect(target);
    EXPECT_TRUE(view.viewport()->rect().contains(rect)) << "row rectangle at y " << rect.y();
    EXPECT_EQ(view.indexAt(rect.center()).row(), c.row);
    // Per item, the scroll bar's value is the number of the first row shown, so it can be checked
    // against indexAt and visualRect directly.
    const int first = view.verticalScrollBar()->value();
    EXPECT_EQ(view.indexAt(QPoint(5, 1)).row(), first);
    EXPECT_EQ(view.visualRect(model.index(first, 0)).top(), 0);
    EXPECT_LE(first, c.row);
    // Together with the line above, this says that the target is among the whole rows shown. With
    // eight of them and the last row as target, first is 299,999,992, and adding 8 gives
    // 300,000,000, just past row 299,999,999.
    EXPECT_GT(first + view.viewport()->height() / rect.height(), c.row);
    EXPECT_EQ(view.verticalScrollBar()->maximum(),
              ManyRows::kRows - view.viewport()->height() / rect.height());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FarRows,
    ::testing::Values(FarRowCase{"LastAtBottom", ManyRows::kRows - 1, QAbstractItemView::EnsureVisible},
                      FarRowCase{"LastAtTop", ManyRows::kRows - 1, QAbstractItemView::PositionAtTop},
                      FarRowCase{"MiddleAtCenter", 200'000'000, QAbstractItemView::PositionAtCenter},
                      FarRowCase{"JustBelowTheIntLimitAtTop", 130'000'000, QAbstractItemView::PositionAtTop}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
