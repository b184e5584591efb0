#include "ComboBoxNew/TComboBoxNew.h"

#include "ComboBoxNew/ComboBoxNew.h"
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

        if (m_multiChoice && DropCheckListBox) {
            const int checkIndex = DropCheckListBox->ItemIndex();
            if (checkIndex != -1)
                DropCheckListBox->setChecked(checkIndex, true);
            // Shown items in list order, then the items a filter hides: hiding never drops a mark.
            QList<ItemObject> collected;
            DropCheckListBox->appendCheckedObjects(collected, TCheckListBox::Scope::ShownAndHidden);
            m_checkedItems = std::move(collected);
        }
    }

    if (OnCloseUp)
        OnCloseUp(this);
}

void TComboBoxNew::ShowOnlyChecked()
{
    if (!m_multiChoice || !m_droppedDown || !DropCheckListBox)
        return;
    // ShowOnly consumes its argument; CheckedItems must survive.
    QList<ItemObject> copy = m_checkedItems;
    DropCheckListBox->FilterEngine()->ShowOnly(copy);
}

void TComboBoxNew::ShowOnlyUnchecked()
{
    if (!m_multiChoice || !m_droppedDown || !DropCheckListBox)
        return;
    const qsizetype count = m_items.size();
    // One pass over CheckedItems instead of a scan per item number.
    std::vector<bool> checked(size_t(count), false);
    for (ItemObject n : m_checkedItems)
        if (n < ItemObject(count))
            checked[size_t(n)] = true;
    QList<ItemObject> unchecked;
    unchecked.reserve(count);
    for (qsizetype n = 0; n < count; ++n)
        if (!checked[size_t(n)])
            unchecked.append(ItemObject(n));
    DropCheckListBox->FilterEngine()->ShowOnly(unchecked);
}

} // namespace ComboBoxNew
