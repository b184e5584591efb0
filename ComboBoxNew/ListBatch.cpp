// Batches: a list of texts sorted and converted once, as a sorted list keeps them.

#include "ComboBoxNew/ListStore.h"
#include "ComboBoxNew/SortKeys.h"
#include "ComboBoxNew/TListBatch_p.h"

#include <QHashFunctions>
#include <QLocale>
#include <QThreadPool>

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <string_view>

namespace ComboBoxNew {

namespace {

// Below this a second thread costs more than it saves.
constexpr qsizetype kSplitFrom = 20000;
constexpr quint32 kEmpty = 0xffffffffu;

// How a batch's texts are compared while it is sorted: by Qt's sort keys where they follow its
// comparison. In the C locale the keys are the texts' bytes, case and all, while the comparison
// folds the case of each character: there the case-folded texts serve as keys. Where the
// platform's keys do not follow the comparison, the texts are compared themselves.
enum class Keying { Collation, Folded, Texts };

Keying batchKeying()
{
    if (QLocale().language() == QLocale::C)
        return Keying::Folded;
    return sortKeysFollowTheCollator() ? Keying::Collation : Keying::Texts;
}

// Equal texts are keyed and sorted once: each text is given the number of its distinct text.
// With two parts, each thread takes the texts of one half of the hash values.
struct DistinctTexts
{
    std::vector<quint32> of;                  // per text
    std::vector<std::vector<quint32>> first;  // per part: its distinct texts' first text

    DistinctTexts(const QStringList &textList, int parts)
        : of(static_cast<size_t>(textList.size())), first(static_cast<size_t>(parts))
    {
        const size_t count = of.size();
        std::vector<size_t> hashes(count);
        onBothCores(parts > 1, [&](int part) {
            const auto [from, to] = halfOf(count, part, parts);
            for (size_t i = from; i < to; ++i)
                hashes[i] = qHash(QStringView(textList[static_cast<qsizetype>(i)]));
        });
        // Bit 31 of the hash: the table's slots are taken from its lowest bits.
        const auto partOf = [parts](size_t hash) {
            return parts == 1 ? 0 : static_cast<int>((hash >> 31) & 1);
        };
        size_t inSecond = 0;
        for (const size_t hash : hashes)
            inSecond += static_cast<size_t>(partOf(hash));
        onBothCores(parts > 1, [&](int part) {
            std::vector<quint32> &own = first[static_cast<size_t>(part)];
            // At most half full, however the hash values split.
            const size_t texts = part == 1 ? inSecond : count - inSecond;
            const size_t tableSize = std::bit_ceil(2 * texts + 16);
            std::vector<quint32> table(tableSize, kEmpty);
            for (size_t i = 0; i < count; ++i) {
                if (partOf(hashes[i]) != part)
                    continue;
                size_t slot = hashes[i] & (tableSize - 1);
                for (;; slot = (slot + 1) & (tableSize - 1)) {
                    const quint32 seen = table[slot];
                    if (seen == kEmpty) {
                        table[slot] = static_cast<quint32>(own.size());
                        of[i] = static_cast<quint32>(own.size());
                        own.push_back(static_cast<quint32>(i));
                        break;
                    }
                    const quint32 text = own[seen];
                    if (hashes[text] == hashes[i]
                        && textList[text] == textList[static_cast<qsizetype>(i)]) {
                        of[i] = seen;
                        break;
                    }
                }
            }
        });
        // Numbers run on from the first part's into the second's.
        if (parts > 1) {
            const quint32 offset = static_cast<quint32>(first[0].size());
            for (size_t i = 0; i < count; ++i) {
                if (partOf(hashes[i]) == 1)
                    of[i] += offset;
            }
        }
    }

    size_t count() const
    {
        size_t n = 0;
        for (const auto &part : first)
            n += part.size();
        return n;
    }
};

// The sort keys of one part's distinct texts, and the part sorted by them. The keys are Qt's
// collation keys; in the C locale each text's characters folded as
// QString::compare(…, Qt::CaseInsensitive) folds them, a low surrogate with its pair (two such
// keys compare as that comparison compares the texts); where the platform's keys do not follow
// the collator, the texts themselves.
struct SortedPart
{
    // A distinct text in the sort: its first eight folded characters packed decide most
    // comparisons without reading the key. A character past 16 bits (a code point beyond U+FFFF)
    // ends the packing at 0xffff, U+FFFF included: two texts tied there are decided by the key,
    // not by the characters after it.
    struct Entry
    {
        quint64 high = 0;
        quint64 low = 0;
        quint32 key = 0;       // in this part's keys
        quint32 distinct = 0;  // its number among all distinct texts
    };

    Keying keying;
    QCollator collator = listCollator();
    std::vector<QCollatorSortKey> keys{};
    std::vector<QStringView> texts{};
    std::vector<char32_t> folded{};
    std::vector<size_t> foldedStart{};
    std::vector<Entry> entries{};

    void add(QStringView text, quint32 distinct)
    {
        Entry entry;
        entry.distinct = distinct;
        if (keying == Keying::Collation) {
            entry.key = static_cast<quint32>(keys.size());
            keys.push_back(collator.sortKey(text.toString()));
        } else if (keying == Keying::Texts) {
            entry.key = static_cast<quint32>(texts.size());
            texts.push_back(text);
        } else {
            entry.key = static_cast<quint32>(foldedStart.size());
            const size_t start = folded.size();
            foldedStart.push_back(start);
            char32_t last = 0;
            for (const QChar c : text) {
                char32_t unit = c.unicode();
                if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
                    unit = QChar::surrogateToUcs4(static_cast<char16_t>(last),
                                                  static_cast<char16_t>(unit));
                last = c.unicode();
                folded.push_back(QChar::toCaseFolded(unit));
            }
            for (size_t k = 0; k < 8 && start + k < folded.size(); ++k) {
                const quint64 unit = std::min<char32_t>(folded[start + k], 0xffff);
                (k < 4 ? entry.high : entry.low) |= unit << (16 * (3 - k % 4));
                if (unit == 0xffff)
                    break;
            }
        }
        entries.push_back(entry);
    }

    std::u32string_view foldedKey(quint32 key) const
    {
        const size_t start = foldedStart[key];
        const size_t end = key + 1 < foldedStart.size() ? foldedStart[key + 1] : folded.size();
        return {folded.data() + start, end - start};
    }

    void sort()
    {
        std::sort(entries.begin(), entries.end(), [this](const Entry &a, const Entry &b) {
            return compare(*this, a, *this, b) < 0;
        });
    }

    static int compare(const SortedPart &partA, const Entry &a, const SortedPart &partB,
                       const Entry &b)
    {
        if (partA.keying == Keying::Collation)
            return partA.keys[a.key].compare(partB.keys[b.key]);
        if (partA.keying == Keying::Texts) {
            const int c = partA.collator.compare(partA.texts[a.key], partB.texts[b.key]);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        if (a.high != b.high)
            return a.high < b.high ? -1 : 1;
        if (a.low != b.low)
            return a.low < b.low ? -1 : 1;
        const int c = partA.foldedKey(a.key).compare(partB.foldedKey(b.key));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
};

} // namespace

ListBatchData ListStore::prepare(const QStringList &texts)
{
    const size_t count = static_cast<size_t>(texts.size());
    const int parts = texts.size() >= kSplitFrom ? 2 : 1;
    const Keying keying = batchKeying();

    // Each part keys and sorts its own distinct texts; the two sorted parts are then merged.
    const DistinctTexts distinct(texts, parts);
    std::vector<SortedPart> sorted(static_cast<size_t>(parts), SortedPart{keying});
    onBothCores(parts > 1, [&](int part) {
        SortedPart &own = sorted[static_cast<size_t>(part)];
        const std::vector<quint32> &first = distinct.first[static_cast<size_t>(part)];
        const quint32 offset = part == 0 ? 0 : static_cast<quint32>(distinct.first[0].size());
        own.entries.reserve(first.size());
        for (size_t d = 0; d < first.size(); ++d)
            own.add(texts[first[d]], offset + static_cast<quint32>(d));
        own.sort();
    });
    const quint32 secondFrom = static_cast<quint32>(distinct.first[0].size());
    const auto partOf = [&](const SortedPart::Entry &e) -> const SortedPart & {
        return sorted[e.distinct < secondFrom ? 0 : 1];
    };
    std::vector<SortedPart::Entry> order;
    if (parts == 1) {
        order = std::move(sorted[0].entries);
    } else {
        order.resize(distinct.count());
        std::merge(sorted[0].entries.begin(), sorted[0].entries.end(), sorted[1].entries.begin(),
                   sorted[1].entries.end(), order.begin(),
                   [&](const SortedPart::Entry &a, const SortedPart::Entry &b) {
                       return SortedPart::compare(partOf(a), a, partOf(b), b) < 0;
                   });
    }

    // Distinct texts that still compare equal share a rank.
    std::vector<quint32> rankOf(order.size());
    quint32 rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const SortedPart::Entry &entry = order[k];
        if (k > 0 && SortedPart::compare(partOf(order[k - 1]), order[k - 1], partOf(entry), entry))
            ++rank;
        rankOf[entry.distinct] = rank;
    }
    const quint32 rankCount = order.empty() ? 0 : rank + 1;
    sorted.clear();

    // The texts by rank, equal ones in number order: a counting sort.
    std::vector<quint32> start(rankCount + 1, 0);
    for (size_t i = 0; i < count; ++i)
        ++start[rankOf[distinct.of[i]] + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<quint32> textOrder(count);
    for (size_t i = 0; i < count; ++i)
        textOrder[start[rankOf[distinct.of[i]]]++] = static_cast<quint32>(i);

    // Converted in sort order, so that a filter reads the arena front to back; each half at once
    // into a store of its own, the second then appended to the first.
    ListStore low;
    ListStore high;
    onBothCores(parts > 1, [&](int part) {
        ListStore &own = part == 0 ? low : high;
        const auto [from, to] = halfOf(count, part, parts);
        size_t characters = 0;
        for (size_t k = from; k < to; ++k)
            characters += static_cast<size_t>(texts[textOrder[k]].size());
        std::string &arena = own.ownArena();
        arena.reserve(characters);
        own.m_shown.reserve(to - from);
        // A text met before is copied from the arena rather than converted again.
        std::vector<quint32> firstItem(distinct.count(), kEmpty);
        for (size_t k = from; k < to; ++k) {
            const quint32 n = textOrder[k];
            const quint32 d = distinct.of[n];
            const quint32 seen = firstItem[d];
            if (seen != kEmpty && !own.isFallback(own.m_shown[seen])
                && arena.size() + own.m_shown[seen].length <= std::numeric_limits<quint32>::max()) {
                ListItem item = own.m_shown[seen];
                item.object = n;
                item.text = static_cast<quint32>(arena.size());
                // The arena has its room reserved: the bytes do not move while copied.
                arena.append(arena.data() + own.m_shown[seen].text, item.length);
                own.m_shown.push_back(item);
                continue;
            }
            if (seen == kEmpty)
                firstItem[d] = static_cast<quint32>(own.m_shown.size());
            own.m_shown.push_back(own.makeItem(texts[n], n));
            own.m_shown.back().rank = rankOf[d];
        }
    });
    if (parts > 1) {
        std::string &arena = low.ownArena();
        const size_t shift = arena.size();
        arena += *high.m_arena;
        const quint32 fallbackShift = static_cast<quint32>(low.m_fallback.size());
        for (QString &text : high.m_fallback)
            low.m_fallback.push_back(std::move(text));
        low.m_shown.reserve(count);
        for (ListItem item : high.m_shown) {
            if (low.isFallback(item)) {
                item.text += fallbackShift;
            } else if (shift + item.text + item.length <= std::numeric_limits<quint32>::max()) {
                item.text += static_cast<quint32>(shift);
            } else {
                // Past what an offset reaches: kept apart, as any text the arena cannot take.
                item.flags |= ListItem::Fallback;
                item.text = static_cast<quint32>(low.m_fallback.size());
                low.m_fallback.push_back(texts[static_cast<qsizetype>(item.object)]);
            }
            low.m_shown.push_back(item);
        }
    }
    ListBatchData batch;
    batch.items = std::move(low.m_shown);
    batch.arena = std::move(low.m_arena);
    batch.fallback = std::move(low.m_fallback);
    batch.rankCount = rankCount;
    return batch;
}

namespace {

using Prepared = TListBatchPrivate::Prepared;

std::shared_ptr<const TListBatchPrivate> ready(Prepared data)
{
    std::promise<Prepared> promise;
    promise.set_value(std::move(data));
    return std::make_shared<const TListBatchPrivate>(promise.get_future().share());
}

} // namespace

TListBatch::TListBatch() : d(ready(std::make_shared<const ListBatchData>())) {}

TListBatch::TListBatch(const QStringList &texts)
    : d(ready(std::make_shared<const ListBatchData>(ListStore::prepare(texts))))
{
}

TListBatch TListBatch::inBackground(const QStringList &texts)
{
    auto promise = std::make_shared<std::promise<Prepared>>();
    TListBatch batch;
    batch.d = std::make_shared<const TListBatchPrivate>(promise->get_future().share());
    // The task holds its own copy of the list: the owner may change or drop its items meanwhile.
    QThreadPool::globalInstance()->start([promise, texts] {
        try {
            promise->set_value(std::make_shared<const ListBatchData>(ListStore::prepare(texts)));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return batch;
}

TListBatch::~TListBatch() = default;
TListBatch::TListBatch(const TListBatch &) = default;
TListBatch &TListBatch::operator=(const TListBatch &) = default;

bool TListBatch::isReady() const
{
    return d->prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

qsizetype TListBatch::size() const
{
    return static_cast<qsizetype>(d->data().items.size());
}

} // namespace ComboBoxNew
