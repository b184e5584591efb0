// Batches: a list of texts sorted and converted once, as a sorted list keeps them.

#include "ComboBoxNew/ListStore_p.h"

#include <QLocale>
#include <QThreadPool>

#include <algorithm>
#include <numeric>
#include <thread>

namespace ComboBoxNew {

namespace {

// Below this a second thread costs more than it saves.
constexpr qsizetype kSplitFrom = 20000;

// In the C locale Qt's sort keys are the texts' bytes, case and all, while its comparison
// folds the case of each character: there the case-folded texts serve as keys.
bool keysFollowTheComparison()
{
    return QLocale().language() != QLocale::C;
}

// The sort keys of texts [from, to) (or their case-folded texts) and those positions sorted by
// them, equal texts in number order. Each part has a collator of its own: one is not shared between threads.
struct SortedPart
{
    const QStringList &texts;
    bool useKeys;
    qsizetype from = 0;
    QCollator collator = listCollator();
    std::vector<QCollatorSortKey> keys{};
    std::vector<QString> folded{};
    std::vector<quint32> order{};

    int compare(quint32 a, quint32 b) const
    {
        return useKeys ? keys[a - from].compare(keys[b - from])
                       : QStringView(folded[a - from]).compare(folded[b - from]);
    }

    void sort(qsizetype begin, qsizetype end)
    {
        from = begin;
        if (useKeys)
            keys.reserve(static_cast<size_t>(end - begin));
        else
            folded.reserve(static_cast<size_t>(end - begin));
        for (qsizetype n = begin; n < end; ++n) {
            if (useKeys)
                keys.push_back(collator.sortKey(texts.at(n)));
            else
                folded.push_back(texts.at(n).toCaseFolded());
        }
        order.resize(static_cast<size_t>(end - begin));
        std::iota(order.begin(), order.end(), static_cast<quint32>(begin));
        std::stable_sort(order.begin(), order.end(),
                         [this](quint32 a, quint32 b) { return compare(a, b) < 0; });
    }
};

} // namespace

ListBatchData ListStore::prepare(const QStringList &texts)
{
    // Sort keys make the sort cheap, and both halves are keyed and sorted at once; the merge
    // takes the first half's item on a tie, so equal texts keep their number order.
    const qsizetype count = texts.size();
    const qsizetype half = count >= kSplitFrom ? count / 2 : count;
    const bool useKeys = keysFollowTheComparison();
    SortedPart low{texts, useKeys};
    SortedPart high{texts, useKeys};
    {
        std::jthread second;
        if (half < count)
            second = std::jthread([&] { high.sort(half, count); });
        low.sort(0, half);
    }
    const auto compare = [&](quint32 a, quint32 b) {
        const SortedPart &partA = a < half ? low : high;
        const SortedPart &partB = b < half ? low : high;
        if (!useKeys)
            return QStringView(partA.folded[a - partA.from]).compare(partB.folded[b - partB.from]);
        return partA.keys[a - partA.from].compare(partB.keys[b - partB.from]);
    };
    std::vector<quint32> order(static_cast<size_t>(count));
    std::merge(low.order.begin(), low.order.end(), high.order.begin(), high.order.end(),
               order.begin(), [&](quint32 a, quint32 b) { return compare(a, b) < 0; });

    ListStore texts_;
    size_t characters = 0;
    for (const QString &text : texts)
        characters += static_cast<size_t>(text.size());
    texts_.ownArena().reserve(characters);
    ListBatchData batch;
    batch.items.reserve(order.size());
    quint32 rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && compare(order[k - 1], order[k]) != 0)
            ++rank;
        batch.items.push_back(texts_.makeItem(texts[order[k]], order[k]));
        batch.items.back().rank = rank;
    }
    batch.rankCount = order.empty() ? 0 : rank + 1;
    batch.arena = std::move(texts_.m_arena);
    batch.fallback = std::move(texts_.m_fallback);
    return batch;
}

namespace {

using Prepared = std::shared_ptr<const ListBatchData>;

std::shared_future<Prepared> ready(Prepared data)
{
    std::promise<Prepared> promise;
    promise.set_value(std::move(data));
    return promise.get_future().share();
}

} // namespace

TListBatch::TListBatch() : m_data(ready(std::make_shared<const ListBatchData>())) {}

TListBatch::TListBatch(const QStringList &texts)
    : m_data(ready(std::make_shared<const ListBatchData>(ListStore::prepare(texts))))
{
}

TListBatch TListBatch::inBackground(const QStringList &texts)
{
    auto promise = std::make_shared<std::promise<Prepared>>();
    TListBatch batch;
    batch.m_data = promise->get_future().share();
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
    return m_data.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const ListBatchData &TListBatch::data() const
{
    return *m_data.get();
}

qsizetype TListBatch::size() const
{
    return static_cast<qsizetype>(data().items.size());
}

} // namespace ComboBoxNew
