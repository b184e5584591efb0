// Random sequences on the shared check list of a multiple-choice combo: filters, ShowOnly
// through the popup commands, the user's marks, the marking commands and accepts, each step
// checked against the item-by-item reference with the combo's own operations written out
// (SetItemChecked per item number; accepting keeps the marks of hidden items). No item is lost
// or doubled, no mark is lost, and the orders match.

#include "DropDownFixture.h"
#include "ReferenceCombo.h"
#include "ReferenceList.h"

#include <QAction>
#include <QMenu>

#include <random>

namespace ComboBoxNewTest {
namespace {

class DropDownProperty : public DropDownTest {};

TEST_F(DropDownProperty, RandomSequencesMatchTheItemByItemReference)
{
    const QString alphabet = QStringLiteral("aAbBаАбБ ");
    for (unsigned seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        auto text = [&](int maxLength) {
            QString s;
            for (int n = below(maxLength + 1); n > 0; --n)
                s += alphabet.at(below(int(alphabet.size())));
            return s;
        };

        ReferenceCombo refCombo;
        ReferenceList ref(true);
        TComboBoxNew combo;
        combo.setMultiChoice(true);
        refCombo.freeText = below(2) == 1;
        combo.setFreeText(refCombo.freeText);
        for (int n = below(25); n > 0; --n)
            combo.Items().append(text(4));
        refCombo.items = combo.Items();
        for (int n = 0; n < combo.Items().size(); ++n)
            if (below(3) == 0)
                combo.CheckedItems().append(ItemObject(n));
        refCombo.checked = combo.CheckedItems();
        dropDown(combo);
        for (int n = 0; n < refCombo.items.size(); ++n)
            ref.addObject({refCombo.items[n], ItemObject(n), refCombo.checked.contains(ItemObject(n))});
        TListBoxFilterEngine &engine = *DropCheckListBox->FilterEngine();

        for (int step = 0; step < 50; ++step) {
            const int op = below(9);
            SCOPED_TRACE(::testing::Message() << "step " << step << " op " << op);
            switch (op) {
            case 0: {
                const QString t = text(2);
                engine.Mode = 1;
                DropCheckListBox->ApplyFilter(t);
                ref.filterPrefix(t);
                break;
            }
            case 1: {
                const QString t = text(2);
                engine.FilterContains(t);
                ref.filterContains(t);
                // An emptied list of a free-text combo accepts, also after a cancel: CloseUp
                // does not look at DroppedDown.
                if (refCombo.freeText && !t.isEmpty() && ref.count() == 0)
                    refCombo.accept(ref);
                break;
            }
            case 2:
            case 3: {
                const int c = 1 + below(5);
                CheckListPopup->actions().at(c - 1)->trigger();
                refCombo.command(c, ref);
                break;
            }
            case 4:
                if (ref.count() > 0) {
                    const int i = below(ref.count());
                    DropCheckListBox->setChecked(i, !DropCheckListBox->Checked(i));
                    ref.items[size_t(i)].checked = !ref.items[size_t(i)].checked;
                }
                break;
            case 5: {
                const int i = below(ref.count() + 1) - 1;
                DropCheckListBox->setItemIndex(i);
                ref.setItemIndex(i);
                break;
            }
            case 6:
                if (refCombo.droppedDown) {
                    combo.CloseUp(true);
                    refCombo.accept(ref);
                }
                break;
            case 7:
                if (refCombo.droppedDown) {
                    combo.CloseUp(false);
                    refCombo.droppedDown = false;
                }
                break;
            case 8:
                // Dropped down again: the marks show CheckedItems, the list stays as it was left.
                combo.setDroppedDown(true);
                CheckListDropForm->show();
                DropCheckListBox->SetCheckedObjects(combo.CheckedItems());
                refCombo.droppedDown = true;
                ref.setCheckedObjects(refCombo.checked);
                break;
            }
            ASSERT_EQ(shownItems(*DropCheckListBox), ref.items);
            ASSERT_EQ(hiddenItems(engine), ref.hidden);
            ASSERT_EQ(DropCheckListBox->ItemIndex(), ref.itemIndex);
            ASSERT_EQ(combo.CheckedItems(), refCombo.checked);
            ASSERT_EQ(combo.DroppedDown(), refCombo.droppedDown);
            ASSERT_EQ(combo.ItemIndex(), refCombo.itemIndex);
            ASSERT_EQ(ref.items.size() + ref.hidden.size(), size_t(refCombo.items.size()));
        }
    }
}

} // namespace
} // namespace ComboBoxNewTest
