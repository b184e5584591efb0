#pragma once

// A list box with its filter engine, done item by item: AddObject and Delete one item at a time,
// Hidden grown at its front, a refill as Clear and AddObject per text, Sorted as a stable sort.
// Quadratic and slow on purpose, it is the yardstick the real engine is checked against. A hidden
// item keeps its check mark, which travels with it into Hidden and back.

#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <ostream>
#include <vector>

namespace ComboBoxNewTest {

using ComboBoxNew::ItemObject;

struct RefItem
{
    QString text;
    ItemObject object = 0;
    bool checked = false;

    friend bool operator==(const RefItem &, const RefItem &) = default;
    friend void PrintTo(const RefItem &item, std::ostream *os)
    {
        *os << '{' << item.text.toStdString() << ", " << item.object << (item.checked ? ", checked}" : "}");
    }
};

class ReferenceList
{
public:
    explicit ReferenceList(bool sorted) : m_sorted(sorted), m_collator(QLocale())
    {
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

    std::vector<RefItem> items;
    std::vector<RefItem> hidden;
    int itemIndex = -1;
    QString seekText;
    bool lastSeekMatched = false;
    // The contains filter waiting for its pause, and what the engine has reported.
    QString pendingText;
    bool timerActive = false;
    int filteredCount = 0;
    int emptiedCount = 0;

    int count() const { return static_cast<int>(items.size()); }
    bool sorted() const { return m_sorted; }

    // Behind every item that compares equal: the first position whose item sorts after it.
    void addObject(const RefItem &item)
    {
        size_t pos = items.size();
        if (m_sorted) {
            pos = 0;
            while (pos < items.size() && m_collator.compare(items[pos].text, item.text) <= 0)
                ++pos;
        }
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(pos), item);
        if (itemIndex >= static_cast<int>(pos))
            ++itemIndex;
    }

    void deleteItem(int i)
    {
        if (i < 0 || i >= count())
            return;
        items.erase(items.begin() + i);
        if (itemIndex == i)
            itemIndex = -1;
        else if (itemIndex > i)
            --itemIndex;
    }

    void setItemIndex(int i) { itemIndex = i >= 0 && i < count() ? i : -1; }

    // Switched on, the items present are sorted (stable) and the selection follows its item;
    // switched off, nothing moves.
    void setSorted(bool on)
    {
        if (on && !m_sorted) {
            const RefItem *selected = itemIndex >= 0 ? &items[size_t(itemIndex)] : nullptr;
            std::vector<std::pair<RefItem, bool>> tagged;
            for (const RefItem &item : items)
                tagged.emplace_back(item, &item == selected);
            std::stable_sort(tagged.begin(), tagged.end(), [&](const auto &a, const auto &b) {
                return m_collator.compare(a.first.text, b.first.text) < 0;
            });
            items.clear();
            itemIndex = -1;
            for (const auto &[item, wasSelected] : tagged) {
                if (wasSelected)
                    itemIndex = count();
                items.push_back(item);
            }
        }
        m_sorted = on;
    }

    // The shown items go; Hidden stays.
    void clear()
    {
        items.clear();
        itemIndex = -1;
    }

    // Everything, Hidden included, replaced by the texts: text n with object n, added in number
    // order, unchecked, nothing selected.
    void refill(const QStringList &texts)
    {
        items.clear();
        hidden.clear();
        itemIndex = -1;
        for (int n = 0; n < texts.size(); ++n)
            addObject({texts[n], ItemObject(n), false});
    }

    // The first item from the top that starts with the text, case ignored, becomes current.
    void keyboardSearch(const QString &text)
    {
        if (text.isEmpty())
            return;
        const QString t = upper(text);
        for (int i = 0; i < count(); ++i) {
            if (upper(items[size_t(i)].text).startsWith(t)) {
                itemIndex = i;
                return;
            }
        }
    }

    // The typed text in the engine's modes: 0 seeks, 1 filters by prefix, any other waits.
    void filterText(int mode, const QString &text)
    {
        if (mode == 0) {
            seekFirstLetter();
        } else if (mode == 1) {
            filterPrefix(text);
        } else {
            pendingText = text;
            timerActive = true;
        }
    }

    void timerTick()
    {
        timerActive = false;
        filterContains(pendingText);
    }

    static QString upper(const QString &s) { return QLocale().toUpper(s); }

    void filterPrefix(const QString &text) { filter(text, false); }
    void filterContains(const QString &text) { filter(text, true); }

    void seekFirstLetter()
    {
        if (seekText.isEmpty())
            return;
        seekText = seekText.right(1);
        const QString c = upper(seekText);
        int start = itemIndex == -1 ? 0 : itemIndex;
        if (lastSeekMatched)
            ++start;
        bool found = false;
        for (int i = start; i < count() && !found; ++i) {
            if (upper(items[i].text).startsWith(c)) {
                setItemIndex(i);
                found = true;
            }
        }
        for (int i = 0; i < count() && !found; ++i) {
            if (upper(items[i].text).startsWith(c)) {
                setItemIndex(i);
                found = true;
            }
        }
        lastSeekMatched = found;
    }

    void showOnly(QList<ItemObject> &objects)
    {
        ++filteredCount;
        if (objects.isEmpty())
            return;
        restoreStep();
        for (int i = count() - 1; i >= 0; --i) {
            bool found = false;
            for (qsizetype j = objects.size() - 1; j >= 0 && !found; --j) {
                if (objects[j] == items[i].object) {
                    objects.removeAt(j);
                    found = true;
                }
            }
            if (!found)
                hideItem(i);
        }
        setItemIndex(0);
    }

    // Marks as the check list's bulk operation sets them, hidden items included unless shownOnly.
    void setCheckedObjects(const QList<ItemObject> &objects, bool shownOnly = false)
    {
        for (auto *list : {&items, &hidden}) {
            if (shownOnly && list == &hidden)
                continue;
            for (RefItem &item : *list)
                item.checked = objects.contains(item.object);
        }
    }

    // The objects of the checked items, shown in list order, then with hiddenToo the hidden ones
    // in Hidden's order.
    QList<ItemObject> checkedObjects(bool hiddenToo) const
    {
        QList<ItemObject> result;
        for (const auto *list : {&items, &hidden}) {
            if (!hiddenToo && list == &hidden)
                continue;
            for (const RefItem &item : *list)
                if (item.checked)
                    result.append(item.object);
        }
        return result;
    }

private:
    template <class Pass>
    void hideStep(const Pass &pass)
    {
        for (int i = count() - 1; i >= 0; --i) {
            if (!pass(items[i]))
                hideItem(i);
        }
    }

    template <class Pass>
    void unhideStep(const Pass &pass)
    {
        for (int j = static_cast<int>(hidden.size()) - 1; j >= 0; --j) {
            if (pass(hidden[j])) {
                addObject(hidden[j]);
                hidden.erase(hidden.begin() + j);
            }
        }
    }

    void restoreStep()
    {
        unhideStep([](const RefItem &) { return true; });
    }

    void hideItem(int i)
    {
        hidden.insert(hidden.begin(), items[i]);
        deleteItem(i);
    }

    void filter(const QString &text, bool contains)
    {
        ++filteredCount;
        const QString t = upper(text);
        if (t.isEmpty()) {
            restoreStep();
            return;
        }
        const auto pass = [&](const RefItem &item) {
            const QString u = upper(item.text);
            return contains ? u.contains(t) : u.startsWith(t);
        };
        hideStep(pass);
        unhideStep(pass);
        setItemIndex(0);
        if (contains && items.empty())
            ++emptiedCount;
    }

    bool m_sorted;
    QCollator m_collator;
};

// The texts the real list box shows, in order.
inline QStringList texts(const ComboBoxNew::TListBox &list)
{
    QStringList result;
    for (int i = 0; i < list.Items().Count(); ++i)
        result << list.Items().Strings(i);
    return result;
}

// The objects of the real list box's items, in order.
inline QList<ItemObject> objects(const ComboBoxNew::TListBox &list)
{
    QList<ItemObject> result;
    for (int i = 0; i < list.Items().Count(); ++i)
        result << list.Items().Objects(i);
    return result;
}

// What the real list box shows and its engine hides, in the reference's terms.
inline std::vector<RefItem> shownItems(const ComboBoxNew::TListBox &list)
{
    const auto *checkList = qobject_cast<const ComboBoxNew::TCheckListBox *>(&list);
    std::vector<RefItem> items;
    for (int i = 0; i < list.Items().Count(); ++i)
        items.push_back({list.Items().Strings(i), list.Items().Objects(i),
                         checkList && checkList->Checked(i)});
    return items;
}

inline std::vector<RefItem> hiddenItems(const ComboBoxNew::TListBoxFilterEngine &engine)
{
    std::vector<RefItem> items;
    for (int j = 0; j < engine.HiddenCount(); ++j)
        items.push_back({engine.HiddenStrings(j), engine.HiddenObjects(j), engine.HiddenChecked(j)});
    return items;
}

} // namespace ComboBoxNewTest
