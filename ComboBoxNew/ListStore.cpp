// The list store's own state: where items are added, deleted, checked and selected.

#include "ComboBoxNew/ListStore.h"

#include <algorithm>

namespace ComboBoxNew {

namespace {

// Big batches leave the vectors and the arena with up to twice the room they need.
template <class Container>
void trim(Container &c)
{
    if (c.capacity() > c.size() + c.size() / 4 + 4096)
        c.shrink_to_fit();
}

} // namespace

ListStore::ListStore() : m_collator(listCollator()) {}

void ListStore::add(const QString &text, ItemObject object)
{
    ++m_generation;
    m_pending.push_back(makeItem(text, object));
}

void ListStore::assign(const ListBatchData &batch)
{
    ++m_generation;
    std::vector<ListItem>().swap(m_hiddenBack);
    m_pending.clear();
    m_shown = batch.items;
    m_arena = batch.arena;
    m_fallback = batch.fallback;
    m_garbage = 0;
    m_current = -1;
    m_rankCount = batch.rankCount;
    // Ranks are kept only while sorted: an unsorted list adds items without ranking them, so
    // the batch's ranks would be stale by the time the list is made Sorted.
    m_ranked = m_sorted;
    if (!m_sorted) {
        std::sort(m_shown.begin(), m_shown.end(),
                  [](const ListItem &a, const ListItem &b) { return a.object < b.object; });
    }
}

void ListStore::flush()
{
    if (m_pending.empty())
        return;
    const bool big = m_pending.size() > 1000;
    if (!m_sorted) {
        m_shown.insert(m_shown.end(), m_pending.begin(), m_pending.end());
        m_pending.clear();
    } else {
        rankPending();
        std::vector<ListItem> incoming;
        incoming.swap(m_pending);
        markCurrent();
        addInOrder(incoming);
        findCurrent();
    }
    if (big) {
        trim(m_shown);
        m_pending.shrink_to_fit();
        // Lay the texts out in list order: the filters then read the arena front to back.
        compact();
    }
}

int ListStore::prepareOne(const QString &text, ItemObject object)
{
    flush();
    add(text, object);
    if (!m_sorted)
        return static_cast<int>(m_shown.size());
    rankPending();
    const auto at = std::upper_bound(m_shown.begin(), m_shown.end(), m_pending.front(), byRank);
    return static_cast<int>(at - m_shown.begin());
}

void ListStore::insertPrepared(int pos)
{
    m_shown.insert(m_shown.begin() + pos, m_pending.front());
    m_pending.clear();
    if (m_current >= pos)
        ++m_current;
}

void ListStore::removeShown(int i)
{
    ++m_generation;
    flush();
    if (i < 0 || i >= static_cast<int>(m_shown.size()))
        return;
    release(m_shown[i]);
    m_shown.erase(m_shown.begin() + i);
    if (m_current == i)
        m_current = -1;
    else if (m_current > i)
        --m_current;
    compactIfWasteful();
}

void ListStore::clearShown()
{
    ++m_generation;
    for (const ListItem &item : m_pending)
        release(item);
    m_pending.clear();
    for (const ListItem &item : m_shown)
        release(item);
    std::vector<ListItem>().swap(m_shown);
    m_current = -1;
    compactIfWasteful();
}

void ListStore::clearHidden()
{
    ++m_generation;
    for (const ListItem &item : m_hiddenBack)
        release(item);
    std::vector<ListItem>().swap(m_hiddenBack);
    compactIfWasteful();
}

void ListStore::setCurrent(int index)
{
    m_current = index >= 0 && index < static_cast<int>(m_shown.size()) ? index : -1;
}

void ListStore::setChecked(int i, bool on)
{
    if (i >= 0 && i < static_cast<int>(m_shown.size()))
        m_shown[i].setChecked(on);
}

void ListStore::setCheckedObjects(const ObjectCounter &wanted, bool hiddenToo)
{
    for (ListItem &item : m_shown)
        item.setChecked(wanted.contains(item.object));
    if (hiddenToo) {
        for (ListItem &item : m_hiddenBack)
            item.setChecked(wanted.contains(item.object));
    }
}

void ListStore::setSorted(bool on)
{
    ++m_generation;
    flush();
    if (on == m_sorted)
        return;
    m_sorted = on;
    if (!on) {
        m_ranked = false;  // ranks are kept only while they are needed
        return;
    }
    rerankAll();
    markCurrent();
    std::stable_sort(m_shown.begin(), m_shown.end(), byRank);
    findCurrent();
}

} // namespace ComboBoxNew
