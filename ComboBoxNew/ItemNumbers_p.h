#pragma once

#include "ComboBoxNew/ItemObject.h"

#include <QList>

#include <vector>

namespace ComboBoxNew {

// Which of the item numbers 0..count-1 a list of item numbers holds, in one pass.
inline std::vector<bool> presentNumbers(const QList<ItemObject> &numbers, qsizetype count)
{
    std::vector<bool> present(size_t(count), false);
    for (ItemObject n : numbers)
        if (n < ItemObject(count))
            present[size_t(n)] = true;
    return present;
}

} // namespace ComboBoxNew
