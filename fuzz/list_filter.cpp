// Operation sequences on a check list box with its filter engine, chosen by the input: filters,
// seeks, ShowOnly, marks, selections, additions (also in nested update brackets) and deletions.
// After every step the list box must match the item-by-item reference: the same items in the
// same order, the same Hidden, marks, selection (in the view too) and seek state, nothing lost
// or doubled; Qt's model tester watches the model's signals throughout.

#include "FuzzText.h"
#include "ReferenceList.h"

#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QAbstractItemModelTester>
#include <QApplication>

#include <fuzzer/FuzzedDataProvider.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace ComboBoxNew;
using namespace ComboBoxNewTest;

namespace {

// Latin and Cyrillic in both cases, a space, and characters outside WIN1251.
const QString alphabet = QStringLiteral("aAbBаАбБёЁ ωΩ日");

QString text(FuzzedDataProvider &input, int maxLength) { return fuzzText(input, alphabet, maxLength); }

QList<ItemObject> objects(FuzzedDataProvider &input, int maxCount)
{
    QList<ItemObject> list;
    for (int n = input.ConsumeIntegralInRange(0, maxCount); n > 0; --n)
        list.append(input.ConsumeIntegralInRange<ItemObject>(0, 9));
    return list;
}

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "list_filter: %s\n", what.c_str());
    std::abort();
}

// FIXUP_FUZZ_TRACE=1 writes the operations out, to turn a failing input into a test case.
const bool tracing = qEnvironmentVariableIsSet("FIXUP_FUZZ_TRACE");

void trace(const QString &operation)
{
    if (tracing)
        std::fprintf(stderr, "  %s\n", qPrintable(operation));
}

QString listed(const QList<ItemObject> &objects)
{
    QStringList parts;
    for (const ItemObject object : objects)
        parts << QString::number(object);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

using Bag = std::vector<std::pair<QString, ItemObject>>;

void check(const TCheckListBox &list, const TListBoxFilterEngine &engine, const ReferenceList &ref, Bag added)
{
    const auto shown = shownItems(list);
    const auto hidden = hiddenItems(engine);
    Bag held;
    for (const auto *part : {&shown, &hidden}) {
        for (const RefItem &item : *part)
            held.emplace_back(item.text, item.object);
    }
    std::sort(held.begin(), held.end());
    std::sort(added.begin(), added.end());
    if (held != added)
        fail("an item was lost or doubled");
    if (shown != ref.items)
        fail("shown " + ::testing::PrintToString(shown) + " expected " + ::testing::PrintToString(ref.items));
    if (hidden != ref.hidden)
        fail("Hidden " + ::testing::PrintToString(hidden) + " expected " + ::testing::PrintToString(ref.hidden));
    if (list.ItemIndex() != ref.itemIndex)
        fail("ItemIndex " + std::to_string(list.ItemIndex()) + " expected " + std::to_string(ref.itemIndex));
    const int viewRow = list.currentIndex().isValid() ? list.currentIndex().row() : -1;
    if (viewRow != ref.itemIndex)
        fail("the view shows row " + std::to_string(viewRow) + ", ItemIndex " + std::to_string(ref.itemIndex));
    if (engine.SeekText != ref.seekText || engine.LastSeekMatched != ref.lastSeekMatched)
        fail("seek state differs");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool sorted = input.ConsumeBool();
    trace(sorted ? QStringLiteral("sorted") : QStringLiteral("unsorted"));
    TCheckListBox list;
    list.setSorted(sorted);
    QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto *engine = new TListBoxFilterEngine(&list);
    ReferenceList ref(sorted);
    Bag added;

    auto addItem = [&] {
        const RefItem item{text(input, 4), input.ConsumeIntegralInRange<ItemObject>(0, 9), false};
        trace(QStringLiteral("AddObject(\"%1\", %2)").arg(item.text).arg(item.object));
        list.Items().AddObject(item.text, item.object);
        ref.addObject(item);
        added.emplace_back(item.text, item.object);
    };
    // Nested brackets, with selections and deletions inside.
    auto batch = [&](int n) {
        trace(QStringLiteral("BeginUpdate x2"));
        list.Items().BeginUpdate();
        list.Items().BeginUpdate();
        for (int k = 0; k < n; ++k) {
            if (input.ConsumeIntegralInRange(0, 7) == 0) {
                const int i = input.ConsumeIntegralInRange(-1, ref.count());
                trace(QStringLiteral("setItemIndex(%1)").arg(i));
                list.setItemIndex(i);
                ref.setItemIndex(i);
            } else {
                addItem();
            }
        }
        trace(QStringLiteral("EndUpdate x2"));
        list.Items().EndUpdate();
        list.Items().EndUpdate();
    };

    batch(input.ConsumeIntegralInRange(0, 30));
    check(list, *engine, ref, added);
    for (int step = 0; step < 200 && input.remaining_bytes() > 0; ++step) {
        switch (input.ConsumeIntegralInRange(0, 11)) {
        case 0: {
            const QString t = text(input, 2);
            trace(QStringLiteral("Mode = 1; FilterText(\"%1\")").arg(t));
            engine->Mode = 1;
            engine->FilterText(t);
            ref.filterPrefix(t);
            break;
        }
        case 1: {
            const QString t = text(input, 2);
            trace(QStringLiteral("FilterPrefix(\"%1\")").arg(t));
            engine->FilterPrefix(t);
            ref.filterPrefix(t);
            break;
        }
        case 2: {
            const QString t = text(input, 2);
            trace(QStringLiteral("FilterContains(\"%1\")").arg(t));
            engine->FilterContains(t);
            ref.filterContains(t);
            break;
        }
        case 3:
            engine->SeekText = ref.seekText = text(input, 2);
            trace(QStringLiteral("SeekText = \"%1\"; Mode = 0; FilterText").arg(ref.seekText));
            engine->Mode = 0;
            engine->FilterText(QStringLiteral("ignored"));
            ref.seekFirstLetter();
            break;
        case 4: {
            QList<ItemObject> shown = objects(input, 6);
            QList<ItemObject> refShown = shown;
            trace(QStringLiteral("ShowOnly(%1)").arg(listed(shown)));
            engine->ShowOnly(shown);
            ref.showOnly(refShown);
            if (shown != refShown)
                fail("ShowOnly left another rest of its argument");
            break;
        }
        case 5:
            if (ref.count() > 0) {
                const int i = input.ConsumeIntegralInRange(0, ref.count() - 1);
                trace(QStringLiteral("setChecked(%1, %2)").arg(i).arg(!list.Checked(i)));
                list.setChecked(i, !list.Checked(i));
                ref.items[size_t(i)].checked = !ref.items[size_t(i)].checked;
            }
            break;
        case 6: {
            const int i = input.ConsumeIntegralInRange(-1, ref.count());
            trace(QStringLiteral("setItemIndex(%1)").arg(i));
            list.setItemIndex(i);
            ref.setItemIndex(i);
            break;
        }
        case 7:
            addItem();
            break;
        case 8:
            batch(input.ConsumeIntegralInRange(1, 40));
            break;
        case 9:
            if (ref.count() > 0) {
                const int i = input.ConsumeIntegralInRange(0, ref.count() - 1);
                added.erase(std::find(added.begin(), added.end(),
                                      std::make_pair(ref.items[size_t(i)].text, ref.items[size_t(i)].object)));
                trace(QStringLiteral("Delete(%1)").arg(i));
                list.Items().Delete(i);
                ref.deleteItem(i);
            }
            break;
        case 10: {
            const QList<ItemObject> marked = objects(input, 5);
            trace(QStringLiteral("setCheckedObjects(%1, ShownAndHidden)").arg(listed(marked)));
            list.setCheckedObjects(marked, TCheckListBox::Scope::ShownAndHidden);
            ref.setCheckedObjects(marked);
            break;
        }
        default: {
            // ShowOnly inside a bracket: the selection it makes must reach the view at the end.
            QList<ItemObject> shown = objects(input, 3);
            QList<ItemObject> refShown = shown;
            trace(QStringLiteral("BeginUpdate; ShowOnly(%1); EndUpdate").arg(listed(shown)));
            list.Items().BeginUpdate();
            engine->ShowOnly(shown);
            list.Items().EndUpdate();
            ref.showOnly(refShown);
            break;
        }
        }
        check(list, *engine, ref, added);
    }
    return 0;
}
