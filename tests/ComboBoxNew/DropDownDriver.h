#pragma once

// Random operation sequences on two multiple-choice combos that drop down on the shared check
// list, each done to the combos and to the item-by-item reference alike. The property test draws
// its choices from a seeded generator, the fuzz target from its input; both run this one driver.
// The unit must be started.
//
// Choices gives below(n), a number in [0, n) for n > 0.
//
// Each combo lives in a window of its own, a QDialog with a member its OnCloseUp reads, as a
// program's window would be.
//
// The public members driven, with their weight in the 20 of a step; "the combo" is the one that
// dropped down last, ActiveCombo:
//   TComboBoxNew   DropDown 1 (also while down, which does nothing), new Items and the event
//                  loop run, then DropDown 1; Items changed, also while the list is down, and at
//                  times the combo's posted work run (which closes a list whose items changed) 1;
//                  Items replaced while down, then Enter (which chooses nothing) 1; the other
//                  combo's DropDown while this one is down (closing it by the rule) 1; the
//                  destructor, through the combo's window deleted while its list is down (no
//                  handler may run inside it; a new window and combo then drop down) 1;
//                  CloseUp(true) 1, CloseUp(false) 1, CloseUp(true) on a closed combo 1, and from
//                  its own OnCloseUp (turned away); SelectIndex and SetItemChecked 1 (item
//                  numbers past the items too); ShowOnlyChecked and ShowOnlyUnchecked through the
//                  popup; setFreeText, setFilterMode (Prefix or None), setMultiChoice, CheckedItems
//                  and Items written at the start; DroppedDown, ItemIndex, CheckedItems and text
//                  read by the checks
//   keys           a character typed 2, Backspace 1, Escape 1, Enter 1 (to the combo: while down
//                  they reach the list's typed text, filter and type-ahead)
//   CheckListPopup the five commands (markAll, unmarkAll, invertMarks, showOnlyMarked,
//                  showOnlyUnmarked of CheckListCommands, through the menu's actions) 1
//   DropCheckListBox  ApplyFilter 1, setChecked 1, setItemIndex 1; SetCheckedObjects and
//                  setTypedText through DropDown and the popup; TypedText, GetCheckedObjects,
//                  Hidden and the marks read by the checks
//   TListBoxFilterEngine  FilterContains 1 (its emptied signal closes a free-text combo);
//                  the list driver draws the rest
// Left out:
//   FilterMode Contains: its pause runs on a real timer that any run of the event loop may fire
//     (the list driver draws the countdown through TimerTick).
//   F4, Alt+Down, the drop button and a click elsewhere: other ways to DropDown and to close by
//     the rule, which the second combo's drop-down draws.
//   ReadOnly, DropDownCount, sizeHint, DropForm, DropList, InCloseUp, OnSelect,
//     IsItemChecked, the wheel and the hint window: no effect on the items, the marks or the
//     value (the combo's own tests cover them).
//   THintListBox and the single-choice combo: this driver's combos choose several items; the
//     single-choice combo's own tests cover them.
//   LastHintIndex, HintWindow, the mouse, CheckClicked: the pointer's part, no effect on the
//     items (the hint list's tests cover it).
//   initializeUnit, finalizeUnit, CreateDropDownForms, FreeDropDownForms: run once around the
//     driver. dropDownGeometry: a pure function with its own table of cases.

#include "DropDownFixture.h"
#include "ReferenceCombo.h"
#include "ReferenceList.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace ComboBoxNewTest {

// A program's window round a combo. Its member is freed before QDialog's destructor hides the
// window, and a handler that read it then would read freed memory.
struct ComboWindow : QDialog {
    ComboWindow() { show(); }
    TComboBoxNew *combo = new TComboBoxNew(this);
    QString closes = QString(16, QLatin1Char('c'));
};

template <class Choices>
class DropDownDriver
{
public:
    // trace, when given, hears every operation as code, to turn a failing run into a test.
    explicit DropDownDriver(Choices &choices, std::function<void(const QString &)> trace = {})
        : m_choices(choices), m_trace(std::move(trace))
    {
        for (int c = 0; c < 2; ++c)
            newCombo(c);
        dropDown(0);
        m_reenter = m_choices.below(2) == 1;
    }
    ~DropDownDriver() { setActiveCombo(nullptr); }

private:
    bool m_reenter = false;  // outlives the combos, whose destruction may still close them up
    int m_deleting = -1;     // the combo whose window is being deleted
    bool m_ranWhileDeleting = false;

public:
    ReferenceCombo refs[2];
    ReferenceList ref{true};  // the shared check list
    std::unique_ptr<ComboWindow> windows[2];

    TComboBoxNew &combo(int c) const { return *windows[c]->combo; }

    TListBoxFilterEngine &engine() const { return *DropCheckListBox->FilterEngine(); }

    // One operation, chosen.
    void step()
    {
        TComboBoxNew &combo = this->combo(m_cur);
        ReferenceCombo &r = refs[m_cur];
        switch (m_choices.below(20)) {
        case 0: {
            const QString t = text(2);
            say(QStringLiteral("setMode(1); ApplyFilter(\"%1\")").arg(t));
            engine().setMode(1);
            m_mode = 1;
            DropCheckListBox->ApplyFilter(t);
            ref.filterPrefix(t);
            break;
        }
        case 1: {
            const QString t = text(2);
            say(QStringLiteral("FilterContains(\"%1\")").arg(t));
            engine().FilterContains(t);
            ref.filterContains(t);
            // An emptied list of a free-text combo accepts, also after a cancel: CloseUp does
            // not look at DroppedDown.
            if (r.freeText && !t.isEmpty() && ref.count() == 0)
                closeUp(true);
            break;
        }
        case 2: {
            const int c = 1 + m_choices.below(5);
            say(QStringLiteral("popup command %1").arg(c));
            CheckListPopup->actions().at(c - 1)->trigger();
            r.command(c, ref);
            break;
        }
        case 3:
            if (ref.count() > 0) {
                const int i = m_choices.below(ref.count());
                say(QStringLiteral("setChecked(%1, %2)").arg(i).arg(!DropCheckListBox->Checked(i)));
                DropCheckListBox->setChecked(i, !DropCheckListBox->Checked(i));
                ref.items[size_t(i)].checked = !ref.items[size_t(i)].checked;
            }
            break;
        case 4: {
            const int i = m_choices.below(ref.count() + 2) - 1;
            say(QStringLiteral("setItemIndex(%1)").arg(i));
            DropCheckListBox->setItemIndex(i);
            ref.setItemIndex(i);
            break;
        }
        case 5:
            m_reenter = m_choices.below(2) == 1;
            if (r.droppedDown) {
                say(QStringLiteral("combo%1.CloseUp(true)%2").arg(m_cur).arg(m_reenter ? QStringLiteral(" again inside") : QString()));
                combo.CloseUp(true);
                closeUp(true);
            }
            break;
        case 6:
            if (r.droppedDown) {
                say(QStringLiteral("combo%1.CloseUp(false)").arg(m_cur));
                combo.CloseUp(false);
                closeUp(false);
            }
            break;
        case 7:
            if (r.droppedDown) {
                say(QStringLiteral("combo%1.DropDown() while down").arg(m_cur));
                combo.DropDown();  // nothing changes
            } else {
                dropDown(m_cur);
            }
            break;
        case 8:
            // New items, the event loop run (it hands their sort to a worker) and a drop-down at
            // once, before the worker is likely done.
            if (!r.droppedDown) {
                newItems(m_cur);
                say(QStringLiteral("processEvents"));
                QCoreApplication::processEvents();
                dropDown(m_cur);
            }
            break;
        case 9:
            // CloseUp does not look at DroppedDown: an accept on a closed combo accepts again.
            say(QStringLiteral("combo%1.CloseUp(true)").arg(m_cur));
            combo.CloseUp(true);
            closeUp(true);
            break;
        case 10:
            // The list keeps the items it was filled with: an accept chooses nothing once they
            // are replaced, and the combo's posted work closes the list without choosing.
            newItems(m_cur);
            if (m_choices.below(2) == 0) {
                // The combo's hand-off of the new items to a worker, and nothing else: a run of
                // the whole event loop would let the test platform activate the hidden form.
                say(QStringLiteral("sendPostedEvents(combo%1, MetaCall)").arg(m_cur));
                QCoreApplication::sendPostedEvents(&combo, QEvent::MetaCall);
                if (r.droppedDown && r.items != r.itemsShown)
                    closeUp(false);
            }
            break;
        case 11: {
            // The other combo drops down on the same list; this one, when down, closes first by
            // the rule for multiple choice: it accepts.
            const int other = 1 - m_cur;
            if (r.droppedDown)
                closeUp(true);
            dropDown(other);
            break;
        }
        case 12:
            key(Qt::Key_Escape);
            break;
        case 13:
        case 14:
            key(Qt::Key_A, text(1, false));
            break;
        case 15:
            key(Qt::Key_Backspace);
            break;
        case 16:
            key(Qt::Key_Return);
            break;
        case 18:
            if (r.droppedDown) {
                newItems(m_cur);
                key(Qt::Key_Return);
            }
            break;
        case 19:
            if (r.droppedDown) {
                // Its list stays as it was, now of no combo's; a new combo fills it again.
                say(QStringLiteral("delete combo%1's window while down").arg(m_cur));
                m_deleting = m_cur;
                windows[m_cur].reset();
                m_deleting = -1;
                newCombo(m_cur);
                dropDown(m_cur);
            }
            break;
        default: {
            const int n = m_choices.below(int(r.items.size()) + 2) - 1;
            if (m_choices.below(2) == 0) {
                say(QStringLiteral("combo%1.SelectIndex(%2)").arg(m_cur).arg(n));
                combo.SelectIndex(n);
                r.selectIndex(n);
                // The edit shows the item chosen; no item empties it unless free text is allowed.
                if (r.itemIndex >= 0)
                    m_edit = r.items[r.itemIndex];
                else if (!r.freeText)
                    m_edit.clear();
            } else {
                const bool on = m_choices.below(2) == 1;
                say(QStringLiteral("combo%1.SetItemChecked(%2, %3)").arg(m_cur).arg(n).arg(on));
                combo.SetItemChecked(n, on);
                r.setItemChecked(n, on);
            }
            break;
        }
        }
    }

    // Empty when the combos and the shared list match the reference; else what differs.
    std::string mismatch() const
    {
        const auto differs = [](const std::string &what, const auto &actual, const auto &expected) {
            return what + " is " + ::testing::PrintToString(actual) + ", expected "
                   + ::testing::PrintToString(expected);
        };
        if (const auto shown = shownItems(*DropCheckListBox); shown != ref.items)
            return differs("the shown list", shown, ref.items);
        if (const auto hidden = hiddenItems(engine()); hidden != ref.hidden)
            return differs("Hidden", hidden, ref.hidden);
        if (DropCheckListBox->ItemIndex() != ref.itemIndex)
            return differs("the list's ItemIndex", DropCheckListBox->ItemIndex(), ref.itemIndex);
        QList<ItemObject> checkedShown;
        DropCheckListBox->GetCheckedObjects(checkedShown);
        if (checkedShown != ref.checkedObjects(false))
            return differs("GetCheckedObjects", checkedShown, ref.checkedObjects(false));
        if (DropCheckListBox->TypedText() != m_typed)
            return differs("the typed text", DropCheckListBox->TypedText().toStdString(),
                           m_typed.toStdString());
        if (ref.items.size() + ref.hidden.size() != size_t(m_listed))
            return differs("the item count", ref.items.size() + ref.hidden.size(), size_t(m_listed));
        if (m_ranWhileDeleting)
            return "a handler of a combo ran while its window was being deleted";
        for (int c = 0; c < 2; ++c) {
            const std::string which = c == 0 ? "the first combo's " : "the second combo's ";
            const TComboBoxNew &combo = this->combo(c);
            const ReferenceCombo &r = refs[c];
            if (combo.CheckedItems() != r.checked)
                return differs(which + "CheckedItems", combo.CheckedItems(), r.checked);
            if (combo.DroppedDown() != r.droppedDown)
                return differs(which + "DroppedDown", combo.DroppedDown(), r.droppedDown);
            if (combo.ItemIndex() != r.itemIndex)
                return differs(which + "ItemIndex", combo.ItemIndex(), r.itemIndex);
            // While down the edit shows the typed text, or what SelectIndex wrote since.
            if (r.droppedDown && combo.text() != m_edit)
                return differs(which + "text", combo.text().toStdString(), m_edit.toStdString());
        }
        return {};
    }

private:
    QString text(int maxLength, bool space = true)
    {
        // A space typed into the check list would also toggle the current mark.
        static const QString alphabet = QStringLiteral("aAbBаАбБ ");
        const int letters = int(alphabet.size()) - (space ? 0 : 1);
        QString s;
        for (int n = space ? m_choices.below(maxLength + 1) : maxLength; n > 0; --n)
            s += alphabet.at(m_choices.below(letters));
        return s;
    }

    // A combo in a new window, its settings, items and marks drawn.
    void newCombo(int c)
    {
        windows[c] = std::make_unique<ComboWindow>();
        ComboWindow *window = windows[c].get();
        TComboBoxNew &combo = *window->combo;
        ReferenceCombo &r = refs[c];
        r = ReferenceCombo{};
        combo.setMultiChoice(true);
        r.freeText = m_choices.below(2) == 1;
        combo.setFreeText(r.freeText);
        r.prefixFilter = m_choices.below(4) != 0;
        combo.setFilterMode(r.prefixFilter ? TFilterMode::Prefix : TFilterMode::None);
        newItems(c);
        for (int n = 0; n < combo.Items().size(); ++n)
            if (m_choices.below(3) == 0)
                combo.CheckedItems().append(ItemObject(n));
        r.checked = combo.CheckedItems();
        say(QStringLiteral("combo%1: FreeText %2, FilterMode %3, CheckedItems %4")
                .arg(c)
                .arg(r.freeText)
                .arg(r.prefixFilter ? QStringLiteral("Prefix") : QStringLiteral("None"),
                     QString::fromStdString(::testing::PrintToString(r.checked))));
        r.droppedDown = false;
        // A handler that reads its window, and one that closes again from inside CloseUp: turned
        // away, it must leave no trace.
        combo.setOnCloseUp([this, c, window](QObject *) {
            if (m_deleting == c)
                m_ranWhileDeleting = true;
            window->closes.append(QLatin1Char('c'));
            if (m_reenter)
                window->combo->CloseUp(true);
        });
    }

    void newItems(int c)
    {
        QStringList items;
        for (int n = m_choices.below(26); n > 0; --n)
            items.append(text(4));
        say(QStringLiteral("combo%1.Items() = {\"%2\"}").arg(c).arg(items.join(QStringLiteral("\", \""))));
        combo(c).Items() = items;
        refs[c].items = items;
    }

    // The combo that dropped down last closes, in the reference: a drop-down under way leaves
    // its typed text with the combo, and chooses nothing once its items were replaced.
    void closeUp(bool accept)
    {
        ReferenceCombo &r = refs[m_cur];
        if (r.droppedDown) {
            r.typedText = m_typed;
            if (r.items != r.itemsShown)
                accept = false;
        }
        if (accept)
            r.accept(ref);
        else
            r.droppedDown = false;
    }

    // A combo's own drop-down; the reference refills the shared list, marks it from the checked
    // items, filters it by the combo's typed text and selects the first item of its choice.
    void dropDown(int c)
    {
        say(QStringLiteral("combo%1.DropDown()").arg(c));
        combo(c).DropDown();
        m_cur = c;
        ReferenceCombo &r = refs[c];
        r.itemsShown = r.items;
        ref = ReferenceList(true);
        ref.refill(r.items);
        ref.setCheckedObjects(r.checked);
        m_listed = int(r.items.size());
        m_mode = r.prefixFilter ? 1 : 0;
        m_typed = r.typedText;
        m_edit = m_typed;
        if (!m_typed.isEmpty() && r.prefixFilter)
            ref.filterPrefix(m_typed);
        for (int row = 0; r.itemIndex >= 0 && row < ref.count(); ++row) {
            if (ref.items[size_t(row)].object == ItemObject(r.itemIndex)) {
                ref.setItemIndex(row);
                break;
            }
        }
        r.droppedDown = true;
    }

    // A key pressed in the combo. While its list is down a key with text goes to the list: the
    // typed text grows or shrinks and filters, Escape cancels, Enter accepts, and a character
    // then searches the list from the top. A closed combo's edit takes the key for itself.
    void key(Qt::Key code, const QString &typed = {})
    {
        const bool down = refs[m_cur].droppedDown;
        QString keyText = typed;
        if (code == Qt::Key_Escape)
            keyText = QStringLiteral("\x1b");
        else if (code == Qt::Key_Backspace)
            keyText = QStringLiteral("\b");
        else if (code == Qt::Key_Return)
            keyText = QStringLiteral("\r");
        // A fresh type-ahead, so that it hears this key alone however long the run took.
        DropCheckListBox->keyboardSearch(QString());
        say(QStringLiteral("combo%1: key %2 \"%3\"").arg(m_cur).arg(int(code), 0, 16).arg(typed));
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, keyText);
        QCoreApplication::sendEvent(&combo(m_cur), &press);
        if (!down)
            return;
        switch (code) {
        case Qt::Key_Escape:
            m_typed.clear();
            closeUp(false);
            return;
        case Qt::Key_Return:
            closeUp(true);
            return;
        case Qt::Key_Backspace:
            m_typed.chop(1);
            break;
        default:
            m_typed += typed;
            break;
        }
        m_edit = m_typed;
        if (m_mode == 1)
            ref.filterPrefix(m_typed);
        else
            ref.seekFirstLetter();
        ref.keyboardSearch(keyText);
    }

    void say(const QString &operation)
    {
        if (m_trace)
            m_trace(operation);
    }

    Choices &m_choices;
    std::function<void(const QString &)> m_trace;
    int m_cur = 0;       // the combo that dropped down last
    int m_listed = 0;    // the items the shared list was filled with
    int m_mode = 1;      // the engine's Mode
    QString m_typed;     // the shared list's typed text
    QString m_edit;      // what the edit of the combo that is down shows
};

} // namespace ComboBoxNewTest
