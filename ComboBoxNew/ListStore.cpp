#include "ComboBoxNew/ListStore_p.h"

#include <QLocale>

#include <algorithm>
#include <bit>
#include <limits>

namespace ComboBoxNew {

namespace {

constexpr quint32 kNone = std::numeric_limits<quint32>::max();

bool byRank(const ListItem &a, const ListItem &b)
{
    return a.rank < b.rank;
}

// Big batches leave the vectors and the arena with up to twice the room they need.
template <class Container>
void trim(Container &c)
{
    if (c.capacity() > c.size() + c.size() / 4 + 4096)
        c.shrink_to_fit();
}

// The order of the sorted lists: the user's locale, case ignored.
QCollator listCollator()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

ListStore::ListStore() : m_collator(listCollator()) {}

QString ListStore::text(const ListItem &item) const
{
    if (isFallback(item))
        return m_fallback[item.text];
    return AnsiText::decode(bytes(item));
}

void ListStore::add(const QString &text, ItemObject object)
{
    m_pending.push_back(makeItem(text, object));
}

ListItem ListStore::makeItem(const QString &text, ItemObject object)
{
    ListItem item;
    item.object = object;
    const size_t at = m_arena.size();
    if (text.size() <= std::numeric_limits<quint16>::max()
        && at + static_cast<size_t>(text.size()) <= std::numeric_limits<quint32>::max()
        && AnsiText::encode(text, m_arena)) {
        item.text = static_cast<quint32>(at);
        item.length = static_cast<quint16>(m_arena.size() - at);
    } else {
        m_arena.resize(at);
        item.flags |= ListItem::Fallback;
        item.text = static_cast<quint32>(m_fallback.size());
        m_fallback.push_back(text);
    }
    return item;
}

void ListStore::assign(const ListBatchData &batch)
{
    std::vector<ListItem>().swap(m_hidden);
    m_pending.clear();
    m_shown = batch.items;
    m_arena = batch.arena;
    m_fallback = batch.fallback;
    m_garbage = 0;
    m_current = -1;
    m_rankCount = batch.rankCount;
    m_ranked = true;
    if (!m_sorted) {
        std::sort(m_shown.begin(), m_shown.end(),
                  [](const ListItem &a, const ListItem &b) { return a.object < b.object; });
    }
}

ListBatchData ListStore::prepare(const QStringList &texts)
{
    // Sort keys make the one sort cheap; equal texts keep their number order.
    const QCollator collator = listCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(texts.size()));
    for (const QString &text : texts)
        keys.push_back(collator.sortKey(text));
    std::vector<quint32> order(keys.size());
    for (quint32 n = 0; n < order.size(); ++n)
        order[n] = n;
    std::stable_sort(order.begin(), order.end(),
                     [&](quint32 a, quint32 b) { return keys[a].compare(keys[b]) < 0; });

    ListStore texts_;
    size_t characters = 0;
    for (const QString &text : texts)
        characters += static_cast<size_t>(text.size());
    texts_.m_arena.reserve(characters);
    ListBatchData batch;
    batch.items.reserve(order.size());
    quint32 rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && keys[order[k - 1]].compare(keys[order[k]]) != 0)
            ++rank;
        batch.items.push_back(texts_.makeItem(texts[order[k]], order[k]));
        batch.items.back().rank = rank;
    }
    batch.rankCount = order.empty() ? 0 : rank + 1;
    batch.arena = std::move(texts_.m_arena);
    batch.fallback = std::move(texts_.m_fallback);
    return batch;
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
        addInOrder(std::move(incoming));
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
    for (const ListItem &item : m_hidden)
        release(item);
    std::vector<ListItem>().swap(m_hidden);
    compactIfWasteful();
}

TListBatch::TListBatch() : m_data(std::make_shared<const ListBatchData>()) {}

TListBatch::TListBatch(const QStringList &texts)
    : m_data(std::make_shared<const ListBatchData>(ListStore::prepare(texts)))
{
}

TListBatch::~TListBatch() = default;
TListBatch::TListBatch(const TListBatch &) = default;
TListBatch &TListBatch::operator=(const TListBatch &) = default;

qsizetype TListBatch::size() const
{
    return static_cast<qsizetype>(m_data->items.size());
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
        for (ListItem &item : m_hidden)
            item.setChecked(wanted.contains(item.object));
    }
}

void ListStore::setSorted(bool on)
{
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

bool ListStore::restore()
{
    flush();
    if (m_hidden.empty())
        return false;
    markCurrent();
    std::vector<ListItem> incoming(m_hidden.rbegin(), m_hidden.rend());
    std::vector<ListItem>().swap(m_hidden);
    addInOrder(std::move(incoming));
    findCurrent();
    return true;
}

bool ListStore::keepOnly(ObjectCounter &wanted)
{
    flush();
    const size_t count = m_shown.size();
    std::vector<unsigned char> keep(count);
    size_t keptCount = 0;
    for (size_t i = count; i-- > 0;)
        keptCount += keep[i] = wanted.take(m_shown[i].object) ? 1 : 0;
    if (keptCount == count)
        return false;

    markCurrent();
    std::vector<ListItem> kept;
    std::vector<ListItem> newHidden;
    kept.reserve(keptCount);
    newHidden.reserve(count - keptCount + m_hidden.size());
    for (size_t i = 0; i < count; ++i) {
        if (keep[i]) {
            kept.push_back(m_shown[i]);
        } else {
            newHidden.push_back(m_shown[i]);
            newHidden.back().flags &= ~ListItem::Current;
        }
    }
    newHidden.insert(newHidden.end(), m_hidden.begin(), m_hidden.end());
    m_shown = std::move(kept);
    m_hidden = std::move(newHidden);
    findCurrent();
    return true;
}

// Adds the items one after the other as AddObject would: appended, or in a sorted list each
// behind the items that compare equal to it (those already there and those added before it).
// That is one stable sort of the newcomers and one merge that puts the old items first on ties.
void ListStore::addInOrder(std::vector<ListItem> &&incoming)
{
    if (incoming.empty())
        return;
    if (!m_sorted) {
        m_shown.insert(m_shown.end(), incoming.begin(), incoming.end());
        return;
    }
    std::stable_sort(incoming.begin(), incoming.end(), byRank);
    std::vector<ListItem> merged;
    merged.reserve(m_shown.size() + incoming.size());
    auto a = m_shown.cbegin();
    auto b = incoming.cbegin();
    while (a != m_shown.cend() && b != incoming.cend()) {
        if (b->rank < a->rank)
            merged.push_back(*b++);
        else
            merged.push_back(*a++);
    }
    merged.insert(merged.end(), a, m_shown.cend());
    merged.insert(merged.end(), b, incoming.cend());
    m_shown = std::move(merged);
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

// Gives the pending items ranks consistent with those of the items present. A few newcomers
// are searched among the ranks present; a batch ranks everything afresh through sort keys.
void ListStore::rankPending()
{
    if (!m_ranked) {
        rerankAll();
        return;
    }
    std::vector<const ListItem *> rep(m_rankCount, nullptr);
    for (const auto *list : {&m_shown, &m_hidden}) {
        for (const ListItem &item : *list)
            rep[item.rank] = &item;
    }
    std::vector<quint32> present;
    for (quint32 r = 0; r < m_rankCount; ++r) {
        if (rep[r])
            present.push_back(r);
    }
    const size_t k = m_pending.size();
    const size_t searchCost = k * (std::bit_width(present.size()) + 1);
    if (searchCost >= present.size() + k) {
        rerankAll();
        return;
    }

    struct NewKey
    {
        size_t gap;
        size_t pending;
        QString text;
    };
    std::vector<NewKey> newKeys;
    std::vector<QString> repText(present.size());
    auto textOf = [&](size_t p) -> const QString & {
        if (repText[p].isNull())
            repText[p] = text(*rep[present[p]]);
        return repText[p];
    };
    for (size_t i = 0; i < k; ++i) {
        QString t = text(m_pending[i]);
        size_t lo = 0;
        size_t hi = present.size();
        bool equal = false;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            const int c = m_collator.compare(t, textOf(mid));
            if (c == 0) {
                m_pending[i].rank = present[mid];
                equal = true;
                break;
            }
            if (c < 0)
                hi = mid;
            else
                lo = mid + 1;
        }
        if (!equal)
            newKeys.push_back({lo, i, std::move(t)});
    }
    std::stable_sort(newKeys.begin(), newKeys.end(), [this](const NewKey &a, const NewKey &b) {
        if (a.gap != b.gap)
            return a.gap < b.gap;
        return m_collator.compare(a.text, b.text) < 0;
    });

    std::vector<quint32> oldToNew(m_rankCount, kNone);
    std::vector<quint32> pendingNew(k, kNone);
    quint32 next = 0;
    size_t n = 0;
    for (size_t g = 0; g <= present.size(); ++g) {
        for (bool first = true; n < newKeys.size() && newKeys[n].gap == g; ++n) {
            if (!first && m_collator.compare(newKeys[n - 1].text, newKeys[n].text) != 0)
                ++next;
            if (first)
                first = false;
            pendingNew[newKeys[n].pending] = next;
            if (n + 1 == newKeys.size() || newKeys[n + 1].gap != g)
                ++next;
        }
        if (g < present.size())
            oldToNew[present[g]] = next++;
    }
    for (auto *list : {&m_shown, &m_hidden}) {
        for (ListItem &item : *list)
            item.rank = oldToNew[item.rank];
    }
    for (size_t i = 0; i < k; ++i)
        m_pending[i].rank = pendingNew[i] != kNone ? pendingNew[i] : oldToNew[m_pending[i].rank];
    m_rankCount = next;
}

void ListStore::rerankAll()
{
    // Each distinct rank of the items present is one source (every item, when there are no
    // ranks yet), and so is each pending item; item.rank holds the source index meanwhile.
    // Sources are ordered by the collator's own comparison, the one the binary search uses.
    std::vector<QString> texts;
    std::vector<quint32> sourceOfRank(m_ranked ? m_rankCount : 0, kNone);
    for (auto *list : {&m_shown, &m_hidden}) {
        for (ListItem &item : *list) {
            if (m_ranked) {
                quint32 &source = sourceOfRank[item.rank];
                if (source == kNone) {
                    source = static_cast<quint32>(texts.size());
                    texts.push_back(text(item));
                }
                item.rank = source;
            } else {
                item.rank = static_cast<quint32>(texts.size());
                texts.push_back(text(item));
            }
        }
    }
    for (ListItem &item : m_pending) {
        item.rank = static_cast<quint32>(texts.size());
        texts.push_back(text(item));
    }

    std::vector<quint32> order(texts.size());
    for (quint32 i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        return m_collator.compare(texts[a], texts[b]) < 0;
    });
    std::vector<quint32> newRank(texts.size());
    quint32 next = 0;
    for (size_t t = 0; t < order.size(); ++t) {
        if (t > 0 && m_collator.compare(texts[order[t - 1]], texts[order[t]]) != 0)
            ++next;
        newRank[order[t]] = next;
    }
    for (auto *list : {&m_shown, &m_hidden, &m_pending}) {
        for (ListItem &item : *list)
            item.rank = newRank[item.rank];
    }
    m_rankCount = texts.empty() ? 0 : next + 1;
    m_ranked = true;
}

void ListStore::release(const ListItem &item)
{
    if (isFallback(item)) {
        m_fallback[item.text] = QString();
        m_garbage += 64;  // rough weight of a text kept apart
    } else {
        m_garbage += item.length;
    }
}

void ListStore::compactIfWasteful()
{
    const size_t weight = m_arena.size() + 64 * m_fallback.size();
    if (m_garbage >= 65536 && m_garbage * 2 >= weight)
        compact();
}

void ListStore::compact()
{
    std::string arena;
    arena.reserve(m_arena.size() - std::min(m_arena.size(), m_garbage));
    std::vector<QString> fallback;
    for (auto *list : {&m_shown, &m_hidden, &m_pending}) {
        for (ListItem &item : *list) {
            if (isFallback(item)) {
                const quint32 index = static_cast<quint32>(fallback.size());
                fallback.push_back(std::move(m_fallback[item.text]));
                item.text = index;
            } else {
                const quint32 at = static_cast<quint32>(arena.size());
                arena.append(bytes(item));
                item.text = at;
            }
        }
    }
    m_arena = std::move(arena);
    m_fallback = std::move(fallback);
    m_garbage = 0;
}

} // namespace ComboBoxNew
