// The moves of items between the shown list and Hidden, each with the result of the
// item-by-item operations it stands for.

#include "ComboBoxNew/ListStore.h"

#include <algorithm>

namespace ComboBoxNew {

namespace {

// More runs than this and a plain stable sort is cheaper than merging them one by one.
constexpr size_t kMostRuns = 16;

// Sorts by rank, equal ranks in their order: what comes back from Hidden is a few runs of falling
// ranks (each a stretch of a sorted list, turned around), so each run is turned back, its equal
// ranks again in their order, and the runs are merged, the earlier first on ties.
void stableSortByRank(std::vector<ListItem> &items)
{
    std::vector<size_t> runStarts{0};
    for (size_t i = 1; i < items.size(); ++i) {
        if (items[i].rank > items[i - 1].rank) {
            runStarts.push_back(i);
            if (runStarts.size() > kMostRuns) {
                std::stable_sort(items.begin(), items.end(), byRank);
                return;
            }
        }
    }
    runStarts.push_back(items.size());
    const auto at = [&](size_t i) { return items.begin() + static_cast<std::ptrdiff_t>(i); };
    for (size_t r = 0; r + 1 < runStarts.size(); ++r) {
        const size_t end = runStarts[r + 1];
        std::reverse(at(runStarts[r]), at(end));
        for (size_t i = runStarts[r]; i < end;) {
            size_t j = i + 1;
            while (j < end && items[j].rank == items[i].rank)
                ++j;
            std::reverse(at(i), at(j));
            i = j;
        }
        if (r > 0)
            std::inplace_merge(items.begin(), at(runStarts[r]), at(end), byRank);
    }
}

} // namespace

void ListStore::hideFailing(const unsigned char *passes, size_t failing)
{
    // One allocation, not a doubling per power of two: at a million items each new block is
    // tens of megabytes of fresh pages.
    m_hiddenBack.reserve(m_hiddenBack.size() + failing);
    // Hidden is kept last entry first: the failing items go to its front by going to the back.
    for (size_t i = m_shown.size(); i-- > 0;) {
        if (!passes[i]) {
            m_hiddenBack.push_back(m_shown[i]);
            m_hiddenBack.back().flags &= ~ListItem::Current;
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < m_shown.size(); ++i) {
        if (passes[i])
            m_shown[kept++] = m_shown[i];
    }
    m_shown.resize(kept);
}

bool ListStore::restore()
{
    ++m_generation;
    flush();
    if (m_hiddenBack.empty())
        return false;
    markCurrent();
    // Last entry first is the order Hidden is kept in. Hidden keeps its room for the next
    // filter step.
    addInOrder(m_hiddenBack);
    m_hiddenBack.clear();
    findCurrent();
    return true;
}

bool ListStore::unhideFront(size_t count)
{
    ++m_generation;
    flush();
    count = std::min(count, m_hiddenBack.size());
    if (count == 0)
        return false;
    markCurrent();
    const auto from = m_hiddenBack.end() - static_cast<std::ptrdiff_t>(count);
    std::vector<ListItem> incoming(from, m_hiddenBack.end());
    m_hiddenBack.erase(from, m_hiddenBack.end());
    addInOrder(incoming);
    findCurrent();
    return true;
}

bool ListStore::keepOnly(ObjectCounter &wanted)
{
    ++m_generation;
    flush();
    const size_t count = m_shown.size();
    std::vector<unsigned char> keep(count);
    size_t keptCount = 0;
    for (size_t i = count; i-- > 0;)
        keptCount += keep[i] = wanted.take(m_shown[i].object) ? 1 : 0;
    if (keptCount == count)
        return false;

    markCurrent();
    hideFailing(keep.data(), count - keptCount);
    findCurrent();
    return true;
}

// Adds the items one after the other as AddObject would: appended, or in a sorted list each
// behind the items that compare equal to it (those already there and those added before it).
// That is one stable sort of the newcomers and one merge that puts the old items first on ties,
// done from the back in place.
void ListStore::addInOrder(std::vector<ListItem> &incoming)
{
    if (incoming.empty())
        return;
    if (!m_sorted) {
        m_shown.insert(m_shown.end(), incoming.begin(), incoming.end());
        return;
    }
    stableSortByRank(incoming);
    size_t a = m_shown.size();
    size_t b = incoming.size();
    m_shown.resize(a + b);
    for (size_t out = a + b; b > 0;) {
        if (a > 0 && m_shown[a - 1].rank > incoming[b - 1].rank)
            m_shown[--out] = m_shown[--a];
        else
            m_shown[--out] = incoming[--b];
    }
}

void ListStore::markCurrent()
{
    if (m_current >= 0 && m_current < static_cast<int>(m_shown.size()))
        m_shown[m_current].flags |= ListItem::Current;
}

void ListStore::findCurrent()
{
    m_current = -1;
    for (size_t i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i].flags & ListItem::Current) {
            m_shown[i].flags &= ~ListItem::Current;
            m_current = static_cast<int>(i);
        }
    }
}

} // namespace ComboBoxNew
