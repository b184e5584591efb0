#pragma once

// How many times each object occurs in a list of objects, for linear-time set operations on the
// items of a list box. Item objects are mostly small item numbers: those are counted in a plain
// array, anything else in a hash.

#include "ComboBoxNew/ItemObject.h"

#include <QList>

#include <QHash>

#include <algorithm>
#include <vector>

namespace ComboBoxNew {

class ObjectCounter
{
public:
    explicit ObjectCounter(const QList<ItemObject> &objects)
    {
        ItemObject maxValue = 0;
        for (const ItemObject o : objects)
            maxValue = std::max(maxValue, o);
        m_dense = !objects.isEmpty()
                  && maxValue < static_cast<ItemObject>(4 * objects.size() + 1024);
        if (m_dense)
            m_counts.assign(maxValue + 1, 0);
        for (const ItemObject o : objects)
            ++slot(o);
    }

    bool contains(ItemObject o) const { return count(o) > 0; }

    quint32 count(ItemObject o) const
    {
        if (m_dense)
            return o < m_counts.size() ? m_counts[o] : 0;
        return m_hash.value(o, 0);
    }

    // Uses up one occurrence of o; false when none is left.
    bool take(ItemObject o)
    {
        if (m_dense) {
            if (o >= m_counts.size() || m_counts[o] == 0)
                return false;
            --m_counts[o];
            return true;
        }
        auto it = m_hash.find(o);
        if (it == m_hash.end() || *it == 0)
            return false;
        --*it;
        return true;
    }

private:
    quint32 &slot(ItemObject o) { return m_dense ? m_counts[o] : m_hash[o]; }

    bool m_dense = false;
    std::vector<quint32> m_counts;
    QHash<ItemObject, quint32> m_hash;
};

} // namespace ComboBoxNew
