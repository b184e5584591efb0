// The texts of a list store: Windows-1251 bytes in one arena, a text outside the code page kept
// apart, and the arena laid out afresh once deleted texts weigh as much as the living ones.

#include "ComboBoxNew/ListStore.h"

#include <algorithm>
#include <limits>

namespace ComboBoxNew {

QString ListStore::text(const ListItem &item) const
{
    if (isFallback(item))
        return m_fallback[item.text];
    return AnsiText::decode(bytes(item));
}

// Every write to the arena goes through here: while another owner shares it, the store first takes
// its own copy, so the other's bytes stay as they are. Offsets hold in the copy too.
std::string &ListStore::ownArena()
{
    if (m_arena.use_count() > 1)
        m_arena = std::make_shared<std::string>(*m_arena);
    return *m_arena;
}

ListItem ListStore::makeItem(const QString &text, ItemObject object)
{
    ListItem item;
    item.object = object;
    std::string &arena = ownArena();
    const size_t at = arena.size();
    // Length is kept in 16 bits and the offset in 32, so a text of 70000 characters is kept apart
    // even if the code page covers it.
    if (text.size() <= std::numeric_limits<quint16>::max()
        && at + static_cast<size_t>(text.size()) <= std::numeric_limits<quint32>::max()
        && AnsiText::encode(text, arena)) {
        item.text = static_cast<quint32>(at);
        item.length = static_cast<quint16>(arena.size() - at);
    } else {
        // Drops whatever a failed encode may have appended.
        arena.resize(at);
        item.flags |= ListItem::Fallback;
        item.text = static_cast<quint32>(m_fallback.size());
        m_fallback.push_back(text);
    }
    return item;
}

void ListStore::release(const ListItem &item)
{
    if (isFallback(item)) {
        // The slot is emptied, not erased: erasing would shift the indexes other items hold.
        m_fallback[item.text] = QString();
        m_garbage += 64;  // rough weight of a text kept apart
    } else {
        m_garbage += item.length;
    }
}

void ListStore::compactIfWasteful()
{
    const size_t weight = m_arena->size() + 64 * m_fallback.size();
    // With a weight of 200000, garbage of 70000 is left alone and 100000 triggers compaction.
    if (m_garbage >= 65536 && m_garbage * 2 >= weight)
        compact();
}

void ListStore::compact()
{
    std::string arena;
    // Garbage also counts 64 per text kept apart, so it can exceed the arena; the min keeps the
    // subtraction from wrapping.
    arena.reserve(m_arena->size() - std::min(m_arena->size(), m_garbage));
    std::vector<QString> fallback;
    for (auto *list : {&m_shown, &m_hiddenBack, &m_pending}) {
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
    // Replaced only after the loop, since bytes() reads the old arena through each item's old
    // offset.
    m_arena = std::make_shared<std::string>(std::move(arena));
    m_fallback = std::move(fallback);
    m_garbage = 0;
}

} // namespace ComboBoxNew
