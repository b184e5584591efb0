/*
 * Checks how a TComboBoxNew takes, refuses or keeps a value when an item is selected by number and
 * when its drop window closes. The row-driven suites first give the combo a text, marks and a
 * modified flag, so that whatever a call touches or leaves alone shows afterwards. The drop-down
 * tests follow one path: fill the items, open with dropDown, set the current item of the list,
 * close, then compare. Numbers in the expected lists are item numbers, carried by the list as
 * objects, while a list index is a position in sorted order.
 */
#include "DropDownFixture.h"

#include <QPointer>

#include <memory>
#include <ostream>
#include <stdexcept>

namespace ComboBoxNewTest {
namespace {

// The fields from items to n are the setup and the argument, the rest is what must hold
// afterwards. PrintTo lets the test library show the row's name in a failure message.
struct SelectRow {
    const char *name;
    friend void PrintTo(const SelectRow &row, std::ostream *os) { *os << row.name; }
    QStringList items;
    bool freeText;
    int n;
    int itemIndex;
    QString text;
    bool modified;
    int selects;
};

class SelectIndexTest : public ::testing::TestWithParam<SelectRow> {};

TEST_P(SelectIndexTest, SetsIndexTextModifiedAndCaret)
{
    const SelectRow &row = GetParam();
    TComboBoxNew combo;
    combo.Items() = row.items;
    combo.setFreeText(row.freeText);
    // Matches no item, so the expected text tells the outcomes apart: an item's text after a hit,
    // empty after a miss, unchanged after a miss with free text.
    combo.setText("typed text");
    combo.setModified(true);   // a miss must leave this alone
    // Moves the caret off 0 and selects three characters, so that a hit has something to undo.
    combo.setSelection(2, 3);
    int selects = 0;
    combo.setOnSelect([&](QObject *sender) {
        EXPECT_EQ(sender, &combo);
        ++selects;
    });

    combo.SelectIndex(row.n);

    EXPECT_EQ(combo.ItemIndex(), row.itemIndex);
    EXPECT_EQ(combo.text(), row.text);
    EXPECT_EQ(combo.isModified(), row.modified);
    EXPECT_EQ(selects, row.selects);
    if (row.selects) {
        EXPECT_EQ(combo.cursorPosition(), 0);
        EXPECT_FALSE(combo.hasSelectedText());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SelectIndexTest,
    ::testing::Values(
        SelectRow{"first", {"Pear", "Apple"}, false, 0, 0, "Pear", true, 1},
        SelectRow{"last", {"Pear", "Apple"}, false, 1, 1, "Apple", true, 1},
        SelectRow{"one_past_last", {"Pear", "Apple"}, false, 2, -1, "", true, 0},
        SelectRow{"minus_one", {"Pear", "Apple"}, false, -1, -1, "", true, 0},
        SelectRow{"minus_one_free_text", {"Pear", "Apple"}, true, -1, -1, "typed text", true, 0},
        SelectRow{"zero_on_empty_combo", {}, false, 0, -1, "", true, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TComboBoxNew, SetItemCheckedKeepsEachNumberOnceInAddedOrder)
{
    TComboBoxNew combo;
    // The combo has no items at all: asking about a number that does not exist, even a negative
    // one, answers false.
    for (int n : {0, 1, 7, -3})
        EXPECT_FALSE(combo.IsItemChecked(n)) << n;

    combo.SetItemChecked(3, true);
    combo.SetItemChecked(1, true);
    // A number already present is neither added twice nor moved to the end, so 3, 1, 3 gives {3,
    // 1}.
    combo.SetItemChecked(3, true);
    EXPECT_EQ(combo.CheckedItems(), (QList<ItemObject>{3, 1}));
    EXPECT_TRUE(combo.IsItemChecked(1));
    EXPECT_FALSE(combo.IsItemChecked(2));

    combo.SetItemChecked(2, false);   // absent: nothing changes
    EXPECT_EQ(combo.CheckedItems(), (QList<ItemObject>{3, 1}));
    combo.SetItemChecked(3, false);
    EXPECT_EQ(combo.CheckedItems(), (QList<ItemObject>{1}));
}

TEST(TComboBoxNew, DestroyingTheActiveComboClearsActiveCombo)
{
    auto combo = std::make_unique<TComboBoxNew>();
    setActiveCombo(combo.get());
    // The combo dies while it is the active one; without the reset to null ActiveCombo would hand
    // out a dangling pointer.
    combo.reset();
    EXPECT_EQ(ActiveCombo(), nullptr);
}

// ---- CloseUp ---------------------------------------------------------------------------------

// Combo items in number order; the sorted list shows Apple(1), Banana(3), Orange(2), Pear(0).
const QStringList kFruit = {"Pear", "Apple", "Orange", "Banana"};

// listIndex counts positions in the sorted list, whereas itemIndex and the checked lists hold item
// numbers: position 1 is Banana, which is number 3.
struct CloseUpRow {
    const char *name;
    friend void PrintTo(const CloseUpRow &row, std::ostream *os) { *os << row.name; }
    bool multiChoice;
    bool freeText;
    bool accept;
    int listIndex;                 // current item of the list before closing, -1 none
    QList<ItemObject> checkedBefore;
    int itemIndex;                 // expected afterwards
    QString text;
    QList<ItemObject> checkedAfter;
    int selects;
};

// DropDownTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class CloseUpTest : public DropDownTest, public ::testing::WithParamInterface<CloseUpRow> {};

TEST_P(CloseUpTest, HidesClosesAndTakesTheValueWhenAccepting)
{
    const CloseUpRow &row = GetParam();
    TComboBoxNew combo;
    combo.Items() = kFruit;
    combo.setMultiChoice(row.multiChoice);
    combo.setFreeText(row.freeText);
    combo.CheckedItems() = row.checkedBefore;
    combo.setText("before");
    combo.setModified(false);
    dropDown(combo);
    combo.DropList()->setItemIndex(row.listIndex);
    // The handlers are set after opening and after choosing the list item, so the counters cover
    // CloseUp alone.
    int selects = 0, closeUps = 0;
    combo.setOnSelect([&](QObject *) { ++selects; });
    combo.setOnCloseUp([&](QObject *sender) {
        EXPECT_EQ(sender, &combo);
        // The flag must still be up while the event runs and down once CloseUp has returned.
        EXPECT_TRUE(combo.InCloseUp());
        ++closeUps;
    });

    combo.CloseUp(row.accept);

    EXPECT_FALSE(combo.DropForm()->isVisible());
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_FALSE(combo.InCloseUp());
    // OnCloseUp comes once whether the close accepts or cancels; OnSelect comes only when an item
    // was taken.
    EXPECT_EQ(closeUps, 1);
    EXPECT_EQ(selects, row.selects);
    EXPECT_EQ(combo.ItemIndex(), row.itemIndex);
    EXPECT_EQ(combo.text(), row.text);
    EXPECT_EQ(combo.isModified(), row.selects > 0);
    EXPECT_EQ(combo.CheckedItems(), row.checkedAfter);
}

// In accept_multi_checks_current the marks {0, 1} gain Banana (3) and are read back in the order
// Apple, Banana, Pear, giving {1, 3, 0}. With no current item the marks are still taken over,
// reordered from {0, 2} to {2, 0}, but the text is emptied and no OnSelect comes.
INSTANTIATE_TEST_SUITE_P(
    Rows, CloseUpTest,
    ::testing::Values(
        CloseUpRow{"cancel_single", false, false, false, 2, {}, -1, "before", {}, 0},
        CloseUpRow{"cancel_multi_keeps_checked", true, false, false, 2, {0}, -1, "before", {0}, 0},
        CloseUpRow{"accept_single_takes_list_item", false, false, true, 2, {}, 2, "Orange", {}, 1},
        CloseUpRow{"accept_no_current_item", false, false, true, -1, {}, -1, "", {}, 0},
        CloseUpRow{"accept_no_current_item_free_text", false, true, true, -1, {}, -1, "before", {}, 0},
        // The current item gets checked, then CheckedItems follows the list order.
        CloseUpRow{"accept_multi_checks_current", true, false, true, 1, {0, 1}, 3, "Banana", {1, 3, 0}, 1},
        CloseUpRow{"accept_multi_no_current", true, false, true, -1, {0, 2}, -1, "", {2, 0}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DropDownTest, CloseUpWhileReadOnlyOrInsideCloseUpDoesNothing)
{
    TComboBoxNew combo;
    combo.Items() = kFruit;
    dropDown(combo);
    int closeUps = 0;
    combo.setOnCloseUp([&](QObject *) { ++closeUps; });

    // Read-only blocks the close itself, not just the taking of a value: the window stays up and
    // no event is sent.
    combo.setReadOnly(true);
    combo.CloseUp(true);
    EXPECT_TRUE(combo.DropForm()->isVisible());
    EXPECT_TRUE(combo.DroppedDown());
    EXPECT_EQ(closeUps, 0);

    // A handler that closes again from inside is turned away: one close, one event.
    combo.setReadOnly(false);
    combo.setOnSelect([&](QObject *) { combo.CloseUp(false); });
    combo.setOnCloseUp([&](QObject *) {
        ++closeUps;
        combo.CloseUp(true);
    });
    combo.DropList()->setItemIndex(0);
    combo.CloseUp(true);
    EXPECT_EQ(closeUps, 1);
    EXPECT_EQ(combo.text(), "Apple");
}

TEST_F(DropDownTest, CloseUpClearsInCloseUpWhenAHandlerThrows)
{
    TComboBoxNew combo;
    combo.Items() = kFruit;
    dropDown(combo);
    combo.DropList()->setItemIndex(0);
    combo.setOnSelect([](QObject *) { throw std::runtime_error("handler failed"); });

    EXPECT_THROW(combo.CloseUp(true), std::runtime_error);
    EXPECT_FALSE(combo.InCloseUp());
    // Without the throwing handler the second close can run to its end.
    combo.setOnSelect(nullptr);
    // Sets the state by hand, whatever the interrupted close left behind, so that the next CloseUp
    // has something to close.
    TComboBoxNewPrivate::get(&combo)->setDroppedDown(true);
    combo.CloseUp(true);   // usable again
    EXPECT_FALSE(combo.DroppedDown());
}

// Marks of items a filter hides survive accepting: shown checked items in list order, then the
// hidden checked ones in Hidden order.
TEST_F(DropDownTest, AcceptingWhileFilteredKeepsTheMarksOfHiddenItems)
{
    TComboBoxNew combo;
    combo.Items() = kFruit;
    combo.setMultiChoice(true);
    combo.CheckedItems() = {0, 1};   // Pear, Apple
    dropDown(combo);

    // The user narrows the list to Orange by its first letter and accepts it.
    DropCheckListBox->FilterEngine()->setMode(1);
    DropCheckListBox->ApplyFilter("O");
    // Stops here if anything else is shown, since index 0 below would then accept a different
    // item.
    ASSERT_EQ(shownTexts(*DropCheckListBox), QStringList{"Orange"});
    DropCheckListBox->setItemIndex(0);
    combo.CloseUp(true);

    EXPECT_EQ(combo.text(), "Orange");
    // Orange (2) is shown and comes first. The hidden items stand as Apple, Banana, Pear, of which
    // 1 and 0 are marked.
    EXPECT_EQ(combo.CheckedItems(), (QList<ItemObject>{2, 1, 0}));
}

TEST_F(DropDownTest, ShowOnlyCommandsNeedAMultipleChoiceComboThatIsDroppedDown)
{
    TComboBoxNew combo;
    combo.Items() = kFruit;
    combo.setMultiChoice(true);
    combo.CheckedItems() = {0};
    dropDown(combo);
    const QList<ItemObject> all = shownObjects(*DropCheckListBox);

    // Only the state changes; the list keeps its items, so a command that ignored the state would
    // show up as a shorter list.
    TComboBoxNewPrivate::get(&combo)->setDroppedDown(false);
    combo.ShowOnlyChecked();
    combo.ShowOnlyUnchecked();
    EXPECT_EQ(shownObjects(*DropCheckListBox), all);

    TComboBoxNewPrivate::get(&combo)->setDroppedDown(true);
    combo.ShowOnlyChecked();
    EXPECT_EQ(shownObjects(*DropCheckListBox), (QList<ItemObject>{0}));
    EXPECT_EQ(combo.CheckedItems(), (QList<ItemObject>{0}));   // never handed to ShowOnly
    combo.ShowOnlyUnchecked();
    // The items hidden by the command before come back first; otherwise only Pear would be left to
    // choose from and nothing unchecked could be shown.
    EXPECT_EQ(shownObjects(*DropCheckListBox), (QList<ItemObject>{1, 3, 2}));
}

} // namespace
} // namespace ComboBoxNewTest
