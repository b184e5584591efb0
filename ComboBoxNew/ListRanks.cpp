// Collation ranks: items whose texts compare equal share a rank, and ranks follow the order of
// the sorted lists, so sorting and merging compare numbers instead of texts.

#include "ComboBoxNew/ListStore.h"

#include <QLocale>

#include <algorithm>
#include <bit>
#include <limits>

namespace ComboBoxNew {

namespace {

constexpr quint32 kNone = std::numeric_limits<quint32>::max();

} // namespace

// The order of the sorted lists: the user's locale, case ignored.
QCollator listCollator()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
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
    for (const auto *list : {&m_shown, &m_hiddenBack}) {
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
    for (auto *list : {&m_shown, &m_hiddenBack}) {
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
    for (auto *list : {&m_shown, &m_hiddenBack}) {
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
    for (auto *list : {&m_shown, &m_hiddenBack, &m_pending}) {
        for (ListItem &item : *list)
            item.rank = newRank[item.rank];
    }
    m_rankCount = texts.empty() ? 0 : next + 1;
    m_ranked = true;
}

} // namespace ComboBoxNew
