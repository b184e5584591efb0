// A multiple-choice combo dropped down on the shared check list, driven by the input: filters,
// the five popup commands, the user's marks, selections, CloseUp with and without accept (also
// called again from its own OnCloseUp handler, which must change nothing), and dropping down
// again. After every step the list, Hidden, the marks and the combo's value must match the
// item-by-item reference of the property tests.

#include "FuzzText.h"
#include "DropDownFixture.h"
#include "ReferenceCombo.h"
#include "ReferenceList.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

using namespace ComboBoxNew;
using namespace ComboBoxNewTest;

namespace {

const QString alphabet = QStringLiteral("aAbBаАбБ ");

QString text(FuzzedDataProvider &input, int maxLength) { return fuzzText(input, alphabet, maxLength); }

template <class T>
void expectEqual(const char *what, const T &actual, const T &expected)
{
    if (actual == expected)
        return;
    std::fprintf(stderr, "popup_closeup: %s is %s, expected %s\n", what, ::testing::PrintToString(actual).c_str(),
                 ::testing::PrintToString(expected).c_str());
    std::abort();
}

void run(FuzzedDataProvider &input)
{
    ReferenceCombo refCombo;
    ReferenceList ref(true);
    bool reenter = false;  // outlives the combo, whose destruction may still close it up
    TComboBoxNew combo;
    combo.setMultiChoice(true);
    refCombo.freeText = input.ConsumeBool();
    combo.setFreeText(refCombo.freeText);
    for (int n = input.ConsumeIntegralInRange(0, 25); n > 0; --n)
        combo.Items().append(text(input, 4));
    refCombo.items = combo.Items();
    for (int n = 0; n < combo.Items().size(); ++n)
        if (input.ConsumeIntegralInRange(0, 2) == 0)
            combo.CheckedItems().append(ItemObject(n));
    refCombo.checked = combo.CheckedItems();
    dropDown(combo);
    for (int n = 0; n < refCombo.items.size(); ++n)
        ref.addObject({refCombo.items[n], ItemObject(n), refCombo.checked.contains(ItemObject(n))});
    TListBoxFilterEngine &engine = *DropCheckListBox->FilterEngine();

    // A handler that closes again from inside CloseUp: turned away, it must leave no trace.
    reenter = input.ConsumeBool();
    combo.OnCloseUp = [&](QObject *) {
        if (reenter)
            combo.CloseUp(true);
    };

    for (int step = 0; step < 200 && input.remaining_bytes() > 0; ++step) {
        switch (input.ConsumeIntegralInRange(0, 8)) {
        case 0: {
            const QString t = text(input, 2);
            engine.Mode = 1;
            DropCheckListBox->ApplyFilter(t);
            ref.filterPrefix(t);
            break;
        }
        case 1: {
            const QString t = text(input, 2);
            engine.FilterContains(t);
            ref.filterContains(t);
            // An emptied list of a free-text combo accepts, also after a cancel.
            if (refCombo.freeText && !t.isEmpty() && ref.count() == 0)
                refCombo.accept(ref);
            break;
        }
        case 2: {
            const int c = input.ConsumeIntegralInRange(1, 5);
            CheckListPopup->actions().at(c - 1)->trigger();
            refCombo.command(c, ref);
            break;
        }
        case 3:
            if (ref.count() > 0) {
                const int i = input.ConsumeIntegralInRange(0, ref.count() - 1);
                DropCheckListBox->setChecked(i, !DropCheckListBox->Checked(i));
                ref.items[size_t(i)].checked = !ref.items[size_t(i)].checked;
            }
            break;
        case 4: {
            const int i = input.ConsumeIntegralInRange(-1, ref.count());
            DropCheckListBox->setItemIndex(i);
            ref.setItemIndex(i);
            break;
        }
        case 5:
            reenter = input.ConsumeBool();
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
            // Dropped down again: the marks show CheckedItems, the list stays as it was left.
            combo.setDroppedDown(true);
            CheckListDropForm->show();
            DropCheckListBox->SetCheckedObjects(combo.CheckedItems());
            refCombo.droppedDown = true;
            ref.setCheckedObjects(refCombo.checked);
            break;
        default:
            // CloseUp does not look at DroppedDown: an accept on a closed combo accepts again.
            combo.CloseUp(true);
            refCombo.accept(ref);
            break;
        }
        expectEqual("the shown list", shownItems(*DropCheckListBox), ref.items);
        expectEqual("Hidden", hiddenItems(engine), ref.hidden);
        expectEqual("the list's ItemIndex", DropCheckListBox->ItemIndex(), ref.itemIndex);
        expectEqual("CheckedItems", combo.CheckedItems(), refCombo.checked);
        expectEqual("DroppedDown", combo.DroppedDown(), refCombo.droppedDown);
        expectEqual("the combo's ItemIndex", combo.ItemIndex(), refCombo.itemIndex);
        expectEqual("the item count", ref.items.size() + ref.hidden.size(), size_t(refCombo.items.size()));
    }
    ActiveCombo = nullptr;
}

QtMessageHandler previousHandler = nullptr;

// The offscreen platform notes every raise() of a drop-down form; that is not news.
void quietPlatform(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}

} // namespace

// The unit is started once, as in the process: every input drops down on the same shared forms.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    previousHandler = qInstallMessageHandler(quietPlatform);
    initializeUnit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    CheckClicked = false;
    run(input);
    return 0;
}
