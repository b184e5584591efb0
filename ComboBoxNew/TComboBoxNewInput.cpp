// What the user does to a combo: the keys that open, close and drive its list (the check list's
// marks and commands among them), the mouse and the wheel, the focus, and hiding.

#include "ComboBoxNew/TComboBoxNew.h"

#include "ComboBoxNew/DropDownForms.h"
#include "ComboBoxNew/TComboBoxNew_p.h"
#include "ComboBoxNew/THintListBox.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

namespace ComboBoxNew {

void TComboBoxNew::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // A character the list hands on carries no key code and never goes back to the list. While
    // this combo's own drop-down is down the edit shows the list's typed text instead.
    if (key == 0) {
        if (d->session) {
            d->showTypedText();
            event->accept();
        } else {
            QLineEdit::keyPressEvent(event);
        }
        return;
    }
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (key == Qt::Key_F4 || (alt && (key == Qt::Key_Down || key == Qt::Key_Up))) {
        d->toggleDropDown();
        event->accept();
        return;
    }
    if (!d->droppedDown) {
        if (key == Qt::Key_Down && !isReadOnly()) {
            DropDown();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    TListBox *list = DropList();
    // Space is typed text in the lists; Ctrl+Space ticks, and the menu key opens the commands.
    if (auto *checkList = qobject_cast<TCheckListBox *>(list); checkList && d->multiChoice) {
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if (key == Qt::Key_Space && mods == Qt::ControlModifier) {
            checkList->toggleCurrent();
            event->accept();
            return;
        }
        if (key == Qt::Key_Menu || (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
            d->openCheckListPopup();
            event->accept();
            return;
        }
    }
    bool toList = false;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        toList = true;
        break;
    default:
        toList = !event->text().isEmpty();
        break;
    }
    if (!list || !toList) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The list's own key handling: typed text and filter, Enter and Escape, moves, Space.
    QKeyEvent forwarded(QEvent::KeyPress, key, event->modifiers(), event->text(),
                        event->isAutoRepeat(), ushort(event->count()));
    QCoreApplication::sendEvent(list, &forwarded);
    event->accept();
}

void TComboBoxNewPrivate::openCheckListPopup()
{
    TListBox *list = q->DropList();
    if (!list || list != static_cast<TListBox *>(DropCheckListBox.data()) || (CheckListPopup && CheckListPopup->isVisible()))
        return;
    // The request a right click makes, at the current row or else the list's top left corner.
    const int row = list->ItemIndex();
    const QPoint at = row >= 0 ? list->ItemRect(row).center() : QPoint(0, 0);
    emit list->customContextMenuRequested(at);
    // Opened by key, the menu starts on its first command, so that the key's user (and a
    // reader) is told at once where it is.
    if (CheckListPopup && CheckListPopup->isVisible() && !CheckListPopup->actions().isEmpty())
        CheckListPopup->setActiveAction(CheckListPopup->actions().constFirst());
}

void TComboBoxNew::contextMenuEvent(QContextMenuEvent *event)
{
    if (!d->droppedDown) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // The menu key may come as a context-menu event as well; the edit's own menu stays shut.
    if (event->reason() == QContextMenuEvent::Keyboard && d->multiChoice)
        d->openCheckListPopup();
    event->accept();
}

void TComboBoxNew::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason
        && reason != Qt::ShortcutFocusReason) {
        QLineEdit::focusInEvent(event);
        return;
    }
    // The edit selects all its text on Tab: done at once, a reader would hear the selection and
    // the caret move before the focus and take them for the focus itself. Selected from the
    // event loop, after the focus has been told.
    QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&plain);
    QMetaObject::invokeMethod(this, [combo = QPointer<TComboBoxNew>(this)] {
        if (combo && combo->hasFocus() && !combo->DroppedDown())
            combo->selectAll();
    }, Qt::QueuedConnection);
}

void TComboBoxNew::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && d->buttonRect().contains(event->position().toPoint())) {
        d->toggleDropDown();
        event->accept();
        return;
    }
    if (d->droppedDown) {
        const QPointer<TComboBoxNew> self(this);
        d->closeByRule();
        if (!self) {
            event->accept();   // its OnCloseUp deleted the combo
            return;
        }
    }
    QLineEdit::mousePressEvent(event);
}

void TComboBoxNew::wheelEvent(QWheelEvent *event)
{
    TListBox *list = DropList();
    if (!d->droppedDown || !list) {
        QLineEdit::wheelEvent(event);
        return;
    }
    const QPointF at = QRectF(list->viewport()->rect()).center();
    QWheelEvent forwarded(at, list->viewport()->mapToGlobal(at), event->pixelDelta(),
                          event->angleDelta(), event->buttons(), event->modifiers(),
                          event->phase(), event->inverted());
    QCoreApplication::sendEvent(list->viewport(), &forwarded);
    event->accept();
}

void TComboBoxNew::hideEvent(QHideEvent *event)
{
    // Hidden with its window, the combo may be on its way out with it: ~QDialog hides the window
    // before QWidget's destructor deletes the children, and the program's part of the window is
    // gone by then. The close by the rule waits for the event loop, which a deleted combo (and
    // with it its session) never reaches: no handler runs inside a window's destructor.
    if (d->session) {
        d->session->closeByRuleLater();
    } else if (d->droppedDown) {
        QMetaObject::invokeMethod(this, [this] {
            if (d->droppedDown && !d->session)
                d->closeByRule();
        }, Qt::QueuedConnection);
    }
    QLineEdit::hideEvent(event);
}

} // namespace ComboBoxNew
