// The drop-down of a combo: filling the shared list, closing it up, and the commands that act on
// it while it is down.

#include "ComboBoxNew/TComboBoxNew.h"

#include "ComboBoxNew/CheckListCommands.h"
#include "ComboBoxNew/DropDownForms.h"
#include "ComboBoxNew/DropDownSession_p.h"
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
    if (isReadOnly() || m_droppedDown)
        return;
    TListBox *list = m_multiChoice ? static_cast<TListBox *>(DropCheckListBox.data())
                                   : static_cast<TListBox *>(DropListBox.data());
    THookedForm *form = m_multiChoice ? CheckListDropForm.data() : ListDropForm.data();
    HintListMembers *hint = hintMembers(list);
    if (!list || !form || !hint)
        return;   // the unit is not started
    if (TComboBoxNew *other = ActiveCombo; other && other != this && other->DroppedDown()) {
        const QPointer<TComboBoxNew> self(this);
        other->closeByRule();
        // The other's handlers have run: they may have deleted this combo, or dropped a list
        // down again. That drop-down stands, and this one does not happen.
        if (!self || m_droppedDown)
            return;
        if (TComboBoxNew *active = ActiveCombo; active && active->DroppedDown())
            return;
    }
    // No combo is active while the list is refilled: a filter that empties it closes nothing.
    ActiveCombo = nullptr;

    // The same list serves every combo: its items and what its engine holds hidden are replaced,
    // so nothing of another combo, and no item twice, is ever shown.
    TListBoxFilterEngine *engine = hint->FilterEngine();
    TListBoxFilterEnginePrivate::get(engine)->cancelPending();
    list->Refill(batch());
    if (m_multiChoice)
        static_cast<THintCheckListBox *>(list)->SetCheckedObjects(m_checkedItems);

    engine->setMode(m_filterMode == TFilterMode::None ? 0 : m_filterMode == TFilterMode::Prefix ? 1 : 2);
    engine->setSeekText(QString());
    engine->setLastSeekMatched(false);
    // The list shows what this combo's typed text lets through from the start, without the
    // contains filter's pause.
    hint->setTypedText(m_typedText);
    if (!m_typedText.isEmpty()) {
        if (m_filterMode == TFilterMode::Prefix)
            engine->FilterPrefix(m_typedText);
        else if (m_filterMode == TFilterMode::Contains)
            engine->FilterContains(m_typedText);
    }
    if (m_itemIndex >= 0) {
        const int count = list->Items().Count();
        for (int row = 0; row < count; ++row) {
            if (list->Items().Objects(row) == ItemObject(m_itemIndex)) {
                list->setItemIndex(row);
                break;
            }
        }
    }

    // The edit shows the typed text while the list is down.
    m_session = std::make_unique<DropDownSession>(this, list, form, availableGeometry(), m_typedText,
                                                  m_items);
    m_dropForm = form;
    m_dropList = list;
    m_droppedDown = true;
    ActiveCombo = this;
    form->setOwner(window());
    m_session->watchOutside();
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
    if (m_session)   // showing the form may already have closed it again
        m_session->opened();
}

QRect TComboBoxNew::availableGeometry() const
{
    if (const QScreen *s = screen())
        return s->availableGeometry();
    return QRect(QPoint(0, 0), QSize(1024, 768));
}

void TComboBoxNew::showTypedText()
{
    if (const HintListMembers *hint = hintMembers(m_dropList))
        setText(hint->TypedText());
}

void TComboBoxNew::endDropDown(DropDownSession *session, bool accept)
{
    if (session)
        session->stopWatching();
    if (HintListMembers *hint = hintMembers(m_dropList)) {
        // A contains filter still counting would filter a list nobody sees.
        TListBoxFilterEnginePrivate::get(hint->FilterEngine())->cancelPending();
        if (session)
            m_typedText = hint->TypedText();
    }
    // Nothing typed: the edit showed the value greyed, and the value stays. Typed text stays
    // only where accepting keeps a free text.
    if (session)
        session->restoreEdit(accept && !m_typedText.isEmpty());
}

void TComboBoxNew::CloseUp(bool Accept)
{
    if (m_inCloseUp || isReadOnly())
        return;
    // The lists and forms are shared: while another combo is down they are that combo's, and
    // closing them from here would leave it down without its list and take its choice as ours.
    if (TComboBoxNew *active = ActiveCombo; active && active != this && active->DroppedDown())
        return;
    m_inCloseUp = true;
    // Hiding the form or a handler may call back in here; the flag turns those calls away and
    // is cleared also when a handler throws. A handler may delete the combo: nothing of it is
    // touched once it is gone.
    const QPointer<TComboBoxNew> self(this);
    const auto clearFlag = qScopeGuard([self] {
        if (self)
            self->m_inCloseUp = false;
    });
    const std::unique_ptr<DropDownSession> session = std::move(m_session);
    const QString valueBefore = session ? session->valueBefore() : text();
    // The rows shown are the items the list was filled with: once they were replaced, a row's
    // number no longer names the item the user saw there, and nothing is chosen.
    if (Accept && session && session->itemsReplaced(m_items))
        Accept = false;

    if (m_dropForm)
        m_dropForm->hide();
    m_droppedDown = false;
    endDropDown(session.get(), Accept);

    if (Accept) {
        TListBox *list = DropList();
        const int current = list ? list->ItemIndex() : -1;
        SelectIndex(current == -1 ? -1 : itemNumber(list->Items().Objects(current)));
        if (!self)
            return;

        auto *checkList = qobject_cast<TCheckListBox *>(list);
        if (m_multiChoice && checkList) {
            const int checkIndex = checkList->ItemIndex();
            if (checkIndex != -1)
                checkList->setChecked(checkIndex, true);
            // Shown items in list order, then the items a filter hides: hiding never drops a mark.
            QList<ItemObject> collected;
            checkList->appendCheckedObjects(collected, TCheckListBox::Scope::ShownAndHidden);
            m_checkedItems = std::move(collected);
        }
    }

    if (session)
        session->closed(valueBefore);
    if (OnCloseUp) {
        const TNotifyEvent handler = OnCloseUp;   // its captures live through the call
        handler(this);
    }
}

void TComboBoxNew::closeByRule()
{
    CloseUp(m_multiChoice);
}

void TComboBoxNew::toggleDropDown()
{
    if (m_droppedDown)
        closeByRule();
    else
        DropDown();
}

TListBoxFilterEngine *TComboBoxNew::checkListEngine() const
{
    auto *list = qobject_cast<THintCheckListBox *>(m_dropList.data());
    return list ? list->FilterEngine() : nullptr;
}

void TComboBoxNew::ShowOnlyChecked()
{
    TListBoxFilterEngine *engine = checkListEngine();
    if (m_multiChoice && m_droppedDown && engine)
        showOnlyMarked(*engine, m_checkedItems);
}

void TComboBoxNew::ShowOnlyUnchecked()
{
    TListBoxFilterEngine *engine = checkListEngine();
    if (m_multiChoice && m_droppedDown && engine)
        showOnlyUnmarked(*engine, m_checkedItems, m_items.size());
}

} // namespace ComboBoxNew
