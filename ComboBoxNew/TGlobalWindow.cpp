/*
 * Turns keys, clicks and menu choices in the shared lists into calls on the combo that
 * ActiveCombo() returns at that moment. Two handlers share CheckClicked: ListClickCheck sets it
 * and ListMouseUp consumes it, so a check change must be reported before the release that ends the
 * same click. Marking commands change the combo's checked items first and the check list's boxes
 * afterwards.
 */
#include "ComboBoxNew/TGlobalWindow.h"

#include "ComboBoxNew/CheckListCommands.h"
#include "ComboBoxNew/DropDownForms.h"
#include "ComboBoxNew/TComboBoxNew.h"
#include "ComboBoxNew/THintListBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>

namespace ComboBoxNew {

void TGlobalWindow::ListKeyPress(QObject *, QChar &Key)
{
    TComboBoxNew *combo = ActiveCombo();
    if (!combo)
        return;
    if (Key == QChar(13)) {
        combo->CloseUp(true);
        return;
    }
    // The character reaches the combo's edit as if typed into it; no key code, only its text.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(Key));
    // sendEvent delivers before it returns, which is why the event may live on the stack.
    QCoreApplication::sendEvent(combo, &typed);
}

void TGlobalWindow::ListMouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &)
{
    TComboBoxNew *combo = ActiveCombo();
    if (!combo)
        return;
    if (combo->MultiChoice()) {
        const bool keepOpen = CheckClicked;
        // Cleared as soon as it is read, so one check change spares one release; a later click
        // without a check change closes the list.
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
    TComboBoxNew *combo = ActiveCombo();
    if (!combo || !combo->MultiChoice())
        return;
    const auto *item = qobject_cast<const QAction *>(Sender);
    // A sender that is no QAction gives 0, which lies outside 1..5 and changes no mark.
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
