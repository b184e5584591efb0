// Random sequences of filters, seeks, ShowOnly calls, marks and edits on random lists, each
// step checked against the item-by-item reference: same items in the same order, same Hidden,
// same marks, same selection, nothing lost or doubled.

#include "ReferenceList.h"

#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace ComboBoxNew;
using namespace ComboBoxNewTest;

namespace {

// Latin and Cyrillic in both cases, a space, and characters outside Windows-1251 (with and
// without case) so that the texts kept apart take part too.
const QString kAlphabet = QStringLiteral("aAbBаАбБёЁ ωΩ日");

class Random
{
public:
    explicit Random(unsigned seed) : m_engine(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_engine); }
    bool chance(int percent) { return below(100) < percent; }

    QString text(int maxLength)
    {
        QString s;
        for (int n = below(maxLength + 1); n > 0; --n)
            s += kAlphabet.at(below(static_cast<int>(kAlphabet.size())));
        return s;
    }

    // Few objects, so that duplicates are common.
    ItemObject object() { return static_cast<ItemObject>(below(10)); }

    QList<ItemObject> objects(int maxCount)
    {
        QList<ItemObject> list;
        for (int n = below(maxCount + 1); n > 0; --n)
            list.append(object());
        return list;
    }

private:
    std::mt19937 m_engine;
};

using Bag = std::vector<std::pair<QString, ItemObject>>;

Bag bagOf(const std::vector<RefItem> &a, const std::vector<RefItem> &b)
{
    Bag bag;
    for (const auto *list : {&a, &b}) {
        for (const RefItem &item : *list)
            bag.emplace_back(item.text, item.object);
    }
    std::sort(bag.begin(), bag.end());
    return bag;
}

::testing::AssertionResult sameState(const TCheckListBox &list,
                                     const TListBoxFilterEngine &engine,
                                     const ReferenceList &ref, Bag added)
{
    const auto shown = shownItems(list);
    const auto hidden = hiddenItems(engine);
    std::sort(added.begin(), added.end());
    if (bagOf(shown, hidden) != added)
        return ::testing::AssertionFailure() << "an item was lost or doubled";
    if (shown != ref.items)
        return ::testing::AssertionFailure() << "shown items differ: "
                                             << ::testing::PrintToString(shown) << " expected "
                                             << ::testing::PrintToString(ref.items);
    if (hidden != ref.hidden)
        return ::testing::AssertionFailure() << "Hidden differs: "
                                             << ::testing::PrintToString(hidden) << " expected "
                                             << ::testing::PrintToString(ref.hidden);
    if (list.ItemIndex() != ref.itemIndex)
        return ::testing::AssertionFailure()
               << "ItemIndex " << list.ItemIndex() << " expected " << ref.itemIndex;
    const int viewRow = list.currentIndex().isValid() ? list.currentIndex().row() : -1;
    if (viewRow != ref.itemIndex)
        return ::testing::AssertionFailure() << "the view shows row " << viewRow;
    if (engine.SeekText != ref.seekText || engine.LastSeekMatched != ref.lastSeekMatched)
        return ::testing::AssertionFailure() << "seek state differs";
    return ::testing::AssertionSuccess();
}

class FilterProperty : public ::testing::TestWithParam<bool>
{
};

TEST_P(FilterProperty, RandomSequencesMatchTheItemByItemReference)
{
    const bool sorted = GetParam();
    for (unsigned seed = 1; seed <= 120; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Random rnd(seed);
        TCheckListBox list;
        list.setSorted(sorted);
        QAbstractItemModelTester tester(list.model(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        auto *engine = new TListBoxFilterEngine(&list);
        ReferenceList ref(sorted);
        Bag added;

        auto addItem = [&] {
            const RefItem item{rnd.text(4), rnd.object(), false};
            list.Items().AddObject(item.text, item.object);
            ref.addObject(item);
            added.emplace_back(item.text, item.object);
        };
        auto addBatch = [&](int n) {
            list.Items().BeginUpdate();
            list.Items().BeginUpdate();
            for (int k = 0; k < n; ++k)
                addItem();
            list.Items().EndUpdate();
            list.Items().EndUpdate();
        };

        addBatch(rnd.below(30));
        ASSERT_TRUE(sameState(list, *engine, ref, added));

        for (int step = 0; step < 60; ++step) {
            const int op = rnd.below(12);
            SCOPED_TRACE(::testing::Message() << "step " << step << " op " << op);
            switch (op) {
            case 0:
            case 1: {
                const QString text = rnd.text(2);
                engine->Mode = 1;
                engine->FilterText(text);
                ref.filterPrefix(text);
                break;
            }
            case 2:
            case 3: {
                const QString text = rnd.text(2);
                engine->FilterContains(text);
                ref.filterContains(text);
                break;
            }
            case 4: {
                engine->SeekText = ref.seekText = rnd.text(2);
                engine->Mode = 0;
                engine->FilterText(QStringLiteral("ignored"));
                ref.seekFirstLetter();
                break;
            }
            case 5: {
                QList<ItemObject> objects = rnd.objects(6);
                QList<ItemObject> refObjects = objects;
                engine->ShowOnly(objects);
                ref.showOnly(refObjects);
                ASSERT_EQ(objects, refObjects) << "what is left of ShowOnly's argument";
                break;
            }
            case 6:
                if (ref.count() > 0) {
                    const int i = rnd.below(ref.count());
                    list.setChecked(i, !list.Checked(i));
                    ref.items[i].checked = !ref.items[i].checked;
                }
                break;
            case 7: {
                const int i = rnd.below(ref.count() + 2) - 1;
                list.setItemIndex(i);
                ref.setItemIndex(i);
                break;
            }
            case 8:
                addItem();
                break;
            case 9:
                addBatch(1 + rnd.below(40));
                break;
            case 10:
                if (ref.count() > 0) {
                    const int i = rnd.below(ref.count());
                    const auto gone = std::make_pair(ref.items[i].text, ref.items[i].object);
                    added.erase(std::find(added.begin(), added.end(), gone));
                    list.Items().Delete(i);
                    ref.deleteItem(i);
                }
                break;
            case 11: {
                const QList<ItemObject> objects = rnd.objects(5);
                list.setCheckedObjects(objects, TCheckListBox::Scope::ShownAndHidden);
                ref.setCheckedObjects(objects);
                break;
            }
            }
            ASSERT_TRUE(sameState(list, *engine, ref, added));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ListBoxes, FilterProperty, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Sorted" : "Unsorted"; });

} // namespace
