#pragma once

// Random operation sequences on a multiple-choice combo dropped down on the shared check list:
// filters, the five popup commands, the user's marks, selections, CloseUp with and without
// accept (also on a closed combo, and called again from its own OnCloseUp handler, which must
// change nothing), dropping down again, and new items dropped down before the event loop had
// long to sort them. Each is done to the combo and to the item-by-item reference alike. The
// property test draws its choices from a seeded generator, the fuzz target from its input; both
// run this one driver. The unit must be started.
//
// Choices gives below(n), a number in [0, n) for n > 0.

#include "DropDownFixture.h"
#include "ReferenceCombo.h"
#include "ReferenceList.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <string>

namespace ComboBoxNewTest {

template <class Choices>
class DropDownDriver
{
public:
    explicit DropDownDriver(Choices &choices) : m_choices(choices)
    {
        combo.setMultiChoice(true);
        refCombo.freeText = m_choices.below(2) == 1;
        combo.setFreeText(refCombo.freeText);
        newItems();
        for (int n = 0; n < combo.Items().size(); ++n)
            if (m_choices.below(3) == 0)
                combo.CheckedItems().append(ItemObject(n));
        refCombo.checked = combo.CheckedItems();
        dropDown();
        // A handler that closes again from inside CloseUp: turned away, it must leave no trace.
        m_reenter = m_choices.below(2) == 1;
        combo.OnCloseUp = [this](QObject *) {
            if (m_reenter)
                combo.CloseUp(true);
        };
    }
    ~DropDownDriver() { ActiveCombo = nullptr; }

private:
    bool m_reenter = false;  // outlives the combo, whose destruction may still close it up

public:
    ReferenceCombo refCombo;
    ReferenceList ref{true};
    TComboBoxNew combo;

    TListBoxFilterEngine &engine() const { return *DropCheckListBox->FilterEngine(); }

    // One operation, chosen.
    void step()
    {
        switch (m_choices.below(10)) {
        case 0: {
            const QString t = text(2);
            engine().Mode = 1;
            DropCheckListBox->ApplyFilter(t);
            ref.filterPrefix(t);
            break;
        }
        case 1: {
            const QString t = text(2);
            engine().FilterContains(t);
            ref.filterContains(t);
            // An emptied list of a free-text combo accepts, also after a cancel: CloseUp does
            // not look at DroppedDown.
            if (refCombo.freeText && !t.isEmpty() && ref.count() == 0)
                refCombo.accept(ref);
            break;
        }
        case 2: {
            const int c = 1 + m_choices.below(5);
            CheckListPopup->actions().at(c - 1)->trigger();
            refCombo.command(c, ref);
            break;
        }
        case 3:
            if (ref.count() > 0) {
                const int i = m_choices.below(ref.count());
                DropCheckListBox->setChecked(i, !DropCheckListBox->Checked(i));
                ref.items[size_t(i)].checked = !ref.items[size_t(i)].checked;
            }
            break;
        case 4: {
            const int i = m_choices.below(ref.count() + 2) - 1;
            DropCheckListBox->setItemIndex(i);
            ref.setItemIndex(i);
            break;
        }
        case 5:
            m_reenter = m_choices.below(2) == 1;
            if (refCombo.droppedDown) {
                combo.CloseUp(true);
                refCombo.accept(ref);
            }
            break;
        case 6:
            if (refCombo.droppedDown) {
                combo.CloseUp(false);
                refCombo.droppedDown = false;
            }
            break;
        case 7:
            if (!refCombo.droppedDown)
                dropDown();
            break;
        case 8:
            // New items, the event loop run (it hands their sort to a worker) and a drop-down at
            // once, before the worker is likely done.
            if (!refCombo.droppedDown) {
                newItems();
                QCoreApplication::processEvents();
                dropDown();
            }
            break;
        default:
            // CloseUp does not look at DroppedDown: an accept on a closed combo accepts again.
            combo.CloseUp(true);
            refCombo.accept(ref);
            break;
        }
    }

    // Empty when the combo and its list match the reference; else what differs.
    std::string mismatch() const
    {
        const auto differs = [](const char *what, const auto &actual, const auto &expected) {
            return std::string(what) + " is " + ::testing::PrintToString(actual) + ", expected "
                   + ::testing::PrintToString(expected);
        };
        if (const auto shown = shownItems(*DropCheckListBox); shown != ref.items)
            return differs("the shown list", shown, ref.items);
        if (const auto hidden = hiddenItems(engine()); hidden != ref.hidden)
            return differs("Hidden", hidden, ref.hidden);
        if (DropCheckListBox->ItemIndex() != ref.itemIndex)
            return differs("the list's ItemIndex", DropCheckListBox->ItemIndex(), ref.itemIndex);
        if (combo.CheckedItems() != refCombo.checked)
            return differs("CheckedItems", combo.CheckedItems(), refCombo.checked);
        if (combo.DroppedDown() != refCombo.droppedDown)
            return differs("DroppedDown", combo.DroppedDown(), refCombo.droppedDown);
        if (combo.ItemIndex() != refCombo.itemIndex)
            return differs("the combo's ItemIndex", combo.ItemIndex(), refCombo.itemIndex);
        if (ref.items.size() + ref.hidden.size() != size_t(refCombo.items.size()))
            return differs("the item count", ref.items.size() + ref.hidden.size(),
                           size_t(refCombo.items.size()));
        return {};
    }

private:
    QString text(int maxLength)
    {
        static const QString alphabet = QStringLiteral("aAbBаАбБ ");
        QString s;
        for (int n = m_choices.below(maxLength + 1); n > 0; --n)
            s += alphabet.at(m_choices.below(int(alphabet.size())));
        return s;
    }

    void newItems()
    {
        QStringList items;
        for (int n = m_choices.below(26); n > 0; --n)
            items.append(text(4));
        combo.Items() = items;
        refCombo.items = items;
    }

    // The combo's own drop-down; the reference refills its list item by item, marks it from the
    // checked items and selects the first item of the combo's choice.
    void dropDown()
    {
        combo.DropDown();
        ref = ReferenceList(true);
        for (int n = 0; n < refCombo.items.size(); ++n)
            ref.addObject({refCombo.items[n], ItemObject(n), refCombo.checked.contains(ItemObject(n))});
        for (int row = 0; refCombo.itemIndex >= 0 && row < ref.count(); ++row) {
            if (ref.items[size_t(row)].object == ItemObject(refCombo.itemIndex)) {
                ref.setItemIndex(row);
                break;
            }
        }
        refCombo.droppedDown = true;
    }

    Choices &m_choices;
};

} // namespace ComboBoxNewTest
