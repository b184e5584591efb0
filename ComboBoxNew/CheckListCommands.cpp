#include "ComboBoxNew/CheckListCommands.h"

#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <vector>

namespace ComboBoxNew {

const std::array<QString, 5> CheckListCaptions = {
    QStringLiteral("Маркирай всички"),
    QStringLiteral("Отмаркирай всички"),
    QStringLiteral("Обърни маркери"),
    QStringLiteral("Покажи само маркирани"),
    QStringLiteral("Покажи само немаркирани"),
};

namespace {

// Which of the item numbers 0..count-1 a list of item numbers holds, in one pass.
std::vector<bool> presentNumbers(const QList<ItemObject> &numbers, qsizetype count)
{
    std::vector<bool> present(size_t(count), false);
    for (ItemObject n : numbers)
        if (n < ItemObject(count))
            present[size_t(n)] = true;
    return present;
}

} // namespace

void markAll(QList<ItemObject> &checked, qsizetype count)
{
    const std::vector<bool> present = presentNumbers(checked, count);
    for (qsizetype n = 0; n < count; ++n)
        if (!present[size_t(n)])
            checked.append(ItemObject(n));
}

void unmarkAll(QList<ItemObject> &checked, qsizetype count)
{
    // Only the first entry of each number goes, as with IndexOf and Delete.
    std::vector<bool> removed(size_t(count), false);
    checked.removeIf([&](ItemObject n) {
        if (n >= ItemObject(count) || removed[size_t(n)])
            return false;
        removed[size_t(n)] = true;
        return true;
    });
}

void invertMarks(QList<ItemObject> &checked, qsizetype count)
{
    const std::vector<bool> wasChecked = presentNumbers(checked, count);
    unmarkAll(checked, count);
    for (qsizetype n = 0; n < count; ++n)
        if (!wasChecked[size_t(n)])
            checked.append(ItemObject(n));
}

void showOnlyMarked(TListBoxFilterEngine &engine, const QList<ItemObject> &checked)
{
    // ShowOnly consumes its argument; checked must survive.
    QList<ItemObject> copy = checked;
    engine.ShowOnly(copy);
}

void showOnlyUnmarked(TListBoxFilterEngine &engine, const QList<ItemObject> &checked,
                      qsizetype count)
{
    // One pass over checked instead of a scan per item number.
    const std::vector<bool> present = presentNumbers(checked, count);
    QList<ItemObject> unchecked;
    unchecked.reserve(count);
    for (qsizetype n = 0; n < count; ++n)
        if (!present[size_t(n)])
            unchecked.append(ItemObject(n));
    engine.ShowOnly(unchecked);
}

} // namespace ComboBoxNew
