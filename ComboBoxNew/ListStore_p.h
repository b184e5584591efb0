#pragma once

// The storage behind a list box: the shown items, the items its filter engine holds hidden, and
// their texts. Texts are kept once, as Windows-1251 bytes in one arena (a text that does not fit
// the code page is kept apart as it is); an item moves between the lists as a small record.
//
// Every bulk operation gives the same result as the item-by-item AddObject/Delete sequence it
// replaces, in linear time (plus the sort of what comes back into a sorted list).

#include "ComboBoxNew/AnsiText_p.h"
#include "ComboBoxNew/ObjectCounter_p.h"
#include "ComboBoxNew/TListBox.h"

#include <QCollator>

#include <string>
#include <string_view>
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

// What a list holds for a batch of texts, prepared once: the items in sort order with their
// ranks, and their texts.
struct ListBatchData
{
    std::vector<ListItem> items;
    std::string arena;
    std::vector<QString> fallback;
    quint32 rankCount = 0;
};

// Read by the list box, its engine and its model; written only by the model (ListModel), whose
// named operations keep the selection, the pending items and the views' notifications in step.
class ListStore
{
public:
    ListStore();

    const std::vector<ListItem> &shown() const { return m_shown; }    // the list box's items
    const std::vector<ListItem> &hidden() const { return m_hidden; }  // held by the filter engine
    int current() const { return m_current; }  // the selected shown item, -1 for none

    bool sorted() const { return m_sorted; }

    QString text(const ListItem &item) const;
    bool isFallback(const ListItem &item) const { return item.flags & ListItem::Fallback; }
    std::string_view bytes(const ListItem &item) const
    {
        return {m_arena.data() + item.text, item.length};
    }
    const QString &fallbackText(const ListItem &item) const { return m_fallback[item.text]; }
    bool hasPending() const { return !m_pending.empty(); }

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

    void removeShown(int i);
    void clearShown();
    void clearHidden();

    void setChecked(int i, bool on);
    void setCheckedObjects(const ObjectCounter &wanted, bool hiddenToo);

    // Hide step, then unhide step, with one test: items of the list that fail go to the front
    // of hidden; hidden items that pass come back as AddObject (last entry first) would place
    // them. Returns whether anything moved.
    template <class Pass>
    bool filterMove(const Pass &pass);
    bool restore();                      // every hidden item back, last entry first
    bool keepOnly(ObjectCounter &wanted);  // consumes one occurrence per item kept

    void addInOrder(std::vector<ListItem> &&incoming);
    void markCurrent();
    void findCurrent();
    void rankPending();
    void rerankAll();
    void release(const ListItem &item);
    void compactIfWasteful();
    void compact();

    std::vector<ListItem> m_shown;
    std::vector<ListItem> m_hidden;
    int m_current = -1;
    std::vector<ListItem> m_pending;
    std::string m_arena;
    std::vector<QString> m_fallback;
    size_t m_garbage = 0;
    quint32 m_rankCount = 0;
    bool m_sorted = false;
    bool m_ranked = false;
    QCollator m_collator;
};

template <class Pass>
bool ListStore::filterMove(const Pass &pass)
{
    flush();
    const size_t shownCount = m_shown.size();
    const size_t hiddenCount = m_hidden.size();
    std::vector<unsigned char> passes(shownCount + hiddenCount);
    size_t keptCount = 0;
    size_t backCount = 0;
    for (size_t i = 0; i < shownCount; ++i)
        keptCount += passes[i] = pass(m_shown[i]) ? 1 : 0;
    for (size_t j = 0; j < hiddenCount; ++j)
        backCount += passes[shownCount + j] = pass(m_hidden[j]) ? 1 : 0;
    if (keptCount == shownCount && backCount == 0)
        return false;

    markCurrent();
    std::vector<ListItem> kept;
    std::vector<ListItem> newHidden;
    std::vector<ListItem> incoming;
    kept.reserve(keptCount);
    newHidden.reserve(shownCount - keptCount + hiddenCount - backCount);
    incoming.reserve(backCount);
    for (size_t i = 0; i < shownCount; ++i) {
        if (passes[i]) {
            kept.push_back(m_shown[i]);
        } else {
            newHidden.push_back(m_shown[i]);
            newHidden.back().flags &= ~ListItem::Current;
        }
    }
    for (size_t j = 0; j < hiddenCount; ++j) {
        if (!passes[shownCount + j])
            newHidden.push_back(m_hidden[j]);
    }
    for (size_t j = hiddenCount; j-- > 0;) {
        if (passes[shownCount + j])
            incoming.push_back(m_hidden[j]);
    }
    m_shown = std::move(kept);
    m_hidden = std::move(newHidden);
    addInOrder(std::move(incoming));
    findCurrent();
    return true;
}

} // namespace ComboBoxNew
