#include "ComboBoxNew/TGlobalWindow.h"

#include "ComboBoxNew/ComboBoxNew.h"
#include "ComboBoxNew/ItemNumbers_p.h"
#include "ComboBoxNew/TComboBoxNew.h"
#include "ComboBoxNew/THintListBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>

#include <vector>

namespace ComboBoxNew {

namespace {

enum Command { MarkAll = 1, UnmarkAll, InvertMarks, ShowOnlyMarked, ShowOnlyUnmarked };

// The three marking commands give the same CheckedItems as calling SetItemChecked for every
// item number in ascending order, in linear instead of quadratic time.
void markAll(QList<ItemObject> &checked, qsizetype count)
{
    const std::vector<bool> present = presentNumbers(checked, count);
    for (qsizetype n = 0; n < count; ++n)
        if (!present[size_t(n)])
            checked.append(ItemObject(n));
}

void unmarkAll(QList<ItemObject> &checked, qsizetype count)
{
    // Only the first entry of each number goes, as with IndexOf and Delete.
    std::vector<bool> removed(size_t(count), false);
    checked.removeIf([&](ItemObject n) {
        if (n >= ItemObject(count) || removed[size_t(n)])
            return false;
        removed[size_t(n)] = true;
        return true;
    });
}

void invertMarks(QList<ItemObject> &checked, qsizetype count)
{
    const std::vector<bool> wasChecked = presentNumbers(checked, count);
    unmarkAll(checked, count);
    for (qsizetype n = 0; n < count; ++n)
        if (!wasChecked[size_t(n)])
            checked.append(ItemObject(n));
}

} // namespace

void TGlobalWindow::ListKeyPress(QObject *, QChar &Key)
{
    TComboBoxNew *combo = ActiveCombo;
    if (!combo)
        return;
    if (Key == QChar(13)) {
        combo->CloseUp(true);
        return;
    }
    // The character reaches the combo's edit as if typed into it; no key code, only its text.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(Key));
    QCoreApplication::sendEvent(combo, &typed);
}

void TGlobalWindow::ListMouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &)
{
    TComboBoxNew *combo = ActiveCombo;
    if (!combo)
        return;
    if (combo->MultiChoice()) {
        const bool keepOpen = CheckClicked;
        CheckClicked = false;
        if (!keepOpen)
            combo->CloseUp(true);
    } else {
        combo->CloseUp(true);
    }
}

void TGlobalWindow::ListClickCheck(QObject *)
{
    CheckClicked = true;
}

void TGlobalWindow::PopupItemClick(QObject *Sender)
{
    TComboBoxNew *combo = ActiveCombo;
    if (!combo || !combo->MultiChoice())
        return;
    const auto *item = qobject_cast<const QAction *>(Sender);
    const int command = item ? item->data().toInt() : 0;
    const qsizetype count = combo->Items().size();
    switch (command) {
    case MarkAll:
        markAll(combo->CheckedItems(), count);
        break;
    case UnmarkAll:
        unmarkAll(combo->CheckedItems(), count);
        break;
    case InvertMarks:
        invertMarks(combo->CheckedItems(), count);
        break;
    case ShowOnlyMarked:
        combo->ShowOnlyChecked();
        break;
    case ShowOnlyUnmarked:
        combo->ShowOnlyUnchecked();
        break;
    default:
        break;
    }
    // The check boxes show the set again, over hidden items too, so no mark is lost to a filter.
    if (DropCheckListBox)
        DropCheckListBox->SetCheckedObjects(combo->CheckedItems());
}

} // namespace ComboBoxNew
