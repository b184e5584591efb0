/*
 * Exercises the two host forms and lists that all combos share: their start-up and shut-down, the
 * check list's popup commands, keys, clicks, lost activation, the frame and the scroll bar. Most
 * tests fill a combo with the same four fruits, drop it down through the fixture, act on the
 * shared list and then read the result back from the combo. Handlers work on whichever combo is
 * active, so tests change that one piece of shared state to see a command refused or ignored. The
 * first two tests start and stop the unit themselves and therefore use no fixture.
 */
#include "DropDownFixture.h"

#include "ComboBoxNew/ListAccessible.h"
#include "ComboBoxNew/TGlobalWindow.h"

#include <QAccessible>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <ostream>

namespace ComboBoxNewTest {
namespace {

// Item objects follow this order, not the sorted one: Pear 0, Apple 1, Orange 2, Banana 3. The
// whole list as shown is therefore {1, 3, 2, 0}, and row 0 of the list is object 1.
const QStringList kFruit = {"Pear", "Apple", "Orange", "Banana"};   // list: Apple Banana Orange Pear

TEST(ComboBoxNewUnit, StartUpBuildsTwoHiddenHostFormsAndShutDownFreesThem)
{
    initializeUnit();
    ASSERT_FALSE(ListDropForm.isNull());
    ASSERT_FALSE(CheckListDropForm.isNull());
    EXPECT_NE(ListDropForm.data(), CheckListDropForm.data());
    for (THookedForm *form : {ListDropForm.data(), CheckListDropForm.data()}) {
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->size(), QSize(122, 100));
        EXPECT_TRUE(form->windowFlags().testFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(form->testAttribute(Qt::WA_ShowWithoutActivating));
        // With no parent, no object tree deletes the forms, so shut-down has to.
        EXPECT_EQ(form->parent(), nullptr);
    }
    // The lists are children of their forms and are deleted along with them.
    EXPECT_EQ(DropListBox->parent(), ListDropForm.data());
    EXPECT_EQ(DropCheckListBox->parent(), CheckListDropForm.data());
    EXPECT_TRUE(DropListBox->Sorted());
    EXPECT_TRUE(DropCheckListBox->Sorted());
    EXPECT_TRUE(DropListBox->OnKeyPress() && DropListBox->OnMouseUp());
    EXPECT_TRUE(DropCheckListBox->OnKeyPress() && DropCheckListBox->OnMouseUp());
    ASSERT_FALSE(CheckListPopup.isNull());
    EXPECT_EQ(CheckListPopup->parent(), CheckListDropForm.data());

    // In order: mark all, unmark all, invert the marks, show only marked, show only unmarked. The
    // order matters, because an action's data is its position plus one and runCommand finds an
    // action by that number.
    const QStringList captions = {"Маркирай всички", "Отмаркирай всички", "Обърни маркери",
                                  "Покажи само маркирани", "Покажи само немаркирани"};
    const QList<QAction *> items = CheckListPopup->actions();
    ASSERT_EQ(items.size(), captions.size());
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->text(), captions[i]);
        EXPECT_EQ(items[i]->data().toInt(), i + 1);
        EXPECT_FALSE(items[i]->isChecked());
        EXPECT_TRUE(items[i]->isEnabled());
        EXPECT_TRUE(items[i]->shortcut().isEmpty());
    }

    // Separate guards on the same widgets: they turn null only when the widgets are destroyed,
    // whereas the unit's own pointers could also have been merely reset.
    const QPointer<QWidget> lists[] = {DropListBox.data(), DropCheckListBox.data()};
    finalizeUnit();
    EXPECT_TRUE(ListDropForm.isNull());
    EXPECT_TRUE(CheckListDropForm.isNull());
    EXPECT_TRUE(DropListBox.isNull());
    EXPECT_TRUE(DropCheckListBox.isNull());
    EXPECT_TRUE(CheckListPopup.isNull());
    EXPECT_TRUE(lists[0].isNull() && lists[1].isNull());
    finalizeUnit();   // a second shut-down finds nothing to free
}

// A second start (the form designer's plugin starts the unit as well as the program) builds
// nothing more, and the shared forms stay until the last start has had its shut-down; the
// accessibility factory lives exactly as long.
TEST(ComboBoxNewUnit, StartsAndShutDownsPairUpAroundOneSetOfForms)
{
    // Tells whether the unit's accessibility factory is installed by asking Qt for the interface
    // of a list box. The list is new on every call because Qt caches an interface per object, and
    // a reused list would keep giving its first answer.
    const auto isOurs = [] {
        TListBox list;
        return dynamic_cast<ListAccessible *>(QAccessible::queryAccessibleInterface(&list)) != nullptr;
    };
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    EXPECT_FALSE(isOurs());   // nor left by an earlier test's start and shut-down

    initializeUnit();
    // Local guards on this very form and list, so that later checks can tell "still the same
    // object" from "freed and built again".
    const QPointer<THookedForm> form = ListDropForm.data();
    const QPointer<THintCheckListBox> checkList = DropCheckListBox.data();
    const qsizetype windowsStarted = QApplication::topLevelWidgets().size();
    ASSERT_GT(windowsStarted, windowsBefore);
    initializeUnit();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsStarted);
    EXPECT_EQ(ListDropForm.data(), form.data());
    EXPECT_EQ(DropCheckListBox.data(), checkList.data());
    CreateDropDownForms();   // nor does building them while they exist
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsStarted);
    EXPECT_EQ(ListDropForm.data(), form.data());
    EXPECT_TRUE(isOurs());

    finalizeUnit();   // the other start still holds them
    EXPECT_FALSE(form.isNull());
    EXPECT_FALSE(checkList.isNull());
    EXPECT_TRUE(isOurs());

    finalizeUnit();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(checkList.isNull());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    EXPECT_FALSE(isOurs());

    finalizeUnit();   // one too many: nothing to free, and the next start counts from one again
    initializeUnit();
    EXPECT_FALSE(ListDropForm.isNull());
    FreeDropDownForms();   // freed by hand while started: the next start builds them again
    initializeUnit();
    EXPECT_FALSE(ListDropForm.isNull());
    EXPECT_FALSE(DropCheckListBox.isNull());
    // Freeing by hand did not lower the count of starts. Two starts are open here, so the first
    // shut-down leaves the rebuilt forms standing and the second frees them.
    finalizeUnit();
    EXPECT_FALSE(ListDropForm.isNull());
    finalizeUnit();
    EXPECT_TRUE(ListDropForm.isNull());
    EXPECT_FALSE(isOurs());
}

// ---- the popup commands ----------------------------------------------------------------------

struct CommandRow {
    // Becomes the last part of the GoogleTest name, so it must be unique within the table and hold
    // nothing but letters, digits and underscores.
    const char *name;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
    // raw bytes.
    friend void PrintTo(const CommandRow &row, std::ostream *os) { *os << row.name; }
    // Forced on the combo after a real drop-down, so a false value gives a filled list whose combo
    // says it is not down.
    bool droppedDown;
    QList<ItemObject> checkedBefore;
    QList<int> commands;
    // Compared in order. Marking all from {2} gives {2, 0, 1, 3}: the marks already there keep
    // their place and the missing ones follow by item number, not in list order, which would give
    // {2, 1, 3, 0}.
    QList<ItemObject> checkedAfter;
    QList<ItemObject> shownAfter;   // list order
};

class PopupCommandTest : public DropDownTest, public ::testing::WithParamInterface<CommandRow> {};

// Commands 1 to 5 go through the menu's real actions, which also tests their connection to the
// handler. Any other number has no action, so a temporary one carries it straight to the handler.
void runCommand(int command)
{
    if (command >= 1 && command <= 5) {
        CheckListPopup->actions().at(command - 1)->trigger();
        return;
    }
    QAction foreign;
    foreign.setData(command);
    TGlobalWindow::PopupItemClick(&foreign);
}

// Runs a row's commands on a list where a filter hides three of the four items and one box
// disagrees with CheckedItems. It shows that commands reach hidden items and that the boxes are
// afterwards set again from CheckedItems.
TEST_P(PopupCommandTest, ChangesCheckedItemsAndResetsEveryMark)
{
    const CommandRow &row = GetParam();
    TComboBoxNew combo;
    combo.Items() = kFruit;
    combo.setMultiChoice(true);
    combo.CheckedItems() = row.checkedBefore;
    dropDown(combo);
    // Given: a first-letter filter shows only Apple, and the user flipped Apple's box.
    DropCheckListBox->FilterEngine()->setMode(1);
    DropCheckListBox->ApplyFilter("A");
    ASSERT_EQ(shownObjects(*DropCheckListBox), (QList<ItemObject>{1}));
    // Changes the box alone, leaving CheckedItems as it was. With {2} checked, Apple's box is now
    // ticked although object 1 is not in the list; after command 9 CheckedItems is still {2} and
    // the box must be clear again.
    DropCheckListBox->setChecked(0, !DropCheckListBox->Checked(0));
    TComboBoxNewPrivate::get(&combo)->setDroppedDown(row.droppedDown);

    for (int command : row.commands)
        runCommand(command);

    EXPECT_EQ(combo.CheckedItems(), row.checkedAfter);
    EXPECT_EQ(shownObjects(*DropCheckListBox), row.shownAfter);
    expectMarksShow(combo.CheckedItems());
}

// With {2, 0} marked, command 4 replaces the filtered view by Orange and Pear, and command 5 by
// Apple and Banana. Where nothing would be left to show, as with command 4 and no marks or command
// 5 and all marked, the view stays at the filter's {1}. Marking and inverting leave the view alone
// as well.
INSTANTIATE_TEST_SUITE_P(
    Rows, PopupCommandTest,
    ::testing::Values(
        CommandRow{"mark_all_reaches_hidden_items", true, {2}, {1}, {2, 0, 1, 3}, {1}},
        CommandRow{"mark_all_twice", true, {2}, {1, 1}, {2, 0, 1, 3}, {1}},
        CommandRow{"unmark_all", true, {2, 0}, {2}, {}, {1}},
        CommandRow{"invert", true, {2, 0}, {3}, {1, 3}, {1}},
        CommandRow{"invert_twice", true, {2, 0}, {3, 3}, {0, 2}, {1}},
        CommandRow{"show_only_marked", true, {2, 0}, {4}, {2, 0}, {2, 0}},
        CommandRow{"show_only_unmarked", true, {2, 0}, {5}, {2, 0}, {1, 3}},
        CommandRow{"show_only_unmarked_none_marked", true, {}, {5}, {}, {1, 3, 2, 0}},
        CommandRow{"show_only_marked_none_marked", true, {}, {4}, {}, {1}},
        CommandRow{"show_only_unmarked_all_marked", true, {3, 2, 1, 0}, {5}, {3, 2, 1, 0}, {1}},
        CommandRow{"show_only_marked_not_dropped_down", false, {2}, {4}, {2}, {1}},
        CommandRow{"unknown_command_only_resets_marks", true, {2}, {9}, {2}, {1}},
        CommandRow{"mark_all_then_show_only_unmarked", true, {2}, {1, 5}, {2, 0, 1, 3}, {1}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DropDownTest, PopupCommandOnASingleChoiceComboChangesNothing)
{
    TComboBoxNew multi;
    multi.Items() = kFruit;
    multi.setMultiChoice(true);
    multi.CheckedItems() = {0};
    dropDown(multi);
    DropCheckListBox->setChecked(0, true);   // Apple, not in CheckedItems

    TComboBoxNew single;
    single.Items() = kFruit;
    // Makes the single-choice combo the target while the shared check list still holds the other
    // combo's items and marks, so a command that went ahead would be seen in either.
    setActiveCombo(&single);
    for (int command = 1; command <= 5; ++command)
        runCommand(command);

    EXPECT_TRUE(single.CheckedItems().isEmpty());
    EXPECT_EQ(multi.CheckedItems(), (QList<ItemObject>{0}));
    EXPECT_TRUE(DropCheckListBox->Checked(0));   // not even re-set
    EXPECT_EQ(shownObjects(*DropCheckListBox), (QList<ItemObject>{1, 3, 2, 0}));
}

// ---- with no active combo every handler does nothing ------------------------------------------

struct IdleRow {
    const char *name;
    friend void PrintTo(const IdleRow &row, std::ostream *os) { *os << row.name; }
    // Run inside the test body. The table is built before any test has started the unit, so the
    // lambdas must look up the shared lists when called, not capture them.
    std::function<void()> act;
};

class NoActiveComboTest : public DropDownTest, public ::testing::WithParamInterface<IdleRow> {};

TEST_P(NoActiveComboTest, HandlerDoesNothing)
{
    // No combo fills the lists here, so the items are added directly, with the same objects a
    // combo would give them.
    for (TListBox *list : {static_cast<TListBox *>(DropListBox.data()),
                           static_cast<TListBox *>(DropCheckListBox.data())})
        for (int n = 0; n < kFruit.size(); ++n)
            list->Items().AddObject(kFruit[n], ItemObject(n));
    // One mark out of four, so that marking all, unmarking all and inverting would each change the
    // pattern checked at the end.
    DropCheckListBox->setChecked(2, true);
    ListDropForm->show();
    CheckListDropForm->show();
    ASSERT_EQ(ActiveCombo(), nullptr);

    GetParam().act();

    EXPECT_TRUE(ListDropForm->isVisible());
    EXPECT_TRUE(CheckListDropForm->isVisible());
    QList<bool> marks;
    for (int i = 0; i < DropCheckListBox->Items().Count(); ++i)
        marks.append(DropCheckListBox->Checked(i));
    EXPECT_EQ(marks, (QList<bool>{false, false, true, false}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NoActiveComboTest,
    ::testing::Values(
        IdleRow{"enter", [] { QTest::keyClick(DropListBox, Qt::Key_Return); }},
        IdleRow{"character", [] { QTest::keyClick(DropCheckListBox, Qt::Key_X); }},
        IdleRow{"escape", [] { QTest::keyClick(DropListBox, Qt::Key_Escape); }},
        IdleRow{"mouse_release",
                [] {
                    QTest::mouseClick(DropListBox->viewport(), Qt::LeftButton, {},
                                      DropListBox->ItemRect(1).center());
                }},
        IdleRow{"check_list_mouse_release",
                [] {
                    // Cleared so that a flag left over from an earlier tick cannot be the reason
                    // why the release does nothing.
                    CheckClicked = false;
                    TGlobalWindow::ListMouseUp(DropCheckListBox, Qt::LeftButton, {}, {});
                }},
        IdleRow{"popup_commands",
                [] {
                    for (int command = 1; command <= 5; ++command)
                        runCommand(command);
                }},
        IdleRow{"deactivation",
                [] {
                    // Sent straight to the form, so the row needs no second window and no help
                    // from the window system.
                    QEvent deactivate(QEvent::WindowDeactivate);
                    QCoreApplication::sendEvent(CheckListDropForm, &deactivate);
                }}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- a contains filter that empties the list -------------------------------------------------

struct EmptiedRow {
    const char *name;
    friend void PrintTo(const EmptiedRow &row, std::ostream *os) { *os << row.name; }
    bool multiChoice;
    bool activeCombo;
    bool freeText;
    // Expected calls of OnCloseUp while the filter runs; 0 also means that the combo must still be
    // down afterwards.
    int closeUps;
};

class EmptiedListTest : public DropDownTest, public ::testing::WithParamInterface<EmptiedRow> {};

TEST_P(EmptiedListTest, ClosesWithAcceptingOnlyAFreeTextActiveCombo)
{
    const EmptiedRow &row = GetParam();
    int closeUps = 0;  // outlives the combo, whose destruction closes a list still down
    TComboBoxNew combo;
    combo.Items() = kFruit;
    combo.setMultiChoice(row.multiChoice);
    combo.setFreeText(row.freeText);
    combo.setText("typed");
    dropDown(combo);
    // The combo stays dropped down but is no longer the active one, so the emptied list has nobody
    // to close.
    if (!row.activeCombo)
        setActiveCombo(nullptr);
    combo.setOnCloseUp([&](QObject *) { ++closeUps; });

    auto *engine = row.multiChoice ? DropCheckListBox->FilterEngine() : DropListBox->FilterEngine();
    // No fruit contains this text, so the list empties. The checks follow without a wait: closing
    // has to happen within this call.
    engine->FilterContains("xyz");

    EXPECT_EQ(closeUps, row.closeUps);
    EXPECT_EQ(combo.DroppedDown(), row.closeUps == 0);
    // Rows that stay open are cancelled here, so the text and index checks below hold for both
    // outcomes.
    if (combo.DroppedDown())
        combo.CloseUp(false);
    EXPECT_EQ(combo.text(), "typed");   // accepting no item keeps a free text, so does cancelling
    EXPECT_EQ(combo.ItemIndex(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EmptiedListTest,
    ::testing::Values(EmptiedRow{"free_text_closes", false, true, true, 1},
                      EmptiedRow{"free_text_check_list_closes", true, true, true, 1},
                      EmptiedRow{"not_free_text_stays", false, true, false, 0},
                      EmptiedRow{"no_active_combo", false, false, true, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- keys and mouse releases in the shared lists -----------------------------------------------

TEST_F(DropDownTest, EnterAcceptsAndOtherCharactersReachTheComboEdit)
{
    TComboBoxNew combo;
    combo.Items() = kFruit;
    combo.setFilterMode(TFilterMode::None);   // typing leaves the list as it is
    dropDown(combo);
    DropListBox->setItemIndex(2);   // Orange

    QTest::keyClicks(DropListBox, "xy");
    EXPECT_EQ(combo.text(), "xy");
    EXPECT_TRUE(combo.DroppedDown());
    EXPECT_EQ(DropListBox->TypedText(), "xy");

    // Sets the row anew, so that the accept does not depend on what typing did to the selection.
    DropListBox->setItemIndex(2);
    QTest::keyClick(DropListBox, Qt::Key_Return);
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_FALSE(ListDropForm->isVisible());
    EXPECT_EQ(combo.text(), "Orange");
    EXPECT_EQ(DropListBox->TypedText(), "xy");   // left for the next drop-down
}

TEST_F(DropDownTest, EscapeCancelsWithoutTheKeyHandler)
{
    TComboBoxNew combo;
    combo.Items() = kFruit;
    combo.setText("before");
    combo.setFilterMode(TFilterMode::None);
    dropDown(combo);
    // A row is selected so that an Escape which accepted by mistake would leave "Orange" instead
    // of "before".
    DropListBox->setItemIndex(2);
    QTest::keyClick(DropListBox, Qt::Key_A);
    ASSERT_EQ(combo.text(), "a");   // the edit shows what is typed while the list is down

    QTest::keyClick(DropListBox, Qt::Key_Escape);
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_FALSE(ListDropForm->isVisible());
    EXPECT_EQ(combo.text(), "before");
    EXPECT_EQ(combo.ItemIndex(), -1);
    // Cancelling clears the typed text, while accepting with Enter leaves it in place, as the test
    // above shows.
    EXPECT_TRUE(DropListBox->TypedText().isEmpty());
}

// The click that ticks a check box keeps the list open; after it, as after a mark ticked by a
// key, the next click on a row closes the list with accepting.
struct TickRow {
    const char *name;
    friend void PrintTo(const TickRow &row, std::ostream *os) { *os << row.name; }
    // Takes the combo because Ctrl+Space is sent to the combo itself, whereas the other two ways
    // act on the shared list.
    std::function<void(TComboBoxNew &)> tickApple;   // Apple is the current row
};

class TickThenClickTest : public DropDownTest, public ::testing::WithParamInterface<TickRow> {};

TEST_P(TickThenClickTest, TheNextClickOnARowCloses)
{
    TComboBoxNew combo;
    combo.Items() = kFruit;
    combo.setMultiChoice(true);
    combo.setFilterMode(TFilterMode::None);   // Space marks instead of filtering
    dropDown(combo);
    DropCheckListBox->setItemIndex(0);   // Apple
    // Row 1 of the sorted list, one below the Apple that gets ticked.
    const QPoint onBanana = DropCheckListBox->ItemRect(1).center();

    GetParam().tickApple(combo);
    ASSERT_TRUE(DropCheckListBox->Checked(0));
    ASSERT_TRUE(combo.DroppedDown());

    QTest::mouseClick(DropCheckListBox->viewport(), Qt::LeftButton, {}, onBanana);
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_FALSE(CheckClicked);
    EXPECT_EQ(combo.text(), "Banana");
    EXPECT_EQ(combo.CheckedItems(), (QList<ItemObject>{1, 3}));   // the clicked item is checked too
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TickThenClickTest,
    ::testing::Values(
        TickRow{"click_on_the_check_box",
                [](TComboBoxNew &) {
                    // Asks the style where it draws the check box, as the place differs between
                    // styles. Without the check indicator feature the style would reserve no room
                    // for a box, and the click would miss it.
                    QStyleOptionViewItem option;
                    option.initFrom(DropCheckListBox);
                    option.rect = DropCheckListBox->ItemRect(0);
                    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
                    const QRect box = DropCheckListBox->style()->subElementRect(
                        QStyle::SE_ItemViewItemCheckIndicator, &option, DropCheckListBox);
                    QTest::mouseClick(DropCheckListBox->viewport(), Qt::LeftButton, {}, box.center());
                }},
        TickRow{"ctrl_space", [](TComboBoxNew &c) { QTest::keyClick(&c, Qt::Key_Space, Qt::ControlModifier); }},
        TickRow{"space_in_the_list", [](TComboBoxNew &) { QTest::keyClick(DropCheckListBox, Qt::Key_Space); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DropDownTest, MouseReleaseOverTheSingleChoiceListAccepts)
{
    TComboBoxNew combo;
    combo.Items() = kFruit;
    dropDown(combo);
    CheckClicked = true;   // belongs to the check list only

    QTest::mouseClick(DropListBox->viewport(), Qt::LeftButton, {}, DropListBox->ItemRect(3).center());
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_EQ(combo.text(), "Pear");
    // ItemIndex counts in the combo's own items, not in the sorted list: Pear is row 3 on the
    // screen but item 0.
    EXPECT_EQ(combo.ItemIndex(), 0);
}

// ---- the host window ------------------------------------------------------------------------------

TEST(THookedForm, PaintsAOnePixelFrameRoundTheClientArea)
{
    THookedForm form;
    form.InstallHook();
    // Makes the last column 19 and the last row 11, the coordinates used for the corners below.
    form.resize(20, 12);
    const QImage image = form.grab().toImage();
    const QRgb frame = form.palette().color(QPalette::Shadow).rgb();
    // The frame colour must differ from the background, or the checks for unframed pixels could
    // not tell the two apart.
    ASSERT_NE(form.palette().color(QPalette::Window).rgb(), frame);
    for (QPoint corner : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 11), QPoint(19, 11), QPoint(9, 0),
                          QPoint(0, 6)})
        EXPECT_EQ(image.pixel(corner), frame) << corner.x() << "," << corner.y();
    EXPECT_NE(image.pixel(QPoint(9, 6)), frame);
    // The pixel diagonally inside the corner shows that the frame is no thicker than one pixel.
    EXPECT_NE(image.pixel(QPoint(1, 1)), frame);
}

// Puts the combo into a real, active window, which the activation tests need. The parameter is the
// multiple-choice setting. Tests written with TEST_F on this class have no parameter and must not
// call GetParam.
class ActivationTest : public DropDownTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        DropDownTest::SetUp();
        owner = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(owner.get());
        combo = new TComboBoxNew(owner.get());
        layout->addWidget(combo);
        combo->Items() = kFruit;
        combo->setText("before");
        owner->show();
        owner->activateWindow();
        // The window has to be active first, or it could not lose activation later. If this fails,
        // GoogleTest skips the test body but still runs TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowActive(owner.get()));
    }
    void TearDown() override
    {
        // Deletes the combo too, as a child of the window. This comes before the fixture's own
        // tear-down because a combo destroyed while its list is down still closes that list.
        owner.reset();
        DropDownTest::TearDown();
    }
    std::unique_ptr<QWidget> owner;
    // Owned by the window above; not valid once the window is reset.
    TComboBoxNew *combo = nullptr;
};

TEST_P(ActivationTest, LosingActivationAcceptsMultipleAndCancelsSingleChoice)
{
    const bool multiChoice = GetParam();
    combo->setMultiChoice(multiChoice);
    dropDown(*combo);
    combo->DropList()->setItemIndex(0);   // Apple

    // A second window takes the activation away, as a user switching windows would. The close
    // arrives through events, hence the wait.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !combo->DroppedDown(); }));

    EXPECT_FALSE(combo->DropForm()->isVisible());
    EXPECT_EQ(combo->text(), multiChoice ? "Apple" : "before");
    // Apple's box was never ticked: accepting a multiple choice checks the current item as well,
    // giving {1}.
    EXPECT_EQ(combo->CheckedItems(), multiChoice ? QList<ItemObject>{1} : QList<ItemObject>{});
}

INSTANTIATE_TEST_SUITE_P(Choice, ActivationTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "multiple" : "single"; });

TEST_F(ActivationTest, ItsOwnPopupMenuDoesNotCloseTheDropDown)
{
    combo->setMultiChoice(true);
    dropDown(*combo);
    // popup() returns at once, unlike exec(), so the test can go on while the menu is open.
    CheckListPopup->popup(CheckListDropForm->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(CheckListPopup));
    // Delivers any pending deactivation first; a close that was merely still queued would
    // otherwise go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(combo->DroppedDown());
    CheckListPopup->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(combo->DroppedDown());
}

TEST_F(ActivationTest, AClickInTheHostLeavesTheComboWindowActive)
{
    dropDown(*combo);
    QWindow *host = ListDropForm->windowHandle();
    ASSERT_NE(host, nullptr);
    // Pressed on the native window rather than on a widget, so the event takes the path of a real
    // click, where activation could change.
    QTest::mousePress(host, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == owner.get(); }));
    EXPECT_TRUE(combo->DroppedDown());
    // Released after the checks, because a release over the single-choice list accepts and closes
    // it.
    QTest::mouseRelease(host, Qt::LeftButton, {}, QPoint(5, 5));
}

// ---- the list's scroll bar after a filter step ----------------------------------------------------

// A thousand items, twenty of them starting with "Pe": typed, then End. The scroll bar takes the
// twenty rows' range and the last position, and the window shows it so: what the screen holds of
// the bar is what the bar draws now, not the thumb of the whole list. (In the Fusion style the
// thumb is the light part: at the end of twenty rows, sixteen shown, what is left grey is a short
// stretch of groove at the top, easily taken for a small thumb.)
TEST_F(ActivationTest, TheScrollBarFollowsAFilterStepOnTheScreen)
{
    QStringList names;
    // Multiples of 50 from 0 to 950 get the "Pe" prefix, which makes exactly 20 of them.
    for (int i = 0; i < 1000; ++i)
        names << (i % 50 == 0 ? QStringLiteral("Pe %1").arg(i) : QStringLiteral("Name %1").arg(i));
    combo->Items() = names;
    dropDown(*combo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ListDropForm));
    QScrollBar *bar = DropListBox->verticalScrollBar();
    // Reads the bar's area from the screen, that is, what has really been painted there, while
    // drawn() renders the bar afresh from its present state. Both are converted to one format so
    // that the images can be compared directly.
    const auto onScreen = [&] {
        const QPixmap window = ListDropForm->screen()->grabWindow(ListDropForm->winId());
        const QRect area(bar->mapTo(ListDropForm.data(), QPoint(0, 0)), bar->size());
        return window.copy(area).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto drawn = [&] { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Waits for a settled starting picture. If it were taken before the first paint, the final
    // check for a difference could pass without the filter having changed anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen() == drawn(); }, 2000))
        << "the whole list's scroll bar never reached the screen";
    const QImage wholeList = onScreen();

    // A new combo filters by prefix, so typing narrows the list without any mode being set here.
    QTest::keyClicks(DropListBox, "Pe");
    QTest::keyClick(DropListBox, Qt::Key_End);

    ASSERT_EQ(DropListBox->Items().Count(), 20);
    // The range counts rows: with sixteen shown, the maximum is 20 - 16 = 4, and End must put the
    // value there.
    EXPECT_EQ(bar->maximum(), 20 - bar->pageStep());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(DropListBox->ItemIndex(), 19);
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen() == drawn(); }, 2000))
        << "within 2 s the screen still shows another scroll bar than the one of the filtered rows";
    // Makes sure the picture has really changed; two equal images of the old bar would satisfy the
    // comparison above.
    EXPECT_NE(onScreen(), wholeList);
}

} // namespace
} // namespace ComboBoxNewTest
