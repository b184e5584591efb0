#include "ComboBoxNew/TComboBoxNew.h"

#include "ComboBoxNew/ComboBoxNew.h"
#include "ComboBoxNew/ItemNumbers_p.h"
#include "ComboBoxNew/THintListBox.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QScopeGuard>

#include <climits>

namespace ComboBoxNew {

QPointer<TComboBoxNew> ActiveCombo;

namespace {

// A list item's object as an item number; anything that cannot be one selects nothing.
int itemNumber(ItemObject object)
{
    return object <= ItemObject(INT_MAX) ? int(object) : -1;
}

} // namespace

TComboBoxNew::TComboBoxNew(QWidget *parent) : QLineEdit(parent) {}

TComboBoxNew::~TComboBoxNew() = default;

TListBox *TComboBoxNew::DropList() const
{
    return static_cast<TListBox *>(m_dropList.data());
}

void TComboBoxNew::setDropList(TListBox *list)
{
    m_dropList = list;
}

void TComboBoxNew::SelectIndex(int N)
{
    if (N >= 0 && N < m_items.size()) {
        m_itemIndex = N;
        setText(m_items.at(N));
        setModified(true);
        if (OnSelect)
            OnSelect(this);
        setCursorPosition(0);
        return;
    }
    m_itemIndex = -1;
    if (!m_freeText) {
        // QLineEdit::setText clears the modified flag; no valid item must leave it as it was.
        const bool wasModified = isModified();
        setText(QString());
        setModified(wasModified);
    }
}

bool TComboBoxNew::IsItemChecked(int N) const
{
    return N >= 0 && m_checkedItems.contains(ItemObject(N));
}

void TComboBoxNew::SetItemChecked(int N, bool Checked)
{
    if (N < 0)
        return;
    const qsizetype at = m_checkedItems.indexOf(ItemObject(N));
    if (Checked && at == -1)
        m_checkedItems.append(ItemObject(N));
    else if (!Checked && at != -1)
        m_checkedItems.removeAt(at);
}

void TComboBoxNew::CloseUp(bool Accept)
{
    if (m_inCloseUp || isReadOnly())
        return;
    m_inCloseUp = true;
    // Hiding the form or a handler may call back in here; the flag turns those calls away and
    // is cleared also when a handler throws.
    const auto clearFlag = qScopeGuard([this] { m_inCloseUp = false; });

    if (m_dropForm)
        m_dropForm->hide();
    m_droppedDown = false;

    if (Accept) {
        TListBox *list = DropList();
        const int current = list ? list->ItemIndex() : -1;
        SelectIndex(current == -1 ? -1 : itemNumber(list->Items().Objects(current)));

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

    if (OnCloseUp)
        OnCloseUp(this);
}

TListBoxFilterEngine *TComboBoxNew::checkListEngine() const
{
    auto *list = qobject_cast<THintCheckListBox *>(m_dropList.data());
    return list ? list->FilterEngine() : nullptr;
}

void TComboBoxNew::ShowOnlyChecked()
{
    TListBoxFilterEngine *engine = checkListEngine();
    if (!m_multiChoice || !m_droppedDown || !engine)
        return;
    // ShowOnly consumes its argument; CheckedItems must survive.
    QList<ItemObject> copy = m_checkedItems;
    engine->ShowOnly(copy);
}

void TComboBoxNew::ShowOnlyUnchecked()
{
    TListBoxFilterEngine *engine = checkListEngine();
    if (!m_multiChoice || !m_droppedDown || !engine)
        return;
    const qsizetype count = m_items.size();
    // One pass over CheckedItems instead of a scan per item number.
    const std::vector<bool> checked = presentNumbers(m_checkedItems, count);
    QList<ItemObject> unchecked;
    unchecked.reserve(count);
    for (qsizetype n = 0; n < count; ++n)
        if (!checked[size_t(n)])
            unchecked.append(ItemObject(n));
    engine->ShowOnly(unchecked);
}

} // namespace ComboBoxNew
