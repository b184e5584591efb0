#pragma once

// The multiple-choice combo's part of the item-by-item reference: the popup commands and the
// accept written out (SetItemChecked per item number; accepting keeps the marks of hidden items),
// over the reference list of its shared check list. The list may hold the items of an earlier
// drop-down: an item number past the items selects nothing.

#include "ReferenceList.h"

#include <QList>
#include <QStringList>

namespace ComboBoxNewTest {

// The combo's part of the reference, done item by item.
struct ReferenceCombo {
    QStringList items;
    QList<ItemObject> checked;
    bool droppedDown = true;
    bool freeText = false;
    bool prefixFilter = true;  // else typing only seeks
    int itemIndex = -1;
    QString typedText;  // kept from one drop-down to the next
    QStringList itemsShown;  // the items the list was filled with at the last drop-down

    // SelectIndex: an item number past the items selects nothing.
    void selectIndex(int n) { itemIndex = n >= 0 && n < items.size() ? n : -1; }

    void setItemChecked(int n, bool on)
    {
        if (n < 0)
            return;
        const qsizetype at = checked.indexOf(ItemObject(n));
        if (on && at == -1)
            checked.append(ItemObject(n));
        else if (!on && at != -1)
            checked.removeAt(at);
    }

    void command(int c, ReferenceList &list)
    {
        const int count = int(items.size());
        switch (c) {
        case 1:
            for (int n = 0; n < count; ++n)
                setItemChecked(n, true);
            break;
        case 2:
            for (int n = 0; n < count; ++n)
                setItemChecked(n, false);
            break;
        case 3:
            for (int n = 0; n < count; ++n)
                setItemChecked(n, !checked.contains(ItemObject(n)));
            break;
        case 4:
            if (droppedDown) {
                QList<ItemObject> copy = checked;
                list.showOnly(copy);
            }
            break;
        case 5:
            if (droppedDown) {
                QList<ItemObject> unchecked;
                for (int n = 0; n < count; ++n)
                    if (!checked.contains(ItemObject(n)))
                        unchecked.append(ItemObject(n));
                list.showOnly(unchecked);
            }
            break;
        }
        list.setCheckedObjects(checked);
    }

    void accept(ReferenceList &list)
    {
        droppedDown = false;
        const int current = list.itemIndex;
        selectIndex(current == -1 ? -1 : int(list.items[size_t(current)].object));
        if (current != -1)
            list.items[size_t(current)].checked = true;
        checked.clear();
        for (const auto *part : {&list.items, &list.hidden})
            for (const RefItem &item : *part)
                if (item.checked)
                    checked.append(item.object);
    }
};

} // namespace ComboBoxNewTest
