// The list box: sort order, update brackets, the selection, texts outside the code page, the
// check list's marks, the key and mouse handlers and the geometry the hint lists rely on.

#include "ReferenceList.h"

#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QListView>
#include <QSignalSpy>
#include <QStyle>
#include <QStringListModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ComboBoxNew;
using ComboBoxNewTest::objects;
using ComboBoxNewTest::texts;

namespace {

// Checks the list box by reaching one state in two ways, or by reading it from two sides. Sort
// order and batches are compared with items added one by one, ItemIndex with the current row and
// selection of the view, and the type-ahead with a plain search over the same texts. Checked
// attaches a model tester that aborts on an inconsistent model signal, so it must be created
// before the changes it is to watch. The mouse tests show the list first and click at positions
// taken from its item rectangles.
struct Checked
{
    explicit Checked(TListBox &list)
        : tester(list.model(), QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
    }
    QAbstractItemModelTester tester;
};

struct SortCase
{
    const char *name;
    // The texts in the order they are added; a text's position also becomes its object.
    QStringList added;
    QStringList expected;

    friend void PrintTo(const SortCase &c, std::ostream *os) { *os << c.name; }
};

class SortedList : public ::testing::TestWithParam<SortCase>
{
};

// Added one by one and added in one bracket must give the same order.
TEST_P(SortedList, PlacesItemsInTheLocalesCaseInsensitiveOrder)
{
    const SortCase &c = GetParam();
    TListBox oneByOne;
    TListBox batch;
    Checked t1(oneByOne), t2(batch);
    oneByOne.setSorted(true);
    batch.setSorted(true);
    // Everything added to this list until EndUpdate reaches the model as one change, while the
    // other list places its items one at a time.
    batch.Items().BeginUpdate();
    for (int i = 0; i < c.added.size(); ++i) {
        oneByOne.Items().AddObject(c.added[i], static_cast<ItemObject>(i));
        batch.Items().AddObject(c.added[i], static_cast<ItemObject>(i));
    }
    batch.Items().EndUpdate();
    EXPECT_EQ(texts(oneByOne), c.expected);
    EXPECT_EQ(texts(batch), c.expected);

    // Sorting a filled unsorted list gives the same order (equal keys keep their order).
    TListBox later;
    for (int i = 0; i < c.added.size(); ++i)
        later.Items().AddObject(c.added[i], static_cast<ItemObject>(i));
    // Here the order comes from sorting a filled list, not from placing each item on insertion.
    later.setSorted(true);
    EXPECT_EQ(texts(later), c.expected);

    // So does an unsorted list refilled from a batch of the first texts, given the rest one by
    // one and then made sorted, wherever the batch ends (empty included).
    for (qsizetype split = 0; split <= c.added.size(); ++split) {
        SCOPED_TRACE(testing::Message() << "batch of " << split);
        TListBox refilled;
        Checked t(refilled);
        // The batch holds the first split texts and the loop below adds the rest. For three texts,
        // split runs from 0, an empty batch, to 3, where nothing is left to add.
        refilled.Refill(TListBatch(c.added.first(split)));
        for (qsizetype i = split; i < c.added.size(); ++i)
            refilled.Items().AddObject(c.added[i], static_cast<ItemObject>(i));
        // Must sort the whole list, whatever order the batch part and the later items are in by
        // themselves.
        refilled.setSorted(true);
        EXPECT_EQ(texts(refilled), c.expected);
    }
}

// In Cyrillic, "Ябълка" stands before "ягода" by its second letter although its first is a
// capital. LastFirst matters for the batches: with a batch of two, "b" and "c" are in order
// already, and the "a" added afterwards must still be moved to the front.
INSTANTIATE_TEST_SUITE_P(
    ListBox, SortedList,
    ::testing::Values(
        // Windows-1251 byte order would put every capital before every small letter.
        SortCase{"Cyrillic",
                 {"череша", "Ябълка", "банан", "Аронияя", "ягода", "Банан"},
                 {"Аронияя", "банан", "Банан", "череша", "Ябълка", "ягода"}},
        // Equal keys stay in the order they were added: each goes behind its equals.
        SortCase{"EqualKeys", {"abc", "ABC", "b", "Abc", "a"}, {"a", "abc", "ABC", "Abc", "b"}},
        SortCase{"Latin", {"Zeta", "alpha", "Beta", "beta"}, {"alpha", "Beta", "beta", "Zeta"}},
        SortCase{"Empty", {"b", "", "a", ""}, {"", "", "a", "b"}},
        SortCase{"LastFirst", {"b", "c", "a"}, {"a", "b", "c"}},
        SortCase{"Falling", {"z", "y"}, {"y", "z"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ListBox, OneModelResetPerOutermostBracket)
{
    TListBox list;
    Checked t(list);
    // Three spies, because a bracket must show up as a reset and not as single row signals as
    // well.
    QSignalSpy resets(list.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(list.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(list.model(), &QAbstractItemModel::rowsRemoved);

    list.Items().BeginUpdate();
    list.Items().AddObject(QStringLiteral("a"), 1);
    list.Items().BeginUpdate();
    list.Items().AddObject(QStringLiteral("b"), 2);
    list.Items().AddObject(QStringLiteral("c"), 3);
    // Removes "a", added earlier in the same bracket; the model never reports it.
    list.Items().Delete(0);
    list.Items().EndUpdate();
    EXPECT_EQ(resets.count(), 0) << "the inner EndUpdate does not update the model";
    EXPECT_EQ(list.Items().Count(), 2) << "reads are exact inside a bracket";
    // Closes the outermost bracket, and the model is updated here.
    list.Items().EndUpdate();

    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count() + removes.count(), 0);
    EXPECT_EQ(list.model()->rowCount(), 2);
    EXPECT_EQ(texts(list), QStringList({"b", "c"}));

    // Without a change in between, even the outermost EndUpdate must not reset the model, which
    // would make views rebuild for nothing.
    list.Items().BeginUpdate();
    list.Items().EndUpdate();
    EXPECT_EQ(resets.count(), 1) << "an empty bracket changes nothing";
    list.Items().AddObject(QStringLiteral("d"), 4);
    EXPECT_EQ(inserts.count(), 1) << "outside a bracket an item is one row signal";
}

TEST(ListBox, ItemIndexFollowsItsItem)
{
    TListBox list;
    Checked t(list);
    list.setItemIndex(0);
    EXPECT_EQ(list.ItemIndex(), -1) << "0 on an empty list selects nothing";

    list.setSorted(true);
    list.Items().AddObject(QStringLiteral("b"), 1);
    list.Items().AddObject(QStringLiteral("d"), 2);
    // Selects "d", which the following lines track by its row.
    list.setItemIndex(1);
    // "a" is placed above, so "d" moves from row 1 to 2 and ItemIndex must move with it.
    list.Items().AddObject(QStringLiteral("a"), 3);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(list.currentIndex().row(), 2) << "the view shows the selection";
    // "e" is placed behind "d" and must leave the index alone.
    list.Items().AddObject(QStringLiteral("e"), 4);
    EXPECT_EQ(list.ItemIndex(), 2);
    // Takes "a" away again, and "d" goes back to row 1.
    list.Items().Delete(0);
    EXPECT_EQ(list.ItemIndex(), 1);
    // Deletes "d" itself. The selection must not pass to "e", which takes over its row.
    list.Items().Delete(1);
    EXPECT_EQ(list.ItemIndex(), -1) << "deleting the selected item leaves none";
    EXPECT_FALSE(list.currentIndex().isValid());
    EXPECT_TRUE(list.selectionModel()->selectedIndexes().isEmpty());

    // Two items are left, so 2 is the first row past the end.
    for (int outOfRange : {-5, 2, 100}) {
        // Selects a valid row first, so the -1 below must come from the write that follows.
        list.setItemIndex(0);
        list.setItemIndex(outOfRange);
        EXPECT_EQ(list.ItemIndex(), -1) << outOfRange;
    }
    list.Items().Clear();
    EXPECT_EQ(list.Items().Count(), 0);
}

// A prepared batch fills a list as adding its texts one by one would, and items added later
// land where they would land among those.
TEST(ListBox, RefillFromABatchEqualsAddingItemByItem)
{
    // "Apple" and "apple", and "Банан" and "банан", differ only in case, so the order of equal
    // keys is checked along with three scripts.
    const QStringList items = {"pear", "Apple", "apple", "Банан", "ябълка", "Ωmega", "банан", "b"};
    // Built once and used for both the sorted and the unsorted list: a batch does not depend on
    // the list it fills.
    const TListBatch batch(items);
    for (const bool sorted : {true, false}) {
        SCOPED_TRACE(sorted ? "sorted" : "unsorted");
        TListBox list;
        Checked t(list);
        list.setSorted(sorted);
        auto *engine = new TListBoxFilterEngine(&list);
        list.Items().AddObject(QStringLiteral("old"), 99);
        list.Items().AddObject(QStringLiteral("xenon"), 98);
        engine->FilterPrefix(QStringLiteral("x"));  // "old" waits in Hidden
        TListBox reference;
        reference.setSorted(sorted);
        auto *referenceEngine = new TListBoxFilterEngine(&reference);
        // The objects are positions in items, so the comparison below also demands that Refill
        // numbers its items from 0 in the order of the batch's texts.
        for (int n = 0; n < items.size(); ++n)
            reference.Items().AddObject(items[n], ItemObject(n));
        QSignalSpy resets(list.model(), &QAbstractItemModel::modelReset);

        list.Refill(batch);
        // The second fill shows that a batch is not used up and that a fill replaces the items
        // instead of adding to them.
        list.Refill(batch);

        EXPECT_EQ(resets.count(), 2) << "one reset per fill";
        EXPECT_EQ(texts(list), texts(reference));
        EXPECT_EQ(objects(list), objects(reference));
        // The hidden "old" must go with the rest, or the next empty filter would bring it into the
        // new contents.
        EXPECT_EQ(engine->HiddenCount(), 0);
        EXPECT_EQ(list.ItemIndex(), -1);

        // Items added after a fill must find their places among the batch's items as they do in
        // the reference list.
        for (const QString &later : {QStringLiteral("Apricot"), QStringLiteral("бабa"), QStringLiteral("zz")}) {
            list.Items().AddObject(later, 50);
            reference.Items().AddObject(later, 50);
        }
        // Sends every item that does not begin with "a" through Hidden and back, in both lists, so
        // texts from a batch must also filter and return like texts added singly.
        for (auto *e : {engine, referenceEngine}) {
            e->FilterPrefix(QStringLiteral("a"));
            e->FilterPrefix(QString());
        }
        // Equal objects in equal order mean the same items in the same rows, except for the three
        // that share 50.
        EXPECT_EQ(objects(list), objects(reference));
    }
}

// A selection written inside an update bracket reaches the view at the outermost EndUpdate,
// whether or not the bracket changed any row.
struct BracketSelectionCase
{
    const char *name;
    QStringList items;
    int before;  // ItemIndex written before the bracket
    // Runs between BeginUpdate and EndUpdate and may open brackets of its own.
    std::function<void(TListBox &)> inside;
    // The row expected from both the list and its view, -1 for none.
    int expected;

    friend void PrintTo(const BracketSelectionCase &c, std::ostream *os) { *os << c.name; }
};

class BracketSelection : public ::testing::TestWithParam<BracketSelectionCase>
{
};

TEST_P(BracketSelection, ReachesTheViewAtTheOutermostEndUpdate)
{
    const BracketSelectionCase &c = GetParam();
    TListBox list;
    Checked t(list);
    // The list owns it; a case that needs the engine looks it up with findChild, since it is
    // handed just the list.
    new TListBoxFilterEngine(&list);  // a child of the list
    for (int i = 0; i < c.items.size(); ++i)
        list.Items().AddObject(c.items[i], ItemObject(i));
    list.setItemIndex(c.before);

    list.Items().BeginUpdate();
    c.inside(list);
    list.Items().EndUpdate();

    EXPECT_EQ(list.ItemIndex(), c.expected);
    // ItemIndex is the list's own answer and currentIndex the view's; a selection that never left
    // the bracket would make them differ.
    EXPECT_EQ(list.currentIndex().isValid() ? list.currentIndex().row() : -1, c.expected)
        << "the view shows the selection";
    const QModelIndexList selected = list.selectionModel()->selectedIndexes();
    // Exactly one row may be selected, so the row from before the bracket must have been released.
    EXPECT_EQ(selected.size(), c.expected == -1 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BracketSelection,
    ::testing::Values(
        BracketSelectionCase{"ShowOnlyThatHidesNothing", {""}, -1,
                             [](TListBox &l) {
                                 // The one item has object 0 and is matched, so ShowOnly hides no
                                 // row but still selects row 0. The list needs a name because
                                 // ShowOnly changes its argument.
                                 QList<ItemObject> objects = {1, 0};
                                 l.findChild<TListBoxFilterEngine *>()->ShowOnly(objects);
                             },
                             0},
        BracketSelectionCase{"ItemIndexWithoutRowChanges", {"a", "b", "c"}, 0,
                             [](TListBox &l) { l.setItemIndex(2); }, 2},
        BracketSelectionCase{"SelectionClearedInside", {"a", "b"}, 1,
                             [](TListBox &l) { l.setItemIndex(-1); }, -1},
        BracketSelectionCase{"NestedBracket", {"a", "b", "c"}, -1,
                             [](TListBox &l) {
                                 // The inner EndUpdate comes right after the write and is not the
                                 // outermost, so the selection has to wait for the one in the test
                                 // body.
                                 l.Items().BeginUpdate();
                                 l.setItemIndex(1);
                                 l.Items().EndUpdate();
                             },
                             1},
        BracketSelectionCase{"RowsChangeAfterTheSelection", {"a", "b", "c"}, -1,
                             [](TListBox &l) {
                                 // Selects "c" and then deletes "a" above it: the index must
                                 // follow the item from 2 to 1 before the view learns of either.
                                 l.setItemIndex(2);
                                 l.Items().Delete(0);
                             },
                             1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ListBox, TheUsersClickSelects)
{
    TListBox list;
    for (const char *s : {"one", "two", "three"})
        list.Items().AddObject(QString::fromUtf8(s), 0);
    // Sized and shown before the click, so that the rows are laid out and row 2 is in sight.
    list.resize(200, 200);
    list.show();
    // Item rectangles are in the coordinates of the viewport, so the click goes there and not to
    // the list box itself.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.ItemRect(2).center());
    EXPECT_EQ(list.ItemIndex(), 2);
}

TEST(ListBox, KeepsTextsOutsideTheCodePageUnchanged)
{
    // Covers other scripts, a letter outside the 16-bit range, a text longer than 65,535
    // characters and a null string, which must come back equal to an empty one.
    const QStringList samples{QStringLiteral("日本語"), QStringLiteral("Ωmega ß"),
                              QStringLiteral("emoji 😀"), QString(70000, QLatin1Char('x')),
                              QStringLiteral("Ябълка №5 – «€»"), QString()};
    TListBox list;
    for (const QString &s : samples)
        list.Items().AddObject(s, 7);
    EXPECT_EQ(texts(list), samples);
    // Reads through the model as well, since that is where views get the text.
    EXPECT_EQ(list.model()->data(list.model()->index(0, 0)).toString(), samples[0]);
}

TEST(ListBox, GeometryOfItems)
{
    TListBox list;
    for (const char *s : {"one", "two", "three"})
        list.Items().AddObject(QString::fromUtf8(s), 0);
    list.resize(200, 300);
    list.show();

    const QRect second = list.ItemRect(1);
    EXPECT_EQ(second.height(), list.ItemHeight());
    // QRect::bottom() is the last pixel line inside the rectangle, so the next row begins one
    // below it, without a gap.
    EXPECT_EQ(second.top(), list.ItemRect(0).bottom() + 1);
    EXPECT_EQ(list.ItemAtPos(second.center(), true), 1);

    // Ten pixels under the last row, where there is no item.
    const QPoint below(5, list.ItemRect(2).bottom() + 10);
    EXPECT_EQ(list.ItemAtPos(below, true), -1);
    // With false, a point past the items gives the item count instead of -1, here 3.
    EXPECT_EQ(list.ItemAtPos(below, false), 3);
    // Row 3 is one past the end and has an empty rectangle.
    EXPECT_TRUE(list.ItemRect(3).isEmpty());
}

// ---- The type-ahead: keys within the pause make one text; the first item from the top that
// starts with it becomes current.

struct TypeAheadStep
{
    // One key's text, or several letters at once; an empty one ends the search so far.
    QString text;
    bool afterPause;  // the pause (keyboardInputInterval) passed since the previous key
};

struct TypeAheadCase
{
    const char *name;
    QStringList items;
    // The row selected before the first key, -1 for none.
    int current;
    std::vector<TypeAheadStep> steps;
    int expected;  // the row selected at the end

    friend void PrintTo(const TypeAheadCase &c, std::ostream *os) { *os << c.name; }
};

class TypeAhead : public ::testing::TestWithParam<TypeAheadCase>
{
protected:
    // The interval belongs to the whole application, so it is put back even when an ASSERT ends
    // the test early.
    void TearDown() override { QApplication::setKeyboardInputInterval(m_interval); }
    // Read when the fixture is built, before the test body changes it.
    int m_interval = QApplication::keyboardInputInterval();
};

// Through QString's own case-insensitive comparison, apart from the list's folded bytes.
int firstStartingWith(const QStringList &items, const QString &text, int current)
{
    // Every text starts with the empty one, so without this an empty search would pick row 0.
    if (text.isEmpty())
        return current;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return current;
}

TEST_P(TypeAhead, SelectsTheFirstItemStartingWithTheTypedText)
{
    const TypeAheadCase &c = GetParam();
    TListBox list;
    Checked t(list);
    for (int i = 0; i < c.items.size(); ++i)
        list.Items().AddObject(c.items[i], static_cast<ItemObject>(i));
    if (c.current >= 0)
        list.setItemIndex(c.current);

    // The test keeps its own record of the typed text and the expected row and compares after
    // every key, not just at the end.
    QString typed;
    int expected = c.current;
    for (size_t k = 0; k < c.steps.size(); ++k) {
        // A long interval keeps a slow machine from ending the search between two keys that belong
        // together.
        SCOPED_TRACE(::testing::Message() << "step " << k);
        // A pause of 0 ms has passed once a few milliseconds have; an hour never has.
        QApplication::setKeyboardInputInterval(c.steps[k].afterPause ? 0 : 3600 * 1000);
        if (c.steps[k].afterPause)
            QThread::msleep(3);
        list.keyboardSearch(c.steps[k].text);
        // A pause or an empty text starts the text anew; otherwise the key is appended, as the
        // list should do.
        typed = c.steps[k].afterPause || c.steps[k].text.isEmpty() ? c.steps[k].text
                                                                   : typed + c.steps[k].text;
        // The row so far is passed in because a text without a match leaves the selection where it
        // is.
        expected = firstStartingWith(c.items, typed, expected);
        const int viewRow = list.currentIndex().isValid() ? list.currentIndex().row() : -1;
        // An ASSERT, because later steps build on this row.
        ASSERT_EQ(list.ItemIndex(), expected);
        ASSERT_EQ(viewRow, expected);
    }
    // The table's row was written by hand, so it also checks the helper that worked out the rows
    // above.
    EXPECT_EQ(list.ItemIndex(), c.expected);
}

// For KeysWithinThePauseExtendTheText, "b" and "ba" both find "bar" in row 0 and "baz" finds row
// 3. In ARepeatedKeyExtendsTheText, "aa" moves to row 3 and "aaa" matches nothing, so row 3 stays.
// In CaseFoldedCyrillicAndLatin, "Y" passes over "ÿes", which is another letter, and finds "Yes".
// In the last case "a" selects row 0, the empty text keeps it, and "b" then counts alone and finds
// row 1 instead of continuing to "ab".
INSTANTIATE_TEST_SUITE_P(
    Searches, TypeAhead,
    ::testing::Values(
        // What a prefix filter leaves: every item matches, and the first stays current.
        TypeAheadCase{"TheCurrentFirstMatchStays",
                      {"apple", "apricot", "avocado"}, 0, {{"a", true}}, 0},
        TypeAheadCase{"ANewSearchStartsAtTheTop",
                      {"apple", "avocado", "banana", "apricot"}, 2, {{"a", true}}, 0},
        TypeAheadCase{"NoCurrentRowStartsAtTheTop",
                      {"apple", "avocado"}, -1, {{"a", true}}, 0},
        TypeAheadCase{"KeysWithinThePauseExtendTheText",
                      {"bar", "bz", "apple", "baz"}, -1,
                      {{"b", true}, {"a", false}, {"z", false}}, 3},
        TypeAheadCase{"AKeyAfterThePauseStartsAgain",
                      {"bar", "baz", "cat"}, -1, {{"b", true}, {"c", true}}, 2},
        TypeAheadCase{"ARepeatedKeyExtendsTheText",
                      {"a1", "b", "a2", "aa", "a3"}, -1,
                      {{"a", true}, {"a", false}, {"a", false}}, 3},
        TypeAheadCase{"NoMatchKeepsTheCurrentRow",
                      {"cat", "dog"}, 1, {{"x", true}, {"d", false}}, 1},
        TypeAheadCase{"TextLongerThanTheItems", {"ab", "abc"}, -1, {{"abcd", true}}, -1},
        TypeAheadCase{"CaseFoldedCyrillicAndLatin",
                      {QStringLiteral("ябълка"), QStringLiteral("ЯБЪЛКА"),
                       QStringLiteral("ÿes"), QStringLiteral("Yes")},
                      -1, {{QStringLiteral("ЯБ"), true}, {QStringLiteral("Ъ"), false},
                           {QStringLiteral("Y"), true}}, 3},
        // µ (micro sign, a byte of the code page) folds like the Greek letter mu.
        TypeAheadCase{"FoldingReachesCharactersOutsideTheCodePage",
                      {QStringLiteral("x"), QStringLiteral("µm")}, -1,
                      {{QStringLiteral("Μ"), true}}, 1},
        TypeAheadCase{"TextsKeptApart",
                      {QStringLiteral("日本"), QStringLiteral("Ωmega"), QStringLiteral("😀x"),
                       QStringLiteral("ωmega")},
                      0, {{QStringLiteral("ω"), true}, {QStringLiteral("😀"), true}}, 2},
        TypeAheadCase{"AnEmptyTextSelectsNothingAndStartsAgain",
                      {"ab", "b", "ba"}, 1, {{"a", true}, {QString(), false}, {"b", false}}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- The check list.

QPoint checkBoxCenter(const TCheckListBox &list, int i)
{
    // The position of the box depends on the style, so the style is asked with an option filled
    // for this row instead of assuming an offset.
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = list.ItemRect(i);
    // Tells the style that the row has a check box, so that it reserves room for one.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return list.style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list)
        .center();
}

TEST(CheckListBox, TheUsersChangesSignalClickCheckAndCodeChangesDoNot)
{
    TCheckListBox list;
    Checked t(list);
    for (const char *s : {"one", "two"})
        list.Items().AddObject(QString::fromUtf8(s), 0);
    list.resize(200, 200);
    list.show();
    QSignalSpy clicks(&list, &TCheckListBox::clickCheck);

    // A change made by code must reach the model's check state without sending clickCheck.
    list.setChecked(0, true);
    EXPECT_TRUE(list.Checked(0));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(list.model()->data(list.model()->index(0, 0), Qt::CheckStateRole).toInt(),
              Qt::Checked);

    // A click on the box of row 1 ticks it and counts as the user's change.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, checkBoxCenter(list, 1));
    EXPECT_TRUE(list.Checked(1));
    EXPECT_EQ(clicks.count(), 1);

    // Space acts on the current row, so row 0 is selected first; it was ticked above and the key
    // takes the mark away.
    list.setItemIndex(0);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_FALSE(list.Checked(0));
    EXPECT_EQ(clicks.count(), 2);

    // Row 5 does not exist, and reading it gives false.
    EXPECT_FALSE(list.Checked(5));
    list.setChecked(5, true);  // out of range: ignored
    EXPECT_TRUE(list.model()->flags(list.model()->index(0, 0)) & Qt::ItemIsUserCheckable);
}

// OnKeyPress sees a key with text before the list box does and ends it by nulling it; OnMouseUp
// comes after the list box's own handling of the release, so a click on a check box has ticked
// it by then. Neither is set at first, and an empty handler clears one.
TEST(CheckListBox, HandlersSeeKeysFirstAndReleasesLast)
{
    TCheckListBox list;
    for (const char *s : {"apple", "banana"})
        list.Items().AddObject(QString::fromUtf8(s), 0);
    list.resize(200, 200);
    list.show();
    EXPECT_FALSE(list.OnKeyPress());
    EXPECT_FALSE(list.OnMouseUp());

    QString keys;
    // The handler gets the key by reference and can change what the list box goes on to handle; it
    // records the key before nulling it, so "b" still appears in keys.
    list.setOnKeyPress([&](QObject *sender, QChar &key) {
        EXPECT_EQ(sender, &list);
        keys += key;
        if (key == u'b')
            key = QChar();
    });
    QTest::keyClick(&list, 'b');
    EXPECT_EQ(list.ItemIndex(), -1) << "a nulled key must not reach the type-ahead";
    // Had "b" reached the type-ahead, this key would extend it to "ba" and select banana in row 1
    // instead of apple in row 0.
    QTest::keyClick(&list, 'a');
    EXPECT_EQ(list.ItemIndex(), 0);
    list.setOnKeyPress({});
    EXPECT_FALSE(list.OnKeyPress());
    // The cleared handler must not see this key, so keys stays at "ba".
    QTest::keyClick(&list, 'x');
    EXPECT_EQ(keys, QStringLiteral("ba"));

    int releases = 0;
    // Starts as false and is filled inside the handler, so it tells the state at the time of the
    // call and not after the click.
    bool tickedBefore = false;
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    QPoint where;
    list.setOnMouseUp([&](QObject *sender, Qt::MouseButton b, Qt::KeyboardModifiers shift,
                          const QPoint &pos) {
        EXPECT_EQ(sender, &list);
        ++releases;
        tickedBefore = list.Checked(1);
        button = b;
        modifiers = shift;
        where = pos;
    });
    const QPoint box = checkBoxCenter(list, 1);
    // Shift is held so that the modifiers the handler gets differ from the default.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier, box);
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(tickedBefore);
    EXPECT_EQ(button, Qt::LeftButton);
    EXPECT_EQ(modifiers, Qt::ShiftModifier);
    // The position arrives in viewport coordinates, the same point that was clicked.
    EXPECT_EQ(where, box);

    list.setOnMouseUp({});
    EXPECT_FALSE(list.OnMouseUp());
    // Clicks once more after the handler was cleared; the count must stay at 1.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.ItemRect(0).center());
    EXPECT_EQ(releases, 1);
}

TEST(CheckListBox, MarkTravelsWithItsItemInTheList)
{
    TCheckListBox list;
    list.setSorted(true);
    list.Items().AddObject(QStringLiteral("b"), 1);
    // Marks "b" while it is the only item, in row 0.
    list.setChecked(0, true);
    // "a" is placed above and takes over row 0. The mark must move to row 1 with "b" and not stay
    // with the row.
    list.Items().AddObject(QStringLiteral("a"), 2);
    EXPECT_FALSE(list.Checked(0));
    EXPECT_TRUE(list.Checked(1));
    QList<ItemObject> checked;
    list.appendCheckedObjects(checked, TCheckListBox::Scope::Shown);
    // Object 1 belongs to "b", so the mark is found by item here and not just by row.
    EXPECT_EQ(checked, QList<ItemObject>({1}));
}

} // namespace
