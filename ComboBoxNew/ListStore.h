#pragma once

// Inside the unit only. The storage behind a list box: the shown items, the items its filter
// engine holds hidden, and their texts. Texts are kept once, as Windows-1251 bytes in one arena
// (a text that does not fit the code page is kept apart as it is); an item moves between the
// lists as a small record.
//
// Every bulk operation gives the same result as the item-by-item AddObject/Delete sequence it
// replaces, in linear time (plus the sort of what comes back into a sorted list).

#include "ComboBoxNew/AnsiText_p.h"
#include "ComboBoxNew/ObjectCounter_p.h"
#include "ComboBoxNew/ItemObject.h"
#include "ComboBoxNew/TListBatch.h"

#include <QCollator>

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace ComboBoxNew {

struct ListItem
{
    enum Flag : quint8 { Checked = 1, Fallback = 2, Current = 4 };

    quint32 text = 0;  // offset in the arena, or index of the text kept apart (Fallback)
    quint32 rank = 0;  // collation rank among distinct texts, while the store keeps ranks
    ItemObject object = 0;
    quint16 length = 0;  // bytes in the arena
    quint8 flags = 0;

    bool checked() const { return flags & Checked; }
    void setChecked(bool on) { flags = on ? (flags | Checked) : (flags & ~Checked); }
};

class ListModel;

// The order of the sorted lists: the user's locale, case ignored.
QCollator listCollator();

inline bool byRank(const ListItem &a, const ListItem &b)
{
    return a.rank < b.rank;
}

struct FilterKnown
{
    bool shownPass = false;
    bool hiddenFail = false;
};

// What a list holds for a batch of texts, prepared once: the items in sort order with their
// ranks, and their texts.
struct ListBatchData
{
    std::vector<ListItem> items;
    // Shared with the lists filled from the batch, until one of them writes to it.
    std::shared_ptr<std::string> arena = std::make_shared<std::string>();
    std::vector<QString> fallback;
    quint32 rankCount = 0;
};

// A vector read from its end: index 0 is its last element.
struct ReversedItems
{
    const std::vector<ListItem> &items;

    size_t size() const { return items.size(); }
    const ListItem &operator[](size_t i) const { return items[items.size() - 1 - i]; }
    auto begin() const { return items.rbegin(); }
    auto end() const { return items.rend(); }
};

// Read by the list box, its engine and its model; written only by the model (ListModel), whose
// named operations keep the selection, the pending items and the views' notifications in step.
class ListStore
{
public:
    ListStore();

    const std::vector<ListItem> &shown() const { return m_shown; }    // the list box's items
    // Held by the filter engine, in its order (kept last entry first, so that its front grows
    // and shrinks at the vector's end).
    ReversedItems hidden() const { return ReversedItems{m_hiddenBack}; }
    int current() const { return m_current; }  // the selected shown item, -1 for none

    bool sorted() const { return m_sorted; }

    QString text(const ListItem &item) const;
    bool isFallback(const ListItem &item) const { return item.flags & ListItem::Fallback; }
    std::string_view bytes(const ListItem &item) const
    {
        return {m_arena->data() + item.text, item.length};
    }
    const QString &fallbackText(const ListItem &item) const { return m_fallback[item.text]; }
    // Changes whenever items come into the lists, leave them or move between them.
    quint64 generation() const { return m_generation; }

    // A batch of texts sorted and converted as a sorted list holds them.
    static ListBatchData prepare(const QStringList &texts);

private:
    friend class ListModel;

    void setSorted(bool on);  // true sorts the shown items (stable)
    void setCurrent(int index);  // out of range: none

    // Items added inside an update wait here and are placed on the next read.
    void add(const QString &text, ItemObject object);
    void flush();
    // One item outside an update: where it goes, and then putting it there, so that views can
    // be told before the rows change.
    int prepareOne(const QString &text, ItemObject object);
    void insertPrepared(int pos);

    // Everything, hidden items included, replaced by the batch: in its order when sorted, else
    // in number order.
    void assign(const ListBatchData &batch);
    ListItem makeItem(const QString &text, ItemObject object);
    std::string &ownArena();  // the arena, copied first while a batch shares it

    void removeShown(int i);
    void clearShown();
    void clearHidden();

    void setChecked(int i, bool on);
    void setCheckedObjects(const ObjectCounter &wanted, bool hiddenToo);

    // Hide step, then unhide step, with one test: items of the list that fail go to the front
    // of hidden; hidden items that pass come back as AddObject (last entry first) would place
    // them. Returns whether anything moved. What the caller knows already is not tested again:
    // with known.shownPass every shown item passes, with known.hiddenFail every hidden one fails.
    template <class Pass>
    bool filterMove(const Pass &pass, FilterKnown known);
    bool restore();                      // every hidden item back, last entry first
    // The first count entries of Hidden back, last entry first: the unhide step of a filter
    // that the caller knows lets exactly those through and every shown item stay.
    bool unhideFront(size_t count);
    bool keepOnly(ObjectCounter &wanted);  // consumes one occurrence per item kept

    // Shown items without a pass to Hidden's front; failing is how many they are.
    void hideFailing(const unsigned char *passes, size_t failing);
    void addInOrder(std::vector<ListItem> &incoming);  // sorts incoming in place
    void markCurrent();
    void findCurrent();
    void rankPending();
    void rerankAll();
    void release(const ListItem &item);
    void compactIfWasteful();
    void compact();

    std::vector<ListItem> m_shown;
    std::vector<ListItem> m_hiddenBack;
    int m_current = -1;
    std::vector<ListItem> m_pending;
    std::shared_ptr<std::string> m_arena = std::make_shared<std::string>();
    std::vector<QString> m_fallback;
    size_t m_garbage = 0;
    quint64 m_generation = 0;
    quint32 m_rankCount = 0;
    bool m_sorted = false;
    bool m_ranked = false;
    QCollator m_collator;
};

// Runs work(0) here and, when split, work(1) on a second thread at the same time.
template <class Work>
void onBothCores(bool split, const Work &work)
{
    std::jthread second;
    if (split)
        second = std::jthread([&] { work(1); });
    work(0);
}

// The range of [0, count) that part takes when work is split in parts (one or two).
inline std::pair<size_t, size_t> halfOf(size_t count, int part, int parts)
{
    if (parts == 1)
        return {0, count};
    return part == 0 ? std::pair<size_t, size_t>{0, count / 2}
                     : std::pair<size_t, size_t>{count / 2, count};
}

// Whether each item passes, on both cores for a long list: the test only reads.
template <class Pass>
size_t testEach(const ListItem *items, size_t count, const Pass &pass, unsigned char *out)
{
    constexpr size_t kSplitFrom = 65536;
    const auto run = [&](size_t from, size_t to) {
        size_t passed = 0;
        for (size_t i = from; i < to; ++i)
            passed += out[i] = pass(items[i]) ? 1 : 0;
        return passed;
    };
    const int parts = count < kSplitFrom ? 1 : 2;
    size_t passed[2] = {0, 0};
    onBothCores(parts > 1, [&](int part) {
        const auto [from, to] = halfOf(count, part, parts);
        passed[part] = run(from, to);
    });
    return passed[0] + passed[1];
}

template <class Pass>
bool ListStore::filterMove(const Pass &pass, FilterKnown known)
{
    flush();
    ++m_generation;
    const size_t shownCount = m_shown.size();
    const size_t hiddenCount = m_hiddenBack.size();
    std::vector<unsigned char> passes(shownCount, 1);
    const size_t keptCount = known.shownPass
                                 ? shownCount
                                 : testEach(m_shown.data(), shownCount, pass, passes.data());
    // Hidden in the order it is kept, last entry first.
    std::vector<unsigned char> back(known.hiddenFail ? 0 : hiddenCount);
    const size_t backCount = known.hiddenFail
                                 ? 0
                                 : testEach(m_hiddenBack.data(), hiddenCount, pass, back.data());
    if (keptCount == shownCount && backCount == 0)
        return false;

    markCurrent();
    // What comes back, last entry first, is what passes in the order Hidden is kept; what stays
    // keeps its order.
    std::vector<ListItem> incoming;
    if (backCount > 0) {
        incoming.reserve(backCount);
        size_t stays = 0;
        for (size_t j = 0; j < hiddenCount; ++j) {
            if (back[j])
                incoming.push_back(m_hiddenBack[j]);
            else
                m_hiddenBack[stays++] = m_hiddenBack[j];
        }
        m_hiddenBack.resize(stays);
    }
    hideFailing(passes.data(), shownCount - keptCount);
    addInOrder(incoming);
    findCurrent();
    return true;
}

} // namespace ComboBoxNew
