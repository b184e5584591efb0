// The drop-down of a combo: filling the shared list, closing it up, and the commands that act on
// it while it is down.

#include "ComboBoxNew/TComboBoxNew.h"

#include "ComboBoxNew/CheckListCommands.h"
#include "ComboBoxNew/DropDownForms.h"
#include "ComboBoxNew/TComboBoxNew_p.h"
#include "ComboBoxNew/THintListBox.h"
#include "ComboBoxNew/THookedForm.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"
#include "ComboBoxNew/TListBoxFilterEngine_p.h"

#include <QScopeGuard>
#include <QScreen>

#include <climits>

namespace ComboBoxNew {

namespace {

// A list item's object as an item number; anything that cannot be one selects nothing.
int itemNumber(ItemObject object)
{
    return object <= ItemObject(INT_MAX) ? int(object) : -1;
}

// The typed text and the engine of a shared list; both shared lists have them.
HintListMembers *hintMembers(QObject *list)
{
    if (auto *single = qobject_cast<THintListBox *>(list))
        return single;
    if (auto *multi = qobject_cast<THintCheckListBox *>(list))
        return multi;
    return nullptr;
}

} // namespace

void TComboBoxNew::DropDown()
{
    if (isReadOnly() || d->droppedDown)
        return;
    TListBox *list = d->multiChoice ? static_cast<TListBox *>(DropCheckListBox.data())
                                   : static_cast<TListBox *>(DropListBox.data());
    THookedForm *form = d->multiChoice ? CheckListDropForm.data() : ListDropForm.data();
    HintListMembers *hint = hintMembers(list);
    if (!list || !form || !hint)
        return;   // the unit is not started
    if (TComboBoxNew *other = ActiveCombo(); other && other != this && other->DroppedDown()) {
        const QPointer<TComboBoxNew> self(this);
        TComboBoxNewPrivate::get(other)->closeByRule();
        // The other's handlers have run: they may have deleted this combo, or dropped a list
        // down again. That drop-down stands, and this one does not happen.
        if (!self || d->droppedDown)
            return;
        if (TComboBoxNew *active = ActiveCombo(); active && active->DroppedDown())
            return;
    }
    // No combo is active while the list is refilled: a filter that empties it closes nothing.
    setActiveCombo(nullptr);

    // The same list serves every combo: its items and what its engine holds hidden are replaced,
    // so nothing of another combo, and no item twice, is ever shown.
    TListBoxFilterEngine *engine = hint->FilterEngine();
    TListBoxFilterEnginePrivate::get(engine)->cancelPending();
    list->Refill(d->batch());
    if (d->multiChoice)
        static_cast<THintCheckListBox *>(list)->SetCheckedObjects(d->checkedItems);

    engine->setMode(d->filterMode == TFilterMode::None ? 0 : d->filterMode == TFilterMode::Prefix ? 1 : 2);
    engine->setSeekText(QString());
    engine->setLastSeekMatched(false);
    // The list shows what this combo's typed text lets through from the start, without the
    // contains filter's pause.
    hint->setTypedText(d->typedText);
    if (!d->typedText.isEmpty()) {
        if (d->filterMode == TFilterMode::Prefix)
            engine->FilterPrefix(d->typedText);
        else if (d->filterMode == TFilterMode::Contains)
            engine->FilterContains(d->typedText);
    }
    if (d->itemIndex >= 0) {
        const int count = list->Items().Count();
        for (int row = 0; row < count; ++row) {
            if (list->Items().Objects(row) == ItemObject(d->itemIndex)) {
                list->setItemIndex(row);
                break;
            }
        }
    }

    // The edit shows the typed text while the list is down.
    d->session = std::make_unique<DropDownSession>(this, list, form, availableGeometry(), d->typedText,
                                                  d->items);
    d->dropForm = form;
    d->dropList = list;
    d->droppedDown = true;
    setActiveCombo(this);
    form->setOwner(window());
    d->session->watchOutside();
    const QPointer<TComboBoxNew> self(this);
    form->show();
    if (!self)
        return;   // a handler of a close that the showing caused deleted the combo
    form->raise();
    // The shared list is still scrolled wherever the last combo left it.
    if (list->ItemIndex() >= 0)
        list->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtCenter);
    else
        list->scrollToTop();
    update();
    if (d->session)   // showing the form may already have closed it again
        d->session->opened();
}

QRect TComboBoxNew::availableGeometry() const
{
    if (const QScreen *s = screen())
        return s->availableGeometry();
    return QRect(QPoint(0, 0), QSize(1024, 768));
}

void TComboBoxNewPrivate::showTypedText()
{
    if (const HintListMembers *hint = hintMembers(dropList))
        q->setText(hint->TypedText());
}

void TComboBoxNewPrivate::endDropDown(DropDownSession *session, bool accept)
{
    if (session)
        session->stopWatching();
    if (HintListMembers *hint = hintMembers(dropList)) {
        // A contains filter still counting would filter a list nobody sees.
        TListBoxFilterEnginePrivate::get(hint->FilterEngine())->cancelPending();
        if (session)
            typedText = hint->TypedText();
    }
    // Nothing typed: the edit showed the value greyed, and the value stays. Typed text stays
    // only where accepting keeps a free text.
    if (session)
        session->restoreEdit(accept && !typedText.isEmpty());
}

void TComboBoxNew::CloseUp(bool Accept)
{
    if (d->inCloseUp || isReadOnly())
        return;
    // The lists and forms are shared: while another combo is down they are that combo's, and
    // closing them from here would leave it down without its list and take its choice as ours.
    if (TComboBoxNew *active = ActiveCombo(); active && active != this && active->DroppedDown())
        return;
    d->inCloseUp = true;
    // Hiding the form or a handler may call back in here; the flag turns those calls away and
    // is cleared also when a handler throws. A handler may delete the combo: nothing of it is
    // touched once it is gone.
    const QPointer<TComboBoxNew> self(this);
    const auto clearFlag = qScopeGuard([self] {
        if (self)
            self->d->inCloseUp = false;
    });
    const std::unique_ptr<DropDownSession> session = std::move(d->session);
    const QString valueBefore = session ? session->valueBefore() : text();
    // The rows shown are the items the list was filled with: once they were replaced, a row's
    // number no longer names the item the user saw there, and nothing is chosen.
    if (Accept && session && session->itemsReplaced(d->items))
        Accept = false;

    if (d->dropForm)
        d->dropForm->hide();
    d->droppedDown = false;
    d->endDropDown(session.get(), Accept);

    if (Accept) {
        TListBox *list = DropList();
        const int current = list ? list->ItemIndex() : -1;
        SelectIndex(current == -1 ? -1 : itemNumber(list->Items().Objects(current)));
        if (!self)
            return;

        auto *checkList = qobject_cast<TCheckListBox *>(list);
        if (d->multiChoice && checkList) {
            const int checkIndex = checkList->ItemIndex();
            if (checkIndex != -1)
                checkList->setChecked(checkIndex, true);
            // Shown items in list order, then the items a filter hides: hiding never drops a mark.
            QList<ItemObject> collected;
            checkList->appendCheckedObjects(collected, TCheckListBox::Scope::ShownAndHidden);
            d->checkedItems = std::move(collected);
        }
    }

    if (session)
        session->closed(valueBefore);
    if (d->onCloseUp) {
        const TNotifyEvent handler = d->onCloseUp;   // its captures live through the call
        handler(this);
    }
}

void TComboBoxNewPrivate::closeByRule()
{
    q->CloseUp(multiChoice);
}

void TComboBoxNewPrivate::toggleDropDown()
{
    if (droppedDown)
        closeByRule();
    else
        q->DropDown();
}

TListBoxFilterEngine *TComboBoxNewPrivate::checkListEngine() const
{
    auto *list = qobject_cast<THintCheckListBox *>(dropList.data());
    return list ? list->FilterEngine() : nullptr;
}

void TComboBoxNew::ShowOnlyChecked()
{
    TListBoxFilterEngine *engine = d->checkListEngine();
    if (d->multiChoice && d->droppedDown && engine)
        showOnlyMarked(*engine, d->checkedItems);
}

void TComboBoxNew::ShowOnlyUnchecked()
{
    TListBoxFilterEngine *engine = d->checkListEngine();
    if (d->multiChoice && d->droppedDown && engine)
        showOnlyUnmarked(*engine, d->checkedItems, d->items.size());
}

} // namespace ComboBoxNew
