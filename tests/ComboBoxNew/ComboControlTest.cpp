// The combo control on real widgets: keys and clicks through QTest, the shared lists behind it.

#include "DropDownFixture.h"

#include "ComboBoxNew/TListBoxFilterEngine_p.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <ostream>
#include <set>

namespace ComboBoxNewTest {
namespace {

// Item numbers in the combo; the sorted list shows Apple(1) Apricot(4) Banana(3) Orange(2) Pear(0).
const QStringList kFruit = {"Pear", "Apple", "Orange", "Banana", "Apricot"};

// A combo whose screen the test chooses.
class ScreenCombo : public TComboBoxNew {
public:
    // Left invalid by default, which means the real screen. Tests that check where the list opens
    // set it before DropDown, so their result doesn't depend on the size of the machine's screen.
    QRect screen;

protected:
    QRect availableGeometry() const override
    {
        // A default-constructed QRect is not valid, so a test that sets nothing falls through to
        // the real geometry.
        return screen.isValid() ? screen : TComboBoxNew::availableGeometry();
    }
};

// Puts two combos and a plain line edit in one shown, active window. The drop-down forms and lists
// are not members here: both combos are served by the same shared ones, so the helpers below pick
// the form or list by the combo's choice mode. Tests with rows of parameters derive from this
// class and reach the widgets through its protected members.
class ComboControlTest : public DropDownTest {
protected:
    // Runs the base fixture first, then builds and shows the window. Focus comes last because a
    // widget reports hasFocus() only inside the active window.
    void SetUp() override
    {
        DropDownTest::SetUp();
        window = std::make_unique<QWidget>();
        // The layout belongs to the window, and addWidget makes the window the parent of each
        // widget. The raw pointers below therefore need no delete and stay valid until TearDown.
        auto *layout = new QVBoxLayout(window.get());
        combo = new ScreenCombo;
        other = new ScreenCombo;
        elsewhere = new QLineEdit;
        layout->addWidget(combo);
        layout->addWidget(other);
        layout->addWidget(elsewhere);
        // Only the first combo gets items here; a test that drops the second one and needs rows
        // there has to fill it itself.
        combo->Items() = kFruit;
        window->resize(300, 120);
        window->show();
        window->activateWindow();
        // Activation arrives through the event loop, so it has to be waited for. If it fails,
        // GoogleTest skips the test body but still runs TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        combo->setFocus();
    }
    void TearDown() override
    {
        // Destroys both combos before the base fixture is taken down, the reverse of the order in
        // SetUp.
        window.reset();
        DropDownTest::TearDown();
    }

    // The answer follows MultiChoice() at the moment of the call. Call setMultiChoice first, or
    // the helper returns the form of the other mode.
    THookedForm *formOf(const TComboBoxNew &c) const
    {
        return c.MultiChoice() ? CheckListDropForm.data() : ListDropForm.data();
    }
    TListBox *listOf(const TComboBoxNew &c) const
    {
        // The two lists have different types, so both branches are cast to their common base to
        // give the conditional one type.
        return c.MultiChoice() ? static_cast<TListBox *>(DropCheckListBox.data())
                               : static_cast<TListBox *>(DropListBox.data());
    }
    // Reaches the typed text and the filter engine of whichever list the combo uses, through the
    // base that both list types share.
    HintListMembers *hintOf(const TComboBoxNew &c) const
    {
        return c.MultiChoice() ? static_cast<HintListMembers *>(DropCheckListBox.data())
                               : static_cast<HintListMembers *>(DropListBox.data());
    }
    // Four pixels in from the right edge at half height, which lands on the drop-down button: a
    // combo 150 wide and 20 high gives (146, 10). Clicks meant for the edit use (5, 5) instead.
    static QPoint onButton(const TComboBoxNew &c) { return QPoint(c.width() - 4, c.height() / 2); }
    // Compares the combo's own flag with the visibility of its form, so the two cannot drift apart
    // unnoticed. With down false it also demands a hidden form, so don't use it on a closed combo
    // whose form may be showing for another one.
    void expectDown(const TComboBoxNew &c, bool down) const
    {
        EXPECT_EQ(c.DroppedDown(), down);
        EXPECT_EQ(formOf(c)->isVisible(), down);
        // The active combo is compared only when this one should be down.
        if (down) {
            EXPECT_EQ(ActiveCombo(), &c);
        }
    }

    // Owns all the widgets below; resetting it leaves the raw pointers dangling.
    std::unique_ptr<QWidget> window;
    ScreenCombo *combo = nullptr;
    ScreenCombo *other = nullptr;
    QLineEdit *elsewhere = nullptr;
};

// Same point as onButton, as a free function: the lambdas in the parameter tables are outside the
// fixture and can't reach its protected members.
QPoint onButtonOf(const TComboBoxNew &c)
{
    return QPoint(c.width() - 4, c.height() / 2);
}

// ---- opening and closing -----------------------------------------------------------------------

using ComboAction = std::function<void(TComboBoxNew &)>;

// One way to open the list paired with one way to close it. With readOnly set, the opening must
// have no effect.
struct OpenCloseRow {
    const char *name;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in its
    // messages; without it the row would appear as a dump of its bytes.
    friend void PrintTo(const OpenCloseRow &row, std::ostream *os) { *os << row.name; }
    ComboAction open;
    ComboAction close;
    bool readOnly;
};

class OpenCloseTest : public ComboControlTest, public ::testing::WithParamInterface<OpenCloseRow> {};

TEST_P(OpenCloseTest, OpensAndClosesTheSharedList)
{
    const OpenCloseRow &row = GetParam();
    combo->setReadOnly(row.readOnly);
    int closeUps = 0;
    // Counts how often closing is reported, so that a close announced twice fails as well as one
    // not announced.
    combo->setOnCloseUp([&](QObject *) { ++closeUps; });

    row.open(*combo);
    expectDown(*combo, !row.readOnly);
    // A read-only row ends here, so its close action is not run; the table still has to supply
    // one.
    if (row.readOnly) {
        EXPECT_EQ(ActiveCombo(), nullptr);
        return;
    }
    EXPECT_TRUE(combo->hasFocus()) << "the combo keeps the keyboard focus";
    EXPECT_FALSE(ListDropForm->isActiveWindow());
    // Nothing has been typed yet, so all five items must be in the list.
    EXPECT_EQ(DropListBox->Items().Count(), kFruit.size());

    row.close(*combo);
    expectDown(*combo, false);
    EXPECT_EQ(closeUps, 1);
}

const ComboAction kF4 = [](TComboBoxNew &c) { QTest::keyClick(&c, Qt::Key_F4); };
// Alt+Down and Alt+Up each act as a toggle: either opens a closed list and closes an open one,
// which is why the table pairs each with itself and the two with each other.
const ComboAction kAltDown = [](TComboBoxNew &c) { QTest::keyClick(&c, Qt::Key_Down, Qt::AltModifier); };
const ComboAction kAltUp = [](TComboBoxNew &c) { QTest::keyClick(&c, Qt::Key_Up, Qt::AltModifier); };
// A full press and release on the button. Used twice, it checks that the second click closes the
// list and doesn't close and reopen it.
const ComboAction kButton = [](TComboBoxNew &c) {
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(c.width() - 4, c.height() / 2));
};

// The last argument turns row names into test names, so each name must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, OpenCloseTest,
    ::testing::Values(
        OpenCloseRow{"f4_twice", kF4, kF4, false},
        OpenCloseRow{"alt_down_twice", kAltDown, kAltDown, false},
        OpenCloseRow{"alt_up_twice", kAltUp, kAltUp, false},
        OpenCloseRow{"alt_down_then_alt_up", kAltDown, kAltUp, false},
        OpenCloseRow{"down_then_escape", [](TComboBoxNew &c) { QTest::keyClick(&c, Qt::Key_Down); },
                     [](TComboBoxNew &c) { QTest::keyClick(&c, Qt::Key_Escape); }, false},
        OpenCloseRow{"button_twice", kButton, kButton, false},
        OpenCloseRow{"drop_down_then_enter", [](TComboBoxNew &c) { c.DropDown(); },
                     [](TComboBoxNew &c) { QTest::keyClick(&c, Qt::Key_Return); }, false},
        OpenCloseRow{"read_only_f4", kF4, kF4, true},
        OpenCloseRow{"read_only_button", kButton, kButton, true},
        OpenCloseRow{"read_only_drop_down", [](TComboBoxNew &c) { c.DropDown(); }, kF4, true}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- typing, moving and accepting --------------------------------------------------------------

struct TypingRow {
    // Becomes part of the test name, so the same limits on its characters apply.
    const char *name;
    friend void PrintTo(const TypingRow &row, std::ostream *os) { *os << row.name; }
    TFilterMode mode;
    // Sent one character at a time. A '\b' in it stands for the Backspace key, so "apr\b" leaves
    // "ap" in the edit.
    QString typed;
    // True where the filter runs on a timer after typing and not on each key.
    bool waitsForThePause;
    // Texts in the sorted order of the list, after filtering and before the moves.
    QStringList shown;
    // Pressed after the filter has run; they start from the row that filtering left current.
    QList<Qt::Key> moves;
    QString text;
    // The item's number in the combo, not its row in the sorted list: Apricot is on row 1 but has
    // number 4. The value -1 means that no item was accepted.
    int itemIndex;
};

class TypingTest : public ComboControlTest, public ::testing::WithParamInterface<TypingRow> {};

// Follows one value from key to result: the typed text goes to the edit and the list, the filter
// narrows the rows, the moves change the current row, and Enter carries that row back as the
// combo's text and item number.
TEST_P(TypingTest, TypedTextFiltersAndEnterAccepts)
{
    const TypingRow &row = GetParam();
    combo->setFilterMode(row.mode);
    // A text that matches no item. The row that accepts nothing expects an empty text at the end,
    // so this one must not come back.
    combo->setText("before");
    QStringList selected;
    combo->setOnSelect([&](QObject *sender) {
        EXPECT_EQ(sender, combo);
        // Reads the text inside the handler, which requires the combo to have taken the new value
        // before it reports the selection.
        selected << combo->text();
    });
    QTest::keyClick(combo, Qt::Key_F4);
    TListBoxFilterEngine *engine = DropListBox->FilterEngine();

    QTest::keyClicks(combo, row.typed);
    // Replays the keys by hand to get the text that should be visible: a, p, r and then a
    // backspace give "ap".
    QString typed;
    for (QChar c : row.typed) {
        if (c == QChar('\b'))
            typed.chop(1);
        else
            typed += c;
    }
    EXPECT_EQ(combo->text(), typed) << "the edit shows the typed text";
    EXPECT_EQ(DropListBox->TypedText(), typed);
    if (row.waitsForThePause) {
        // The list must still be whole here, since the filter is waiting for its timer.
        EXPECT_EQ(shownTexts(*DropListBox).size(), kFruit.size()) << "nothing before the pause";
        // Makes sure a filter is really pending; otherwise the direct tick below would prove
        // nothing about the pause.
        ASSERT_TRUE(TListBoxFilterEnginePrivate::get(engine)->timerActive());
        // Runs the pending filter at once, so the test neither sleeps nor depends on the length of
        // the pause.
        engine->TimerTick();
    }
    EXPECT_EQ(shownTexts(*DropListBox), row.shown);

    for (Qt::Key key : row.moves)
        QTest::keyClick(combo, key);
    QTest::keyClick(combo, Qt::Key_Return);

    expectDown(*combo, false);
    EXPECT_EQ(combo->text(), row.text);
    EXPECT_EQ(combo->ItemIndex(), row.itemIndex);
    // Exactly one selection is reported when an item was accepted, and none when the list had
    // nothing to accept.
    EXPECT_EQ(selected, row.itemIndex >= 0 ? QStringList{row.text} : QStringList{});
    EXPECT_EQ(combo->isModified(), row.itemIndex >= 0);
}

// Two rows traced: "ap" leaves Apple and Apricot with Apple current, so one Down reaches Apricot,
// number 4. Without a filter "p" removes nothing; End goes to Pear and Up to Orange, number 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, TypingTest,
    ::testing::Values(
        TypingRow{"prefix_at_once", TFilterMode::Prefix, "ap", false, {"Apple", "Apricot"},
                  {Qt::Key_Down}, "Apricot", 4},
        TypingRow{"contains_after_the_pause", TFilterMode::Contains, "an", true,
                  {"Banana", "Orange"}, {Qt::Key_Down}, "Orange", 2},
        TypingRow{"nothing_left_accepts_no_item", TFilterMode::Prefix, "q", false, {}, {}, "", -1},
        TypingRow{"no_filter_moves_only", TFilterMode::None, "p", false,
                  {"Apple", "Apricot", "Banana", "Orange", "Pear"}, {Qt::Key_End, Qt::Key_Up},
                  "Orange", 2},
        TypingRow{"backspace_widens_again", TFilterMode::Prefix, "apr\b", false,
                  {"Apple", "Apricot"}, {Qt::Key_End}, "Apricot", 4},
        TypingRow{"home_and_page_down", TFilterMode::Prefix, "", false,
                  {"Apple", "Apricot", "Banana", "Orange", "Pear"},
                  {Qt::Key_Home, Qt::Key_PageDown}, "Pear", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComboControlTest, EscapeLeavesTheValueAsItWas)
{
    int selects = 0;  // the handler stays on the combo from one round to the next
    for (bool multiChoice : {false, true}) {
        SCOPED_TRACE(multiChoice ? "multiple" : "single");
        combo->setMultiChoice(multiChoice);
        // Marks Pear, so the check after Escape can tell an untouched set of marks from one that
        // was cleared or added to.
        combo->CheckedItems() = {0};
        combo->SelectIndex(3);   // Banana
        // Cleared after the setup, so a modified flag at the end can only come from the
        // dropped-down list.
        combo->setModified(false);
        // Reset after SelectIndex, so nothing the setup does through the previous round's handler
        // is counted.
        selects = 0;
        combo->setOnSelect([&](QObject *) { ++selects; });

        QTest::keyClick(combo, Qt::Key_F4);
        EXPECT_EQ(combo->placeholderText(), "Banana") << "the value shows greyed behind the typing";
        // Moves the list away from Banana: Apple and Apricot remain. In the multiple round, row 0
        // is now Apple, and the mark set on it must be thrown away by Escape.
        QTest::keyClicks(combo, "ap");
        if (multiChoice)
            DropCheckListBox->model()->setData(DropCheckListBox->model()->index(0, 0), Qt::Checked,
                                               Qt::CheckStateRole);
        QTest::keyClick(combo, Qt::Key_Escape);

        expectDown(*combo, false);
        EXPECT_EQ(combo->text(), "Banana");
        EXPECT_EQ(combo->ItemIndex(), 3);
        EXPECT_FALSE(combo->isModified());
        EXPECT_EQ(combo->CheckedItems(), QList<ItemObject>{0});
        EXPECT_EQ(selects, 0);
        // Escape also drops the typed text; closing with F4 keeps it, as a later test relies on.
        EXPECT_TRUE(hintOf(*combo)->TypedText().isEmpty());
        EXPECT_TRUE(combo->placeholderText().isEmpty());
    }
}

// A contains filter still counting when the list closes must not run later: on a free-text
// combo an emptied list would accept a second time, into a combo already closed.
TEST_F(ComboControlTest, ClosingEndsAContainsFilterStillCounting)
{
    combo->setFreeText(true);
    combo->setFilterMode(TFilterMode::Contains);
    int closeUps = 0;
    combo->setOnCloseUp([&](QObject *) { ++closeUps; });
    combo->DropDown();
    // Row 2 of the sorted list, which is item 3 in the combo.
    DropListBox->setItemIndex(2);   // Banana
    // No item contains "zz", but the filter hasn't run yet, so Banana is still the current row
    // when Enter arrives and is the item accepted.
    QTest::keyClicks(combo, "zz");
    // The case exists only while the timer is counting, so the test stops here if it isn't.
    ASSERT_TRUE(TListBoxFilterEnginePrivate::get(DropListBox->FilterEngine())->timerActive());
    QTest::keyClick(combo, Qt::Key_Return);

    EXPECT_FALSE(TListBoxFilterEnginePrivate::get(DropListBox->FilterEngine())->timerActive());
    EXPECT_EQ(combo->ItemIndex(), 3);
    // A second close would mean that the pending filter had run after all.
    EXPECT_EQ(closeUps, 1);
}

TEST_F(ComboControlTest, DroppingDownShowsTheCurrentItem)
{
    // Two rows for five items: the last one can't be seen unless the list scrolls to it.
    combo->setDropDownCount(2);
    combo->SelectIndex(0);   // Pear, the last in the list
    combo->DropDown();
    EXPECT_EQ(DropListBox->ItemIndex(), 4);
    // The list's item index and the view's current index are checked separately, as the view draws
    // and moves by its own.
    EXPECT_EQ(DropListBox->currentIndex().row(), 4);
    // Testing the centre of the row allows for a row slightly cut at the edge.
    EXPECT_TRUE(DropListBox->viewport()->rect().contains(DropListBox->ItemRect(4).center()))
        << "scrolled into view";
}

// The shared list keeps whatever scrolling the last combo left in it; the next combo must not
// open there.
struct OpenAtRow {
    const char *name;
    friend void PrintTo(const OpenAtRow &row, std::ostream *os) { *os << row.name; }
    int itemIndex;     // the combo's current item before it drops down, -1 for none
    int expectedTop;   // the row at the list's top edge, -1: any that shows the current item
};

class OpenAtTest : public ComboControlTest, public ::testing::WithParamInterface<OpenAtRow> {};

// Lets one combo scroll the shared list and close it, then opens the list for another combo and
// looks at which row is on top.
TEST_P(OpenAtTest, TheListOpensAtTheFirstRowOrTheCurrentItem)
{
    const OpenAtRow &row = GetParam();
    // The numbers are padded to three digits, so sorting by text gives numeric order: "item 070"
    // is both item 70 and row 70. The checks below use the item number as a row and depend on
    // this.
    QStringList many;
    for (int n = 0; n < 100; ++n)
        many << QString("item %1").arg(n, 3, 10, QChar('0'));
    other->Items() = many;
    other->setFreeText(true);
    other->DropDown();
    // Three notches of 120 towards the user, which scroll down. The event goes to the combo, which
    // passes the scrolling on to its list.
    QWheelEvent wheel(QPointF(5, 5), other->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -360),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(other, &wheel);
    // Without a scrolled list left behind, the rest of the test would pass for the wrong reason.
    ASSERT_GT(DropListBox->verticalScrollBar()->value(), 0);
    other->CloseUp(false);

    combo->Items() = many;
    // With -1 this leaves the combo without a current item.
    combo->SelectIndex(row.itemIndex);
    combo->DropDown();
    const QRect viewport = DropListBox->viewport()->rect();
    if (row.expectedTop >= 0) {
        // Looks up the row just inside the top left corner of the viewport, which is the topmost
        // one showing.
        EXPECT_EQ(DropListBox->indexAt(QPoint(1, 1)).row(), row.expectedTop);
    }
    if (row.itemIndex >= 0) {
        EXPECT_TRUE(viewport.contains(DropListBox->ItemRect(row.itemIndex).center()))
            << "the current item shows";
    }
}

// Item 70 of 100 may land anywhere in the view, so its row sets -1 for the top and is judged by
// visibility alone.
INSTANTIATE_TEST_SUITE_P(
    Rows, OpenAtTest,
    ::testing::Values(OpenAtRow{"no_current_item_opens_at_the_top", -1, 0},
                      OpenAtRow{"first_item_current", 0, 0},
                      OpenAtRow{"item_far_down_current", 70, -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComboControlTest, AClickOnAnItemAcceptsIt)
{
    combo->DropDown();
    // ItemRect is in the viewport's coordinates, and an item view takes its mouse events on the
    // viewport, so the click below goes there and not to the list itself.
    const QPoint onBanana = DropListBox->ItemRect(2).center();
    QTest::mouseClick(DropListBox->viewport(), Qt::LeftButton, {}, onBanana);
    expectDown(*combo, false);
    EXPECT_EQ(combo->text(), "Banana");
    EXPECT_EQ(combo->ItemIndex(), 3);
}

// The shared list belongs to the combo that is down: a CloseUp called on another one, by code,
// neither closes it nor takes its choice.
TEST_F(ComboControlTest, CloseUpOfAnotherComboLeavesTheOneDownAlone)
{
    // Four rounds, both choice modes with both values of accept, all on the same two combos.
    for (const bool multiChoice : {false, true}) {
        for (const bool accept : {false, true}) {
            SCOPED_TRACE(testing::Message() << (multiChoice ? "multiple" : "single")
                                            << (accept ? ", accept" : ", cancel"));
            for (TComboBoxNew *c : {static_cast<TComboBoxNew *>(combo), static_cast<TComboBoxNew *>(other)}) {
                // Both combos are set back at the start of each round: mode, items and marks may
                // be left over from the one before. The mode goes first because listOf and
                // dropDown work on the list it selects.
                c->setMultiChoice(multiChoice);
                c->Items() = kFruit;
                c->CheckedItems().clear();
            }
            combo->SelectIndex(3);
            int closeUps = 0;
            combo->setOnCloseUp([&](QObject *) { ++closeUps; });
            dropDown(*other);
            // Makes Apple current in the other combo's list. Had the first combo taken that
            // choice, it would hold item 1 in place of Banana, item 3.
            listOf(*other)->setItemIndex(0);

            combo->CloseUp(accept);

            expectDown(*other, true);
            EXPECT_EQ(listOf(*other)->ItemIndex(), 0);
            EXPECT_EQ(combo->ItemIndex(), 3);
            EXPECT_EQ(combo->text(), "Banana");
            EXPECT_TRUE(combo->CheckedItems().isEmpty());
            EXPECT_EQ(closeUps, 0);

            // Closes the list so that the next round can change modes with nothing down.
            other->CloseUp(false);
            // The handler refers to closeUps, which ends with this round, so it is removed before
            // the variable goes.
            combo->setOnCloseUp(nullptr);
        }
    }
}

TEST_F(ComboControlTest, TheWheelScrollsTheList)
{
    QStringList many;
    for (int n = 0; n < 100; ++n)
        many << QString("item %1").arg(n, 3, 10, QChar('0'));
    combo->Items() = many;
    combo->DropDown();
    // The list must start at the top, or a positive value later would say nothing about the wheel.
    ASSERT_EQ(DropListBox->verticalScrollBar()->value(), 0);
    // One notch down, sent to the combo and not to the list. It has to scroll the list and leave
    // it open.
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_GT(DropListBox->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(combo->DroppedDown());
}

// ---- closing by the rule for a click elsewhere ---------------------------------------------------

struct ElsewhereRow {
    const char *name;
    friend void PrintTo(const ElsewhereRow &row, std::ostream *os) { *os << row.name; }
    // Takes the base fixture because ElsewhereTest can't be declared until this row type is
    // complete. The rows cast back to ElsewhereTest, which is valid because that is the only
    // fixture that calls act.
    std::function<void(ComboControlTest &)> act;
    // The combo sits in a group box inside the window, so its parent is not its window.
    bool nested = false;
};

// Opens up, through public accessors, what the row lambdas need, since the fixture's own members
// are protected.
class ElsewhereTest : public ComboControlTest,
                      public ::testing::WithParamInterface<std::tuple<ElsewhereRow, bool>> {
public:
    QLineEdit *elsewhereEdit() const { return elsewhere; }
    QWidget *topWindow() const { return window.get(); }
    TComboBoxNew *theCombo() const { return combo; }
    // Held by the fixture so that the second window outlives the lambda that creates it and is
    // still there while the test waits for the close.
    std::unique_ptr<QWidget> anotherWindow;
};

// The same event has two results: with multiple choice the current row is accepted, with single
// choice it is dropped. Pear is the value before and Apple the current row, so the outcome shows
// in the text.
TEST_P(ElsewhereTest, MultipleChoiceAcceptsAndSingleChoiceCancels)
{
    const auto &[row, multiChoice] = GetParam();
    // Moving a window sends no move event to the widgets inside it. Nesting the combo tells apart
    // code that watches the window from code that watches just the combo's parent.
    if (row.nested) {
        auto *group = new QGroupBox("Плодове");
        auto *inner = new QVBoxLayout(group);
        // Takes the combo out of the window's layout and makes the group box its parent. Changing
        // the parent hides a widget and loses its focus, hence the show and setFocus calls that
        // follow.
        inner->addWidget(combo);
        window->layout()->addWidget(group);
        group->show();
        combo->show();
        combo->setFocus();
        // Confirms that the nesting took effect; without it the row would repeat the plain case.
        ASSERT_NE(combo->parentWidget(), window.get());
    }
    combo->setMultiChoice(multiChoice);
    combo->SelectIndex(0);   // Pear
    combo->DropDown();
    // Changes only the list's current row; the combo itself still holds Pear.
    listOf(*combo)->setItemIndex(0);   // Apple
    int closeUps = 0;
    combo->setOnCloseUp([&](QObject *) { ++closeUps; });

    row.act(*this);

    // Moves, resizes, minimising and activation are reported through the window system after the
    // call returns, so the close is given up to two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !combo->DroppedDown(); }, 2000));
    EXPECT_FALSE(formOf(*combo)->isVisible());
    EXPECT_EQ(closeUps, 1);
    EXPECT_EQ(combo->text(), multiChoice ? "Apple" : "Pear");
    EXPECT_EQ(combo->ItemIndex(), multiChoice ? 1 : 0);
    // Accepting with multiple choice also marks the current row, so Apple, item 1, ends up in a
    // set that started empty.
    EXPECT_EQ(combo->CheckedItems(), multiChoice ? QList<ItemObject>{1} : QList<ItemObject>{});
}

// Combine runs each of the twelve rows once for single and once for multiple choice, 24 tests in
// all.
INSTANTIATE_TEST_SUITE_P(
    Rows, ElsewhereTest,
    ::testing::Combine(
        ::testing::Values(
            ElsewhereRow{"click_on_another_widget",
                         [](ComboControlTest &t) {
                             QTest::mouseClick(static_cast<ElsewhereTest &>(t).elsewhereEdit(),
                                               Qt::LeftButton);
                         }},
            ElsewhereRow{"click_in_the_combos_edit",
                         [](ComboControlTest &t) {
                             // Near the left edge and so in the edit, away from the button, which
                             // would toggle the list by a rule of its own.
                             QTest::mouseClick(static_cast<ElsewhereTest &>(t).theCombo(),
                                               Qt::LeftButton, {}, QPoint(5, 5));
                         }},
            ElsewhereRow{"combo_hidden",
                         [](ComboControlTest &t) { static_cast<ElsewhereTest &>(t).theCombo()->hide(); }},
            ElsewhereRow{"window_hidden",
                         [](ComboControlTest &t) { static_cast<ElsewhereTest &>(t).topWindow()->hide(); }},
            ElsewhereRow{"window_hidden_nested",
                         [](ComboControlTest &t) { static_cast<ElsewhereTest &>(t).topWindow()->hide(); },
                         true},
            ElsewhereRow{"window_moves",
                         [](ComboControlTest &t) {
                             QWidget *w = static_cast<ElsewhereTest &>(t).topWindow();
                             // Relative to the present position, so that it is a real move: moving
                             // a window to where it already is sends no event.
                             w->move(w->pos() + QPoint(15, 10));
                         }},
            ElsewhereRow{"window_resized",
                         [](ComboControlTest &t) {
                             QWidget *w = static_cast<ElsewhereTest &>(t).topWindow();
                             // Grows from the present size for the same reason: an unchanged size
                             // causes no resize event.
                             w->resize(w->size() + QSize(20, 20));
                         }},
            ElsewhereRow{"window_minimised",
                         [](ComboControlTest &t) {
                             static_cast<ElsewhereTest &>(t).topWindow()->showMinimized();
                         }},
            ElsewhereRow{"window_moves_nested",
                         [](ComboControlTest &t) {
                             QWidget *w = static_cast<ElsewhereTest &>(t).topWindow();
                             w->move(w->pos() + QPoint(15, 10));
                         },
                         true},
            ElsewhereRow{"window_resized_nested",
                         [](ComboControlTest &t) {
                             QWidget *w = static_cast<ElsewhereTest &>(t).topWindow();
                             w->resize(w->size() + QSize(20, 20));
                         },
                         true},
            ElsewhereRow{"window_minimised_nested",
                         [](ComboControlTest &t) {
                             static_cast<ElsewhereTest &>(t).topWindow()->showMinimized();
                         },
                         true},
            ElsewhereRow{"another_window_activated",
                         [](ComboControlTest &t) {
                             auto &another = static_cast<ElsewhereTest &>(t).anotherWindow;
                             another = std::make_unique<QWidget>();
                             another->show();
                             // Showing a window may not activate it, so it is asked for
                             // explicitly; the test waits for the effect afterwards.
                             another->activateWindow();
                         }}),
        ::testing::Bool()),
    [](const auto &info) {
        // Adds the mode to the row's name, for example "combo_hidden_multiple", to keep the names
        // of the two runs apart.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_multiple" : "_single");
    });

TEST_F(ComboControlTest, DestroyingTheComboWhileDownClosesTheListQuietly)
{
    for (bool multiChoice : {false, true}) {
        SCOPED_TRACE(multiChoice ? "multiple" : "single");
        // Has the window as parent but is in no layout. Deleting it by hand is fine, as a QObject
        // takes itself off its parent's list of children.
        auto *doomed = new TComboBoxNew(window.get());
        doomed->Items() = kFruit;
        doomed->setMultiChoice(multiChoice);
        doomed->show();
        doomed->DropDown();
        // Fetched while the combo still exists, since formOf asks it for its mode. The form is
        // shared and must outlive the combo, only hidden.
        const QPointer<THookedForm> form = formOf(*doomed);
        ASSERT_TRUE(form->isVisible());
        // Handlers whose captures are gone by now: the combo's last close must not call them.
        int calls = 0;
        doomed->setOnCloseUp([&](QObject *) { ++calls; });
        doomed->setOnSelect([&](QObject *) { ++calls; });

        delete doomed;

        EXPECT_FALSE(form->isVisible());
        // A list closed by the destructor must tell nobody, neither as a close nor as a selection.
        EXPECT_EQ(calls, 0);
        // The shared state must not keep a pointer to the deleted combo.
        EXPECT_EQ(ActiveCombo(), nullptr);
        // The lists work on for the next combo.
        combo->setMultiChoice(multiChoice);
        combo->DropDown();
        expectDown(*combo, true);
        combo->CloseUp(false);
    }
}

// ---- the check list -------------------------------------------------------------------------------

// A check mark set as the user sets it, through the view's model.
void userCheck(TListBox &list, int row, bool on)
{
    // Writes the check state role, as a click on the check box does. The row counts the rows now
    // showing, so under a filter row 0 is the first match and not the first item.
    list.model()->setData(list.model()->index(row, 0), on ? Qt::Checked : Qt::Unchecked,
                          Qt::CheckStateRole);
}

TEST_F(ComboControlTest, MarksSurviveFilteringAndTheNextDropDown)
{
    combo->setMultiChoice(true);
    combo->DropDown();
    userCheck(*DropCheckListBox, 0, true);   // Apple
    // Hides Apple, which is marked, so its mark now has to be kept outside the visible rows.
    QTest::keyClick(combo, Qt::Key_B);       // only Banana shows
    ASSERT_EQ(shownTexts(*DropCheckListBox), QStringList{"Banana"});
    userCheck(*DropCheckListBox, 0, true);
    QTest::keyClick(combo, Qt::Key_Backspace);
    ASSERT_EQ(shownTexts(*DropCheckListBox).size(), kFruit.size());
    // Leaves no current row, because Enter would mark that row as well and blur which marks came
    // from the user.
    DropCheckListBox->setItemIndex(-1);
    QTest::keyClick(combo, Qt::Key_Return);
    // Item numbers: Apple is 1 and Banana is 3.
    EXPECT_EQ(combo->CheckedItems(), (QList<ItemObject>{1, 3}));

    combo->DropDown();
    QList<bool> marks;
    for (int i = 0; i < DropCheckListBox->Items().Count(); ++i)
        marks << DropCheckListBox->Checked(i);
    // In row order, Apple, Apricot, Banana, Orange, Pear: the marks of items 1 and 3 appear on
    // rows 0 and 2.
    EXPECT_EQ(marks, (QList<bool>{true, false, true, false, false}));
    QTest::keyClick(combo, Qt::Key_O);       // Apple and Banana hidden
    // Closing while both marked rows are filtered out must not lose their marks.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(combo->CheckedItems(), (QList<ItemObject>{1, 3}));
}

struct CommandRow {
    const char *name;
    friend void PrintTo(const CommandRow &row, std::ostream *os) { *os << row.name; }
    // Counted from 1, while the popup's actions are counted from 0, so the test subtracts one.
    int command;
    // Compared as a list, so the order matters too.
    QList<ItemObject> checkedAfter;
    QStringList shownAfter;
};

class CommandTest : public ComboControlTest, public ::testing::WithParamInterface<CommandRow> {};

// Runs a popup command while a filter hides some of the items, to show whether hidden items are
// covered as well.
TEST_P(CommandTest, ActsOnTheDroppedDownCombo)
{
    const CommandRow &row = GetParam();
    combo->setMultiChoice(true);
    // Deliberately not in number order, so that the results reveal whether existing marks keep
    // their places.
    combo->CheckedItems() = {3, 0};   // Banana, Pear
    combo->DropDown();
    QTest::keyClick(combo, Qt::Key_A);   // a filter hides Banana, Orange and Pear

    // The popup opens on a right click in the list.
    const QPoint at = DropCheckListBox->ItemRect(0).center();
    // Sent to the viewport with both local and global positions, as a real right click would be.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, DropCheckListBox->viewport()->mapToGlobal(at));
    QApplication::sendEvent(DropCheckListBox->viewport(), &menu);
    ASSERT_TRUE(QTest::qWaitFor([] { return CheckListPopup->isVisible(); }, 2000));
    // Triggers the action directly, so the test doesn't depend on where the popup has placed it.
    CheckListPopup->actions().at(row.command - 1)->trigger();
    CheckListPopup->close();

    // Opening and using the popup must not count as a click elsewhere, which would have closed the
    // list.
    EXPECT_TRUE(combo->DroppedDown());
    // Read while the list is still down: a command reaches the combo's marks at once, without
    // waiting for an accept.
    EXPECT_EQ(combo->CheckedItems(), row.checkedAfter);
    EXPECT_EQ(shownTexts(*DropCheckListBox), row.shownAfter);
    expectMarksShow(combo->CheckedItems());
}

// Marking all keeps 3 and 0 in front and adds 1, 2 and 4 behind them; inverting leaves just those
// three. The first three commands keep the typed filter, so Apple and Apricot still show. The last
// two replace it with the marks: Banana and Pear are marked, the other three are not.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandTest,
    ::testing::Values(CommandRow{"mark_all", 1, {3, 0, 1, 2, 4}, {"Apple", "Apricot"}},
                      CommandRow{"unmark_all", 2, {}, {"Apple", "Apricot"}},
                      CommandRow{"invert", 3, {1, 2, 4}, {"Apple", "Apricot"}},
                      CommandRow{"show_only_marked", 4, {3, 0}, {"Banana", "Pear"}},
                      CommandRow{"show_only_unmarked", 5, {3, 0}, {"Apple", "Apricot", "Orange"}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the hint, doubles, two combos ------------------------------------------------------------------

TEST_F(ComboControlTest, AnItemWiderThanTheListShowsWholeInItsHint)
{
    const QString wide = hoverOverAWideItem(*combo);
    // Stops here on a null window, since the following lines use it.
    ASSERT_NE(DropListBox->HintWindow(), nullptr);
    EXPECT_TRUE(DropListBox->HintWindow()->isVisible());
    EXPECT_EQ(DropListBox->HintWindow()->text(), wide);
    // The hint may reach past the list's edge; one limited to the list's width would cut the text
    // again.
    EXPECT_GT(DropListBox->HintWindow()->width(), ListDropForm->width());
}

// Opens and filters the same combo repeatedly, then counts shown and hidden items together. Each
// item must be in exactly one of the two places, however often the list is refilled.
TEST_F(ComboControlTest, DroppingDownAgainNeverShowsAnItemTwice)
{
    for (TFilterMode mode : {TFilterMode::Prefix, TFilterMode::Contains}) {
        combo->setFilterMode(mode);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            combo->DropDown();
            QTest::keyClick(combo, Qt::Key_A);
            if (mode == TFilterMode::Contains)
                DropListBox->FilterEngine()->TimerTick();
            // A multiset keeps duplicates, so an item both shown and hidden, or shown twice, makes
            // the comparison fail. A plain set would swallow it.
            std::multiset<ItemObject> all;
            for (ItemObject o : shownObjects(*DropListBox))
                all.insert(o);
            for (int j = 0; j < DropListBox->FilterEngine()->HiddenCount(); ++j)
                all.insert(DropListBox->FilterEngine()->HiddenObjects(j));
            EXPECT_EQ(all, (std::multiset<ItemObject>{0, 1, 2, 3, 4}));
            QTest::keyClick(combo, Qt::Key_F4);   // the typed text stays for the next round
        }
        // Opens the list once more just to leave by Escape, so that no typed text reaches the next
        // filter mode or the final check.
        QTest::keyClick(combo, Qt::Key_F4);
        QTest::keyClick(combo, Qt::Key_Escape);   // and goes with Escape
    }
    combo->DropDown();
    EXPECT_EQ(DropListBox->Items().Count(), kFruit.size());
    EXPECT_EQ(DropListBox->FilterEngine()->HiddenCount(), 0);
}

struct TwoCombosRow {
    const char *name;
    friend void PrintTo(const TwoCombosRow &row, std::ostream *os) { *os << row.name; }
    // Together with otherMulti this decides whether the two combos use the same list one after the
    // other or two different ones.
    bool firstMulti;
    bool otherMulti;
    ComboAction dropOther;
};

const ComboAction kByKeyboard = [](TComboBoxNew &c) {
    // Key events from QTest go straight to the given widget without moving the focus, so the focus
    // has to be moved first.
    c.setFocus();   // as a mnemonic of its label would move it
    QTest::keyClick(&c, Qt::Key_Down, Qt::AltModifier);
};
const ComboAction kFromCode = [](TComboBoxNew &c) { c.DropDown(); };

class TwoCombosTest : public ComboControlTest, public ::testing::WithParamInterface<TwoCombosRow> {};

// Fills the first combo with a filter, a hidden mark and a current row, drops the second over it,
// and checks that the first closed by its own rule and the second starts clean. Then it goes back,
// to see that the first gets its typing again.
TEST_P(TwoCombosTest, DroppingTheSecondClosesTheFirstAndCarriesNothingOver)
{
    const TwoCombosRow &row = GetParam();
    other->Items() = {"Yak", "Zebra", "Xenon"};
    other->setMultiChoice(row.otherMulti);
    // Zebra, item 1, which sorts to the last row; its mark must show on the right row in spite of
    // the first combo's marks.
    other->CheckedItems() = {1};
    combo->setMultiChoice(row.firstMulti);
    // Banana, which the filter typed below hides, so accepting has to bring the mark along from
    // outside the visible rows.
    combo->CheckedItems() = {3};
    combo->SelectIndex(3);   // Banana
    combo->DropDown();
    QTest::keyClicks(combo, "ap");   // Apple becomes the current row
    ASSERT_EQ(shownTexts(*listOf(*combo)), (QStringList{"Apple", "Apricot"}));

    row.dropOther(*other);

    EXPECT_FALSE(combo->DroppedDown());   // its form may now serve the other combo
    if (row.firstMulti) {
        // Closed by the rule for a click elsewhere: a multiple choice accepts, its hidden mark
        // included.
        EXPECT_EQ(combo->text(), "Apple");
        EXPECT_EQ(combo->ItemIndex(), 1);
        // Apple, item 1, is added as the current row, and Banana, item 3, stays from before
        // although it was hidden.
        EXPECT_EQ(combo->CheckedItems(), (QList<ItemObject>{1, 3}));
    } else {
        EXPECT_EQ(combo->text(), "Banana") << "a single choice closes without accepting";
        EXPECT_EQ(combo->ItemIndex(), 3);
    }
    expectDown(*other, true);
    TListBox *list = listOf(*other);
    // Sorted like any list: Xenon is item 2, Yak 0 and Zebra 1. Rows of the first combo or an
    // inherited filter would show here.
    EXPECT_EQ(shownTexts(*list), (QStringList{"Xenon", "Yak", "Zebra"}));
    EXPECT_EQ(hintOf(*other)->FilterEngine()->HiddenCount(), 0);
    EXPECT_TRUE(hintOf(*other)->TypedText().isEmpty());
    EXPECT_TRUE(other->text().isEmpty());
    if (row.otherMulti)
        expectMarksShow({1});

    // Back to the first: its own typed text and filter come back with it.
    QTest::mouseClick(combo, Qt::LeftButton, {}, onButton(*combo));
    // Returning to the first combo closes the second in turn, so one list at most is down.
    EXPECT_FALSE(other->DroppedDown());
    expectDown(*combo, true);
    EXPECT_EQ(shownTexts(*listOf(*combo)), (QStringList{"Apple", "Apricot"}));
    // The typed text is back in the edit even where the value accepted earlier was Apple.
    EXPECT_EQ(combo->text(), "ap");
}

// The rows cover both ways of sharing: equal modes hand over one list, different modes switch from
// one list to the other. Button, keyboard and code each reach the second combo by a different
// path.
INSTANTIATE_TEST_SUITE_P(
    Rows, TwoCombosTest,
    ::testing::Values(
        TwoCombosRow{"button_other_single", false, false, [](TComboBoxNew &c) {
                         QTest::mouseClick(&c, Qt::LeftButton, {}, onButtonOf(c));
                     }},
        TwoCombosRow{"button_other_multiple", false, true, [](TComboBoxNew &c) {
                         QTest::mouseClick(&c, Qt::LeftButton, {}, onButtonOf(c));
                     }},
        TwoCombosRow{"multiple_then_button_other_single", true, false, [](TComboBoxNew &c) {
                         QTest::mouseClick(&c, Qt::LeftButton, {}, onButtonOf(c));
                     }},
        TwoCombosRow{"multiple_then_keyboard_other_single", true, false, kByKeyboard},
        TwoCombosRow{"multiple_then_keyboard_other_multiple", true, true, kByKeyboard},
        TwoCombosRow{"multiple_then_code_other_single", true, false, kFromCode},
        TwoCombosRow{"multiple_then_code_other_multiple", true, true, kFromCode}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- where the list goes ------------------------------------------------------------------------

struct PlaceRow {
    const char *name;
    friend void PrintTo(const PlaceRow &row, std::ostream *os) { *os << row.name; }
    // The combo's rectangle in the same coordinates as the screen.
    QRect combo;
    QSize wanted;
    // Need not start at zero: {1000, 50, 400, 900} ends at x 1400 and y 950, which catches code
    // that takes the width for the right edge.
    QRect available;
    QRect expected;
};

// Needs no window or shared list, since the geometry is worked out from the three rectangles and
// sizes alone.
class PlacementTest : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(PlacementTest, BelowOrAboveInsideTheScreen)
{
    const PlaceRow &row = GetParam();
    // Sideways, the list starts at the combo's left edge and is pushed back inside: 700 + 150
    // passes 800, so it moves to 650. A list 900 wide is cut to 800 and starts at 0.
    EXPECT_EQ(dropDownGeometry(row.combo, row.wanted, row.available), row.expected);
}

// At y 380 a combo 20 high leaves 400 to 600, just enough for 200 below; one pixel lower the list
// goes above, to 381 - 200 = 181. If neither side is enough, the larger one wins and the list
// shrinks: a combo at 250 has 330 below and 250 above, so a height of 400 becomes 330.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlacementTest,
    ::testing::Values(
        PlaceRow{"below", {100, 100, 150, 20}, {150, 200}, {0, 0, 800, 600}, {100, 120, 150, 200}},
        PlaceRow{"exactly_fits_below", {100, 380, 150, 20}, {150, 200}, {0, 0, 800, 600}, {100, 400, 150, 200}},
        PlaceRow{"above_when_no_room_below", {100, 381, 150, 20}, {150, 200}, {0, 0, 800, 600}, {100, 181, 150, 200}},
        PlaceRow{"shrinks_below_when_more_room_there", {100, 250, 150, 20}, {150, 400}, {0, 0, 800, 600}, {100, 270, 150, 330}},
        PlaceRow{"shrinks_above", {100, 400, 150, 20}, {150, 500}, {0, 0, 800, 600}, {100, 0, 150, 400}},
        PlaceRow{"kept_left_of_the_right_edge", {700, 100, 150, 20}, {150, 200}, {0, 0, 800, 600}, {650, 120, 150, 200}},
        PlaceRow{"kept_right_of_the_left_edge", {-30, 100, 150, 20}, {150, 200}, {0, 0, 800, 600}, {0, 120, 150, 200}},
        PlaceRow{"wider_than_the_screen_kept_inside", {100, 100, 150, 20}, {900, 200}, {0, 0, 800, 600}, {0, 120, 800, 200}},
        PlaceRow{"wider_than_a_screen_with_an_offset", {1100, 100, 150, 20}, {500, 200}, {1000, 50, 400, 900}, {1000, 120, 400, 200}},
        PlaceRow{"screen_with_an_offset", {1100, 900, 150, 20}, {150, 200}, {1000, 50, 400, 900}, {1100, 700, 150, 200}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComboControlTest, TheListIsAsWideAsTheComboAndAsHighAsItsRows)
{
    // The combo in global coordinates, the ones the form's geometry uses as a top-level window.
    const QRect global(combo->mapToGlobal(QPoint(0, 0)), combo->size());
    struct {
        const char *name;
        int dropDownCount;
        int itemCount;
        QRect screen;
        bool above;
        // Rows the height should allow for: the number of items, but no more than dropDownCount,
        // so 5 items with a count of 3 give 3.
        int rows;
    } rows[] = {
        {"room_below", 16, 5, QRect(global.topLeft() - QPoint(100, 100), QSize(3000, 3000)), false, 5},
        {"fewer_rows_than_items", 3, 5, QRect(global.topLeft() - QPoint(100, 100), QSize(3000, 3000)), false, 3},
        {"screen_ends_below_the_combo", 16, 5,
         QRect(global.left() - 100, global.top() - 1000, 3000, 1000 + global.height() + 10), true, 5},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Must be set before DropDown. In the last row the screen ends 10 pixels below the combo,
        // too little for five rows, while 1000 pixels are free above.
        combo->screen = row.screen;
        combo->setDropDownCount(row.dropDownCount);
        combo->Items() = kFruit.mid(0, row.itemCount);
        combo->DropDown();
        // QRect::bottom() is the last row of pixels inside, one less than top plus height.
        // Touching rectangles therefore differ by one: a combo from 100, 20 high, has bottom 119
        // and the list below it starts at 120.
        const QRect form = ListDropForm->geometry();
        EXPECT_EQ(form.width(), combo->width());
        EXPECT_EQ(form.left(), global.left());
        if (row.above)
            EXPECT_EQ(form.bottom(), global.top() - 1);
        else
            EXPECT_EQ(form.top(), global.bottom() + 1);
        // The frame is counted twice, once above and once below the rows.
        EXPECT_EQ(form.height(), row.rows * DropListBox->ItemHeight() + 2 * DropListBox->frameWidth());
        combo->CloseUp(false);
    }
}

// The list is as high as the rows it shows, one at least, DropDownCount at most, while the
// typed text narrows and widens it; the edge next to the combo stays where it is.
struct HeightRow {
    const char *name;
    friend void PrintTo(const HeightRow &row, std::ostream *os) { *os << row.name; }
    int dropDownCount;
    bool above;              // the screen ends just below the combo
    QList<Qt::Key> keys;     // typed one after the other
    QList<int> rows;         // rows the list is high for: after dropping down, after each key
};

class HeightTest : public ComboControlTest, public ::testing::WithParamInterface<HeightRow> {};

// Types one key at a time and measures the form after each, so a height that is right only at the
// end doesn't pass.
TEST_P(HeightTest, TheListFollowsTheRowsShown)
{
    const HeightRow &row = GetParam();
    // One more height than keys, for the state before the first key. It also keeps the index step
    // - 1 within the keys.
    ASSERT_EQ(row.rows.size(), row.keys.size() + 1);
    const QRect global(combo->mapToGlobal(QPoint(0, 0)), combo->size());
    combo->screen = row.above
        ? QRect(global.left() - 100, global.top() - 1000, 3000, 1000 + global.height() + 10)
        : QRect(global.topLeft() - QPoint(100, 100), QSize(3000, 3000));
    combo->setDropDownCount(row.dropDownCount);
    combo->DropDown();
    const int rowHeight = DropListBox->ItemHeight();
    const int frames = 2 * DropListBox->frameWidth();

    for (qsizetype step = 0; step < row.rows.size(); ++step) {
        SCOPED_TRACE(step == 0 ? std::string("dropped down") : "after key " + std::to_string(step));
        // Step 0 measures the list as it dropped down; from then on, step n follows key n - 1.
        if (step > 0)
            QTest::keyClick(combo, row.keys[step - 1]);
        const QRect form = ListDropForm->geometry();
        EXPECT_EQ(form.height(), row.rows[step] * rowHeight + frames);
        // A list above the combo has to move its top when its height changes, or a gap would open
        // between the two.
        if (row.above)
            EXPECT_EQ(form.bottom(), global.top() - 1);
        else
            EXPECT_EQ(form.top(), global.bottom() + 1);
    }
}

// With a count of 3, five items give 3 rows, "a" leaves Apple and Apricot for 2, Backspace returns
// to 3, and "b" leaves Banana for 1. "q" matches nothing, and the list still keeps the height of
// one row.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeightTest,
    ::testing::Values(
        HeightRow{"below_narrows_and_widens", 16, false,
                  {Qt::Key_B, Qt::Key_Backspace, Qt::Key_A, Qt::Key_P}, {5, 1, 5, 2, 2}},
        HeightRow{"above_narrows_and_widens", 16, true,
                  {Qt::Key_A, Qt::Key_P, Qt::Key_R, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace},
                  {5, 2, 2, 1, 2, 2, 5}},
        HeightRow{"nothing_left_keeps_one_row", 16, false, {Qt::Key_Q, Qt::Key_Backspace}, {5, 1, 5}},
        HeightRow{"never_above_drop_down_count", 3, false,
                  {Qt::Key_A, Qt::Key_Backspace, Qt::Key_B}, {3, 2, 3, 1}},
        HeightRow{"above_never_above_drop_down_count", 3, true,
                  {Qt::Key_B, Qt::Key_Backspace}, {3, 1, 3}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComboControlTest, SizeHintFitsTheWidestItemAndTheButton)
{
    const QString wide = "A rather wide item text";
    combo->Items() = {"x", wide};
    const QSize hint = combo->sizeHint();
    // Asks for more than ten pixels beyond the text itself, since a hint of the bare text width
    // would leave no room for the button.
    EXPECT_GT(hint.width(), combo->fontMetrics().horizontalAdvance(wide) + 10);
    combo->Items() = {"x"};
    // The hint must shrink again once the wide item is gone, so a width remembered from earlier
    // items would fail.
    EXPECT_LT(combo->sizeHint().width(), hint.width());
}

} // namespace
} // namespace ComboBoxNewTest
