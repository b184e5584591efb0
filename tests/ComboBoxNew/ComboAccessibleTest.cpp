// What assistive technology sees and hears of the combo, its lists, the hint, the host forms and
// the popup: Qt's accessibility interfaces read directly, and the events recorded through an
// update handler in place of a platform bridge.

#include "DropDownFixture.h"
#include "QtPrinters.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace ComboBoxNewTest {
namespace {

// Sorted, the list shows Apple(1) Apricot(4) Banana(3) Orange(2) Pear(0).
const QStringList kFruit = {"Pear", "Apple", "Orange", "Banana", "Apricot"};
// The label is the combo's buddy, and the rows below expect its text, colon included, as the
// accessible name.
const QString kLabel = QStringLiteral("Плод:");

// What recordEvent wrote, oldest first. It is global because the update handler is a plain
// function pointer and can carry no fixture; whoever wants to compare it clears it just before the
// step under test.
QStringList g_heard;

// One line per event a reader acts on; the rest (text edits, showing, layout) is left out.
void recordEvent(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface)
        return;
    // Read while the event is being delivered, so a line about a mark or about expanding tells the
    // state after the change.
    const QAccessible::State state = iface->state();
    QString who;
    switch (iface->role()) {
    case QAccessible::ComboBox: who = "combo"; break;
    case QAccessible::List: who = "list"; break;
    case QAccessible::ListItem:
        who = "row " + iface->text(QAccessible::Name);
        break;
    case QAccessible::CheckBox:   // a check-list row's check box, the row's voice
        who = "row " + iface->text(QAccessible::Name) + (state.checked ? " (checked)" : " (unchecked)");
        break;
    default:
        // Any other role is written as its number and its name in quotes, so an unexpected speaker
        // still leaves a line; an unnamed menu ends in ''.
        who = QString("%1 '%2'").arg(int(iface->role())).arg(iface->text(QAccessible::Name));
        break;
    }
    switch (event->type()) {
    case QAccessible::Focus:
        g_heard << "focus " + who;
        break;
    case QAccessible::StateChanged: {
        // changedStates() tells which flags flipped, not their new value; that comes from state,
        // read above. The cast holds because events of this type are of that class.
        const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
        if (changed.expanded || changed.collapsed)
            g_heard << (state.expanded ? "expanded " : "collapsed ") + who;
        // The mark itself is already in who for a check box, which gives "check row Apple
        // (checked)".
        if (changed.checked)
            g_heard << "check " + who;
        break;
    }
    case QAccessible::ValueChanged:
        // A scroll bar moving says its value as well; a reader leaves that out.
        if (iface->role() == QAccessible::ComboBox)
            g_heard << "value " + who + " = " + iface->text(QAccessible::Value);
        break;
    case QAccessible::NameChanged:
    case QAccessible::Alert:
    case QAccessible::DialogStart:
    case QAccessible::PopupMenuStart:
        // Kept by number, since a step should normally cause none of these: a stray one then
        // breaks the exact comparison in HeardTest.
        g_heard << QString("event %1 ").arg(int(event->type())) + who;
        break;
    default:
        break;
    }
}

// The current row is said once the work of a key or command is done, from the event loop. Only
// those calls run here: a full event loop would let the offscreen platform activate the host
// form, which a real window system does not.
void sayCurrentRow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void setPlatformAccessibilityActive(bool on)
{
    // A platform plugin may have no accessibility object; nothing is switched then, and the
    // isActive() assertion in SetUp is there to notice.
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(on);
}

// Shows a focused combo with a label in an active window and records its accessibility events.
// SetUp puts in the handler before it makes the widgets, and TearDown undoes the steps in reverse,
// so the tests after it find the handler and the platform as they were.
class ComboAccessibleTest : public DropDownTest {
protected:
    void SetUp() override
    {
        DropDownTest::SetUp();
        // The handler is one for the whole process, so the previous one is kept for TearDown.
        m_previousHandler = QAccessible::installUpdateHandler(&recordEvent);
        // As if a screen reader had asked: events are sent only while the platform says so.
        setPlatformAccessibilityActive(true);
        ASSERT_TRUE(QAccessible::isActive());

        window = std::make_unique<QWidget>();
        // The layout gives the label and the combo to the window as children, so the window owns
        // both.
        auto *layout = new QVBoxLayout(window.get());
        label = new QLabel(kLabel);
        combo = new TComboBoxNew;
        // The buddy link is what names the combo for a reader when it has no accessible name of
        // its own.
        label->setBuddy(combo);
        layout->addWidget(label);
        layout->addWidget(combo);
        combo->Items() = kFruit;
        window->resize(300, 120);
        window->show();
        window->activateWindow();
        // Without an active window the combo would not get the focus, and no focus event would be
        // heard.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        combo->setFocus();
        // Drops what showing the window and focusing the combo caused, so each test starts from
        // silence.
        g_heard.clear();
    }
    void TearDown() override
    {
        // Deletes the label and the combo too, while recordEvent is still in place; the lines this
        // causes are cleared below.
        window.reset();
        setPlatformAccessibilityActive(false);
        QAccessible::installUpdateHandler(m_previousHandler);
        g_heard.clear();
        DropDownTest::TearDown();
    }

    // The list that drops down in the combo's present mode. Ask again after setMultiChoice: the
    // answer changes with it.
    TListBox *list() const
    {
        // The two lists are of different classes, so both sides are cast to the base to give the
        // conditional one type.
        return combo->MultiChoice() ? static_cast<TListBox *>(DropCheckListBox.data())
                                    : static_cast<TListBox *>(DropListBox.data());
    }
    QAccessibleInterface *comboInterface() const { return QAccessible::queryAccessibleInterface(combo); }

    std::unique_ptr<QWidget> window;
    // Owned by the window; both pointers dangle once TearDown has reset it.
    QLabel *label = nullptr;
    TComboBoxNew *combo = nullptr;

private:
    QAccessible::UpdateHandler m_previousHandler = nullptr;
};

// ---- the combo's interface ------------------------------------------------------------------------

struct InterfaceRow {
    // Also the end of the test's name, so it must be unique in its suite and hold only letters,
    // digits and underscores.
    const char *name;
    // GoogleTest prints a failing parameter through this; a std::function has no readable form, so
    // the name stands for the row.
    friend void PrintTo(const InterfaceRow &row, std::ostream *os) { *os << row.name; }
    // Runs on the combo after SetUp, when it is already shown and focused.
    std::function<void(TComboBoxNew &)> setup;
    QString accessibleName;
    QString value;
    bool expanded;
    bool readOnly;
};

// Reads the combo's interface once per row, in the state the row's setup leaves it in.
class ComboInterfaceTest : public ComboAccessibleTest,
                           public ::testing::WithParamInterface<InterfaceRow> {};

TEST_P(ComboInterfaceTest, IsANamedExpandableComboBox)
{
    const InterfaceRow &row = GetParam();
    row.setup(*combo);
    QAccessibleInterface *iface = comboInterface();
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Name), row.accessibleName);
    EXPECT_EQ(iface->text(QAccessible::Value), row.value);
    const QAccessible::State state = iface->state();
    EXPECT_TRUE(state.expandable);
    EXPECT_EQ(bool(state.expanded), row.expanded);
    // Both flags are checked because a reader may look at either, and they must not agree.
    EXPECT_EQ(bool(state.collapsed), !row.expanded);
    EXPECT_EQ(bool(state.readOnly), row.readOnly);
    EXPECT_EQ(bool(state.editable), !row.readOnly);

    // The text the edit shows reads as text too.
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), combo->text());

    // A combo that takes typed text holds one editable text, its own text: what makes a reader
    // call it an editable combo box. The read-only one holds none.
    QList<QAccessibleInterface *> edits;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        ASSERT_NE(child, nullptr);
        // Child and index must lead to each other, and the child back to the combo, or a reader
        // walking the tree loses its place.
        EXPECT_EQ(iface->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), iface);
        if (child->role() == QAccessible::EditableText)
            edits.append(child);
    }
    // An assertion, since edits[0] is read below. Only editable texts are counted, so a clear
    // button among the children does not matter.
    ASSERT_EQ(edits.size(), row.readOnly ? 0 : 1);
    if (!row.readOnly) {
        EXPECT_TRUE(edits[0]->state().editable);
        QAccessibleTextInterface *editText = edits[0]->textInterface();
        ASSERT_NE(editText, nullptr);
        EXPECT_EQ(editText->text(0, editText->characterCount()), combo->text());
        EXPECT_EQ(edits[0]->text(QAccessible::Value), combo->text());
    }

    QAccessibleActionInterface *actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QStringList names = actions->actionNames();
    // A read-only combo offers neither action, because its list cannot be dropped down.
    EXPECT_EQ(names.contains(QAccessibleActionInterface::showMenuAction()), !row.readOnly);
    EXPECT_EQ(names.contains(QAccessibleActionInterface::pressAction()), !row.readOnly);
}

// Each row gives the name, the setup, the expected accessible name and value, and then the
// expanded and readOnly flags. The value is empty until an item is chosen. SelectIndex counts in
// the order of kFruit and not of the sorted list: 3 is Banana, which the list shows at row 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComboInterfaceTest,
    ::testing::Values(
        InterfaceRow{"named_by_its_label", [](TComboBoxNew &) {}, kLabel, "", false, false},
        InterfaceRow{"accessible_name_before_the_label",
                     [](TComboBoxNew &c) { c.setAccessibleName("Избор на плод"); }, "Избор на плод",
                     "", false, false},
        InterfaceRow{"value_is_the_chosen_item", [](TComboBoxNew &c) { c.SelectIndex(3); }, kLabel,
                     "Banana", false, false},
        InterfaceRow{"expanded_while_down", [](TComboBoxNew &c) { c.DropDown(); }, kLabel, "",
                     true, false},
        InterfaceRow{"read_only",
                     [](TComboBoxNew &c) {
                         // Orange by its place in kFruit; the value must still read once the combo
                         // is read-only.
                         c.SelectIndex(2);
                         c.setReadOnly(true);
                     },
                     kLabel, "Orange", false, true},
        // A child widget of the combo's own comes after the edit among the children.
        InterfaceRow{"with_a_clear_button", [](TComboBoxNew &c) { c.setClearButtonEnabled(true); },
                     kLabel, "", false, false},
        InterfaceRow{"read_only_with_a_clear_button",
                     [](TComboBoxNew &c) {
                         // The button adds a child, yet the count of editable texts has to stay at
                         // none.
                         c.setClearButtonEnabled(true);
                         c.setReadOnly(true);
                     },
                     kLabel, "", false, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A selection reads by its two ends, however it was made: forwards or backwards, by the reader
// or in the edit.
TEST_F(ComboAccessibleTest, TheTextsSelectionReadsByItsStartAndEnd)
{
    // Positions 2 to 5 of "Banana" are "nan": the start counts from 0 and the end is one past the
    // last character.
    combo->setText(QStringLiteral("Banana"));
    QAccessibleTextInterface *text = comboInterface()->textInterface();
    ASSERT_NE(text, nullptr);
    // The interface takes a start and an end, 2 and 5, while the edit takes a start and a length:
    // 2 with 3, or 5 with -3, which runs backwards to 2. The four ways must read the same.
    const std::vector<std::pair<const char *, std::function<void()>>> selections = {
        {"the reader sets it", [&] { text->setSelection(0, 2, 5); }},
        {"the reader adds it", [&] { text->addSelection(2, 5); }},
        {"the edit selects forwards", [&] { combo->setSelection(2, 3); }},
        {"the edit selects backwards", [&] { combo->setSelection(5, -3); }},
    };
    for (const auto &[how, select] : selections) {
        SCOPED_TRACE(how);
        // Each way starts from no selection, so that a way that does nothing cannot pass on the
        // one before it.
        combo->deselect();
        select();
        ASSERT_EQ(text->selectionCount(), 1);
        // Not valid positions, so a call that leaves its outputs alone fails the checks.
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        EXPECT_EQ(start, 2);
        EXPECT_EQ(end, 5);
        EXPECT_EQ(text->text(start, end), QStringLiteral("nan"));
        text->removeSelection(0);
        EXPECT_EQ(text->selectionCount(), 0);
        text->selection(0, &start, &end);
        // Only the length is checked: with nothing selected, the two ends have to be equal
        // wherever they are.
        EXPECT_EQ(end - start, 0) << "no selection is empty";
    }
}

TEST_F(ComboAccessibleTest, PressAndShowMenuDropTheListDownAndCloseIt)
{
    // Either action is a toggle: the first call opens the list and its host form, the second
    // closes both.
    for (const QString &action : {QAccessibleActionInterface::showMenuAction(),
                                  QAccessibleActionInterface::pressAction()}) {
        SCOPED_TRACE(action.toStdString());
        comboInterface()->actionInterface()->doAction(action);
        EXPECT_TRUE(combo->DroppedDown());
        EXPECT_TRUE(ListDropForm->isVisible());
        comboInterface()->actionInterface()->doAction(action);
        EXPECT_FALSE(combo->DroppedDown());
        EXPECT_FALSE(ListDropForm->isVisible());
    }
    // Calling the action directly, though it is no longer offered, must not open the list either.
    combo->setReadOnly(true);
    comboInterface()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(combo->DroppedDown());
}

// ---- what a reader hears ----------------------------------------------------------------------------

using Act = std::function<void(TComboBoxNew &)>;

// Keys are sent to the combo also while its list is down. This one does not call sayCurrentRow
// itself; HeardTest does so after the act.
const Act kF4 = [](TComboBoxNew &c) { QTest::keyClick(&c, Qt::Key_F4); };
// Presses the keys one after another, letting the posted calls run after each, so two Downs are
// heard as two rows.
Act keys(QList<Qt::Key> list)
{
    // The list is captured by value because the returned function outlives this call's argument.
    return [list](TComboBoxNew &c) {
        for (Qt::Key key : list) {
            QTest::keyClick(&c, key);
            sayCurrentRow();
        }
    };
}

// A click on the check box of a shown row, as the user ticks it.
void clickCheckBox(TListBox &list, int row)
{
    // A style finds the check box only from an option describing the row: the widget's font and
    // direction, the row's rectangle, and features saying that it has a mark and a text. The
    // middle of the resulting rectangle is where the click goes.
    QStyleOptionViewItem option;
    option.initFrom(&list);
    // Replaces the rectangle of the whole list that initFrom put there.
    option.rect = list.ItemRect(row);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
}

// Triggers a popup command without opening the popup. Commands count from 1, so command 1 is
// action 0; as the rows below use them, 1 marks all, 2 unmarks all, 3 inverts, 4 shows only the
// marked rows and 5 only the unmarked.
void runCommand(int command)
{
    CheckListPopup->actions().at(command - 1)->trigger();
}

// Unlike a plain Space, this ticks also while typed text filters the list.
const Act ctrlSpace = [](TComboBoxNew &c) {
    QTest::keyClick(&c, Qt::Key_Space, Qt::ControlModifier);
    sayCurrentRow();
};

// One act and the exact lines it must cause, in order; an empty heard means the act has to be
// silent.
struct HeardRow {
    const char *name;
    friend void PrintTo(const HeardRow &row, std::ostream *os) { *os << row.name; }
    std::function<void(TComboBoxNew &)> setup;   // before the recording starts
    Act act;
    QStringList heard;
};

class HeardTest : public ComboAccessibleTest, public ::testing::WithParamInterface<HeardRow> {};

TEST_P(HeardTest, EachStepIsHeardOnce)
{
    const HeardRow &row = GetParam();
    row.setup(*combo);
    // Lets the setup's last row be said before the clearing, or it would be counted with the act.
    sayCurrentRow();
    g_heard.clear();
    row.act(*combo);
    // For acts that post the row's announcement but do not run it, such as kF4 and the commands.
    sayCurrentRow();
    // Joined into one string, so a missing, doubled or misplaced line fails, and the message shows
    // both sequences whole.
    EXPECT_EQ(g_heard.join(" / ").toStdString(), row.heard.join(" / ").toStdString());
}

const auto kNothing = [](TComboBoxNew &) {};
const auto kDown = [](TComboBoxNew &c) { c.DropDown(); };
// The start for most check-list rows: the list is down, Apricot is marked, and the unmarked Apple
// is current. That lets a command's effect on the current row be told from its effect on another.
const auto kMultiDown = [](TComboBoxNew &c) {
    c.setMultiChoice(true);
    // With the filter off, a plain Space ticks the current row, as the space rows below expect.
    c.setFilterMode(TFilterMode::None);
    // The item goes by its place in kFruit, 4, while the sorted list shows it at row 1.
    c.CheckedItems() = {4};   // Apricot
    c.DropDown();
    QTest::keyClick(&c, Qt::Key_Down);   // Apple current
};

// The expected lines follow from the sorted order and from kMultiDown. Marking all or inverting
// changes Apple, the current row, so it is heard; unmarking all changes only Apricot, so nothing
// is. Showing only the marked rows leaves Apricot alone and the focus moves to it; showing only
// the unmarked ones keeps Apple. The mouse row clicks at row 3, which is Orange.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeardTest,
    ::testing::Values(
        HeardRow{"drop_down_with_no_current_item", kNothing, kF4,
                 {"expanded combo", "focus list"}},
        HeardRow{"drop_down_names_the_current_item", [](TComboBoxNew &c) { c.SelectIndex(3); }, kF4,
                 {"expanded combo", "focus row Banana"}},
        HeardRow{"down_and_down", kDown, keys({Qt::Key_Down, Qt::Key_Down}),
                 {"focus row Apple", "focus row Apricot"}},
        HeardRow{"end_and_page_up", [](TComboBoxNew &c) {
                     // Starts on Apple. End goes to Pear at row 4, and one page up from there has
                     // to reach Apple again.
                     c.DropDown();
                     QTest::keyClick(&c, Qt::Key_Down);
                 },
                 keys({Qt::Key_End, Qt::Key_PageUp}), {"focus row Pear", "focus row Apple"}},
        HeardRow{"typed_prefix_filters", kDown, keys({Qt::Key_B}), {"focus row Banana"}},
        HeardRow{"backspace_widens_to_the_first_match", [](TComboBoxNew &c) {
                     // "apr" leaves only Apricot. Backspace makes it "ap", which Apple matches
                     // too, and Apple comes first, so the current row changes and is heard.
                     c.DropDown();
                     QTest::keyClicks(&c, "apr");
                 },
                 keys({Qt::Key_Backspace}), {"focus row Apple"}},
        HeardRow{"a_key_that_changes_nothing_says_nothing", [](TComboBoxNew &c) {
                     // "or" and the "o" left by Backspace both match Orange alone, so the current
                     // row stays and must not be said again.
                     c.DropDown();
                     QTest::keyClicks(&c, "or");
                 },
                 keys({Qt::Key_Backspace}), {}},
        HeardRow{"type_ahead_without_filter", [](TComboBoxNew &c) {
                     // Without a filter the typed letter only moves the current row, here to
                     // Orange among the five.
                     c.setFilterMode(TFilterMode::None);
                     c.DropDown();
                 },
                 keys({Qt::Key_O}), {"focus row Orange"}},
        HeardRow{"escape_closes_and_focus_returns", kDown, keys({Qt::Key_Escape}),
                 {"collapsed combo", "focus combo"}},
        HeardRow{"enter_accepts_a_new_value", [](TComboBoxNew &c) {
                     // Makes Apple current, so that Enter changes the value from empty; the new
                     // value is told after the list closes and before the focus returns.
                     c.DropDown();
                     QTest::keyClick(&c, Qt::Key_Down);
                 },
                 keys({Qt::Key_Return}), {"collapsed combo", "value combo = Apple", "focus combo"}},
        HeardRow{"check_list_rows_say_their_mark", [](TComboBoxNew &c) {
                     // Two Downs pass first Apple and then Apricot, so one unmarked and one marked
                     // row are heard.
                     c.setMultiChoice(true);
                     c.setFilterMode(TFilterMode::None);
                     c.CheckedItems() = {4};
                     c.DropDown();
                 },
                 keys({Qt::Key_Down, Qt::Key_Down}),
                 {"focus row Apple (unchecked)", "focus row Apricot (checked)"}},
        HeardRow{"space_ticks", kMultiDown, keys({Qt::Key_Space}), {"check row Apple (checked)"}},
        HeardRow{"space_unticks", [](TComboBoxNew &c) {
                     // One more Down goes from Apple to the marked row, where the same key has to
                     // take the mark away.
                     kMultiDown(c);
                     QTest::keyClick(&c, Qt::Key_Down);   // Apricot, checked
                 },
                 keys({Qt::Key_Space}), {"check row Apricot (unchecked)"}},
        HeardRow{"ctrl_space_ticks", kMultiDown, ctrlSpace, {"check row Apple (checked)"}},
        HeardRow{"ctrl_space_unticks", [](TComboBoxNew &c) {
                     kMultiDown(c);
                     QTest::keyClick(&c, Qt::Key_Down);   // Apricot, checked
                 },
                 ctrlSpace, {"check row Apricot (unchecked)"}},
        HeardRow{"ctrl_space_ticks_while_a_prefix_filters", [](TComboBoxNew &c) {
                     // The filter mode is left as it was: "or" filters the list down to Orange and
                     // makes it current.
                     c.setMultiChoice(true);
                     c.DropDown();
                     QTest::keyClicks(&c, "or");
                 },
                 ctrlSpace, {"check row Orange (checked)"}},
        HeardRow{"ctrl_space_with_no_current_row_says_nothing", [](TComboBoxNew &c) {
                     // No Down is pressed, so no row is current and there is nothing to tick.
                     c.setMultiChoice(true);
                     c.DropDown();
                 },
                 ctrlSpace, {}},
        HeardRow{"mouse_ticks_another_row", kMultiDown,
                 [](TComboBoxNew &) { clickCheckBox(*DropCheckListBox, 3); },
                 {"check row Orange (checked)"}},
        HeardRow{"mark_all_names_the_current_row", kMultiDown, [](TComboBoxNew &) { runCommand(1); },
                 {"check row Apple (checked)"}},
        HeardRow{"unmark_all_leaves_the_current_row_as_it_was", kMultiDown,
                 [](TComboBoxNew &) { runCommand(2); }, {}},
        HeardRow{"invert_names_the_current_row", kMultiDown, [](TComboBoxNew &) { runCommand(3); },
                 {"check row Apple (checked)"}},
        HeardRow{"show_only_marked_moves_to_a_marked_row", kMultiDown,
                 [](TComboBoxNew &) { runCommand(4); }, {"focus row Apricot (checked)"}},
        HeardRow{"show_only_unmarked_keeps_the_current_row", kMultiDown,
                 [](TComboBoxNew &) { runCommand(5); }, {}},
        HeardRow{"escape_on_the_check_list", kMultiDown, keys({Qt::Key_Escape}),
                 {"collapsed combo", "focus combo"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Ctrl+Space ticks without typing: the typed text, and so the filter, stay as they were.
TEST_F(ComboAccessibleTest, CtrlSpaceTicksTheCurrentRowAndTypesNothing)
{
    combo->setMultiChoice(true);
    combo->DropDown();
    QTest::keyClicks(combo, "ap");
    // "ap" leaves two rows, Apple and Apricot, with Apple current at row 0.
    const int shown = DropCheckListBox->Items().Count();
    ASSERT_EQ(DropCheckListBox->ItemIndex(), 0);
    QTest::keyClick(combo, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(DropCheckListBox->Checked(0));
    EXPECT_EQ(DropCheckListBox->TypedText(), QStringLiteral("ap"));
    // A space added to the typed text would have changed the filter and with it this count.
    EXPECT_EQ(DropCheckListBox->Items().Count(), shown);
    QTest::keyClick(combo, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(DropCheckListBox->Checked(0));
    // The third press: on, off and on again, so that Enter has a mark to accept.
    QTest::keyClick(combo, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(combo, Qt::Key_Return);
    // Holds the item, Apple at place 1 of kFruit, and not its row, which is 0.
    EXPECT_EQ(combo->CheckedItems(), QList<ItemObject>{1});   // Apple, kept on accepting
}

// ---- the list as a reader finds it --------------------------------------------------------------

struct ListStateRow {
    // The state of the list after the keys: which of the combo and the list has the focus, and on
    // which row.
    const char *name;
    friend void PrintTo(const ListStateRow &row, std::ostream *os) { *os << row.name; }
    bool multiChoice;
    std::function<void(TComboBoxNew &)> act;
    bool listFocused;
    int focusedRow;   // -1: none; the list itself is the focus child when it is focused
};

class ListStateTest : public ComboAccessibleTest, public ::testing::WithParamInterface<ListStateRow> {};

TEST_P(ListStateTest, TheFocusIsWhereTheKeysGo)
{
    const ListStateRow &row = GetParam();
    // The mode comes first, because it decides which list opens and which one list() returns.
    combo->setMultiChoice(row.multiChoice);
    combo->setFilterMode(TFilterMode::None);
    row.act(*combo);
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::List);
    EXPECT_TRUE(view->state().focusable);
    EXPECT_EQ(bool(view->state().focused), row.listFocused);
    // The combo is not focused at the same time as its list.
    EXPECT_EQ(bool(comboInterface()->state().focused), !row.listFocused);
    // The filter is off, so the five rows are there whatever keys were pressed; the closed list
    // keeps them as well.
    ASSERT_EQ(view->childCount(), int(kFruit.size()));
    for (int i = 0; i < view->childCount(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface *item = view->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(view->indexOfChild(item), i);
        // Compared with the list's own strings, since the rows stand in sorted order and not in
        // that of kFruit.
        EXPECT_EQ(item->text(QAccessible::Name), list()->Items().Strings(i));
        // Every row of the check list can be checked, marked or not.
        EXPECT_EQ(bool(item->state().checkable), row.multiChoice);
        // A check-list row holds its check box, named as the row; the check box, not the row,
        // takes the focus, so that readers speak the mark and each change of it.
        QAccessibleInterface *holder = item;
        // From here holder is whatever should carry the focus: the check box in a check list, the
        // row itself otherwise.
        if (row.multiChoice) {
            ASSERT_EQ(item->childCount(), 1);
            holder = item->child(0);
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(holder->role(), QAccessible::CheckBox);
            EXPECT_EQ(holder->parent(), item);
            EXPECT_EQ(item->indexOfChild(holder), 0);
            EXPECT_EQ(holder->text(QAccessible::Name), list()->Items().Strings(i));
            EXPECT_TRUE(holder->state().checkable);
            EXPECT_FALSE(item->state().focused);
        } else {
            EXPECT_EQ(item->childCount(), 0);
        }
        // Checked on every row, so a second focused one fails; with focusedRow at -1, none may be
        // focused.
        EXPECT_EQ(bool(holder->state().focused), i == row.focusedRow);
    }
    // Has to agree with the flags above: nothing when the list lacks the focus, the list itself
    // when no row is current, otherwise the same holder as in the loop.
    QAccessibleInterface *focus = view->focusChild();
    if (!row.listFocused) {
        EXPECT_EQ(focus, nullptr);
    } else if (row.focusedRow < 0) {
        EXPECT_EQ(focus, view);
    } else {
        QAccessibleInterface *item = view->child(row.focusedRow);
        EXPECT_EQ(focus, row.multiChoice ? item->child(0) : item);
    }
}

// Rows count from 0 and the first Down lands on row 0, so two Downs give row 1. After Escape the
// focus is back on the combo, and no row may keep it although one was current.
INSTANTIATE_TEST_SUITE_P(
    Rows, ListStateTest,
    ::testing::Values(
        ListStateRow{"down_with_no_current_row", false, kF4, true, -1},
        ListStateRow{"down_on_a_row", false, keys({Qt::Key_F4, Qt::Key_Down, Qt::Key_Down}), true, 1},
        ListStateRow{"closed_again", false, keys({Qt::Key_F4, Qt::Key_Down, Qt::Key_Escape}), false, -1},
        ListStateRow{"check_list_down_on_a_row", true, keys({Qt::Key_F4, Qt::Key_Down}), true, 0},
        ListStateRow{"check_list_closed", true, keys({Qt::Key_F4, Qt::Key_Escape}), false, -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComboAccessibleTest, ARowOfTheCheckListTogglesItsMarkAsAnAction)
{
    combo->setMultiChoice(true);
    combo->DropDown();
    // Row 2 of the sorted list is Banana. It is not the current row: the action must work on a row
    // the keys never reached.
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(list())->child(2);
    ASSERT_NE(row, nullptr);
    // The row and its check box alike; each change is heard on the check box.
    for (QAccessibleInterface *toggler : {row, row->child(0)}) {
        ASSERT_NE(toggler, nullptr);
        SCOPED_TRACE(int(toggler->role()));
        ASSERT_NE(toggler->actionInterface(), nullptr);
        // Exactly one action, so that a reader offers toggling and nothing else.
        ASSERT_EQ(toggler->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
        // On and then off, which leaves the row unmarked for the check box's turn.
        for (bool checked : {true, false}) {
            g_heard.clear();
            toggler->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            EXPECT_EQ(DropCheckListBox->Checked(2), checked);
            // The whole record is compared: one line for each change, sent at once and without
            // waiting for the event loop.
            EXPECT_EQ(g_heard, QStringList{checked ? "check row Banana (checked)" : "check row Banana (unchecked)"});
        }
    }
}

// ---- the popup by key -----------------------------------------------------------------------------

TEST_F(ComboAccessibleTest, TheMenuKeyAndShiftF10OpenTheCommandsAsAMenu)
{
    const std::vector<std::pair<const char *, std::pair<Qt::Key, Qt::KeyboardModifiers>>> ways = {
        {"menu key", {Qt::Key_Menu, Qt::NoModifier}},
        {"Shift+F10", {Qt::Key_F10, Qt::ShiftModifier}},
    };
    combo->setMultiChoice(true);
    combo->setFilterMode(TFilterMode::None);
    // Both ways run on the same combo, so each pass ends by closing the list and clearing the
    // marks for the next.
    for (const auto &[how, press] : ways) {
        SCOPED_TRACE(how);
        combo->DropDown();
        QTest::keyClick(combo, Qt::Key_Down);   // Apple
        // The row's own announcement goes out before the clearing, so what follows comes from
        // opening the menu.
        sayCurrentRow();
        g_heard.clear();
        QTest::keyClick(combo, press.first, press.second);
        // The menu may open from the event loop, so its showing is waited for, up to two seconds.
        ASSERT_TRUE(QTest::qWaitFor([] { return CheckListPopup->isVisible(); }, 2000));
        // Opening the menu must not count as leaving the list, which would close it.
        EXPECT_TRUE(combo->DroppedDown());
        EXPECT_TRUE(g_heard.contains(QString("event %1 %2 ''").arg(int(QAccessible::PopupMenuStart))
                                         .arg(int(QAccessible::PopupMenu))))
            << g_heard.join(" / ").toStdString();
        // Opened by key, the menu starts on its first command, heard by its name; Enter runs it.
        EXPECT_EQ(CheckListPopup->activeAction(), CheckListPopup->actions().value(0));
        // Searched for in the joined text, because the menu item is written with its role number
        // before the caption.
        EXPECT_TRUE(g_heard.join(" / ").contains(CheckListCaptions[0])) << g_heard.join(" / ").toStdString();
        // Sent to the menu, which takes the keys while it is open.
        QTest::keyClick(CheckListPopup.data(), Qt::Key_Return);
        EXPECT_FALSE(CheckListPopup->isVisible());
        // Row 4 is Pear, the row farthest from the current one, so its mark shows that the command
        // did not act on Apple alone.
        EXPECT_TRUE(DropCheckListBox->Checked(4));   // Mark all
        // The menu gone, the focus is heard back on the current row, with its new mark.
        g_heard.clear();
        // The return of the focus is a posted call as well, so nothing is heard before this.
        sayCurrentRow();
        EXPECT_TRUE(g_heard.contains("focus row Apple (checked)")) << g_heard.join(" / ").toStdString();
        combo->CloseUp(false);
        combo->CheckedItems().clear();
    }
}

// A key, with its modifiers, that must leave the commands closed in the given mode.
struct NoMenuRow {
    const char *name;
    friend void PrintTo(const NoMenuRow &row, std::ostream *os) { *os << row.name; }
    bool multiChoice;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class NoMenuTest : public ComboAccessibleTest, public ::testing::WithParamInterface<NoMenuRow> {};

TEST_P(NoMenuTest, TheKeyOpensNoCommands)
{
    const NoMenuRow &row = GetParam();
    combo->setMultiChoice(row.multiChoice);
    combo->DropDown();
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, row.key, row.modifiers);
    // Something that should not happen cannot be waited for, so the event loop runs for a while to
    // give a menu the chance to open.
    QTest::qWait(50);
    EXPECT_FALSE(CheckListPopup->isVisible());
    // The key must not close the list either.
    EXPECT_TRUE(combo->DroppedDown());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NoMenuTest,
    ::testing::Values(NoMenuRow{"menu_key_on_the_single_list", false, Qt::Key_Menu, Qt::NoModifier},
                      NoMenuRow{"f10_on_the_check_list", true, Qt::Key_F10, Qt::NoModifier},
                      NoMenuRow{"ctrl_shift_f10_on_the_check_list", true, Qt::Key_F10,
                                Qt::ControlModifier | Qt::ShiftModifier}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- focus moving into a combo ---------------------------------------------------------------

struct TabInRow {
    // One kind of combo to tab into; the selection must come in each.
    const char *name;
    friend void PrintTo(const TabInRow &row, std::ostream *os) { *os << row.name; }
    std::function<void(TComboBoxNew &)> setup;
};

class TabInTest : public ComboAccessibleTest, public ::testing::WithParamInterface<TabInRow> {};

// The selection an edit makes on Tab waits for the event loop; it still comes.
TEST_P(TabInTest, TabSelectsTheWholeText)
{
    combo->setText(QStringLiteral("Banana"));
    GetParam().setup(*combo);
    // Added to the layout below, so the window owns it. It gives Tab a place to come from, as the
    // combo has the focus after SetUp.
    auto *before = new QLineEdit;
    window->layout()->addWidget(before);
    QWidget::setTabOrder(before, combo);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(combo->hasFocus());
    // Retries while events run, because the selection is not yet made when the key click returns.
    QTRY_VERIFY(combo->hasSelectedText());
    EXPECT_EQ(combo->selectedText(), QStringLiteral("Banana"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TabInTest,
    ::testing::Values(TabInRow{"editable", [](TComboBoxNew &) {}},
                      TabInRow{"read_only", [](TComboBoxNew &c) { c.setReadOnly(true); }},
                      TabInRow{"check_list", [](TComboBoxNew &c) { c.setMultiChoice(true); }}),
    [](const auto &info) { return std::string(info.param.name); });

// Focus and selection events, in the order sent: a reader takes a selection or caret event that
// comes before a widget's focus event for the focus itself.
QStringList g_focusAndSelection;
// Names the sender by its object name, so a test has to set one on each widget it wants to tell
// apart; events of other types are dropped.
void recordFocusAndSelection(QAccessibleEvent *event)
{
    // An event may be sent for an interface with no object behind it, which gives an empty name.
    const QString who = event->object() ? event->object()->objectName() : QString();
    if (event->type() == QAccessible::Focus)
        g_focusAndSelection << "focus " + who;
    else if (event->type() == QAccessible::TextSelectionChanged)
        g_focusAndSelection << "selection " + who;
}

TEST_F(ComboAccessibleTest, TheFocusIsToldBeforeTheSelectionOnTab)
{
    // The recorder writes this name, and the filter at the end looks for it.
    combo->setObjectName("combo");
    combo->setText(QStringLiteral("Banana"));
    auto *before = new QLineEdit;
    window->layout()->addWidget(before);
    QWidget::setTabOrder(before, combo);
    before->setFocus();
    // Work left over from focusing the line edit is done before the recorder is in place.
    QCoreApplication::processEvents();

    const auto previous = QAccessible::installUpdateHandler(&recordFocusAndSelection);
    // Puts the fixture's handler back also when the check below leaves the test early; TearDown
    // expects to find it.
    const auto restore = qScopeGuard([previous] { QAccessible::installUpdateHandler(previous); });
    g_focusAndSelection.clear();
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(combo->hasSelectedText());
    // The line edit has no object name, so its lines do not end in "combo" and are filtered out.
    // The rest must be one focus and one selection, in that order.
    EXPECT_EQ(g_focusAndSelection.filter(QRegularExpression("combo$")).join(" / ").toStdString(),
              "focus combo / selection combo");
}

// No key is read out with the combo: a combo box names none.
TEST_F(ComboAccessibleTest, TheComboNamesNoKeyBindings)
{
    QAccessibleActionInterface *actions = comboInterface()->actionInterface();
    // The combo is editable here, so its actions include the two that open the list; a key bound
    // to either would be read out.
    for (const QString &action : actions->actionNames())
        EXPECT_TRUE(actions->keyBindingsForAction(action).isEmpty()) << action.toStdString();
}

// ---- the hint, the host forms, the popup -----------------------------------------------------------

TEST_F(ComboAccessibleTest, TheHintReadsAsATooltipWithTheWholeText)
{
    // Gives back the item's whole text, which the hint must carry as its name even where the list
    // cuts it short.
    const QString wide = hoverOverAWideItem(*combo);
    ASSERT_NE(DropListBox->HintWindow(), nullptr);
    QAccessibleInterface *hint = QAccessible::queryAccessibleInterface(DropListBox->HintWindow());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->role(), QAccessible::ToolTip);
    EXPECT_EQ(hint->text(QAccessible::Name), wide);
    // The hint is only read; it must not look like a place the focus can go.
    EXPECT_FALSE(hint->state().focusable);
}

TEST_F(ComboAccessibleTest, TheHostFormsSayNothingOfTheirOwn)
{
    // The single list and the check list have host forms of their own, so both are opened and
    // closed.
    for (bool multiChoice : {false, true}) {
        SCOPED_TRACE(multiChoice ? "multiple" : "single");
        combo->setMultiChoice(multiChoice);
        g_heard.clear();
        QTest::keyClick(combo, Qt::Key_F4);
        QTest::keyClick(combo, Qt::Key_Down);
        sayCurrentRow();
        // The second F4 closes the list, so the lines cover the whole way down and up.
        QTest::keyClick(combo, Qt::Key_F4);
        // Only the combo and its list speak; a form would show up as a window here.
        for (const QString &line : std::as_const(g_heard))
            EXPECT_TRUE(line.contains(" combo") || line.endsWith(" list") || line.contains(" row "))
                << line.toStdString();
        QWidget *form = multiChoice ? static_cast<QWidget *>(CheckListDropForm.data())
                                    : static_cast<QWidget *>(ListDropForm.data());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(form);
        ASSERT_NE(iface, nullptr);
        // A name or description here would be read out before the list's own.
        EXPECT_TRUE(iface->text(QAccessible::Name).isEmpty());
        EXPECT_TRUE(iface->text(QAccessible::Description).isEmpty());
        EXPECT_FALSE(iface->state().focusable);
    }
}

TEST_F(ComboAccessibleTest, ThePopupIsAMenuOfFiveNamedCommands)
{
    combo->setMultiChoice(true);
    combo->DropDown();
    // The middle of the first row, in the viewport's coordinates; the event wants the same point
    // on the screen too.
    const QPoint at = DropCheckListBox->ItemRect(0).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, DropCheckListBox->viewport()->mapToGlobal(at));
    // Sent straight to the viewport, as a right click would arrive there, without going through
    // the window system.
    QApplication::sendEvent(DropCheckListBox->viewport(), &menu);
    ASSERT_TRUE(QTest::qWaitFor([] { return CheckListPopup->isVisible(); }, 2000));
    QAccessibleInterface *popup = QAccessible::queryAccessibleInterface(CheckListPopup.data());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->role(), QAccessible::PopupMenu);
    // Asserted before the loop, since the captions are indexed by the child's number.
    ASSERT_EQ(popup->childCount(), int(CheckListCaptions.size()));
    for (int i = 0; i < popup->childCount(); ++i) {
        QAccessibleInterface *item = popup->child(i);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->text(QAccessible::Name), CheckListCaptions[size_t(i)]);
    }
    // The popup is not a child of this test's window, so it is closed here rather than left open
    // for the next test.
    CheckListPopup->close();
}

} // namespace
} // namespace ComboBoxNewTest
