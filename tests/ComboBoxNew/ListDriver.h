#pragma once

// Random operation sequences on a check list box with its filter engine, each done to the list
// box and to the item-by-item reference alike: filters (also typed on, and taken back to a text
// typed on the way), seeks, ShowOnly (also inside an update), marks, selections, additions in
// nested update brackets and deletions. The property test draws its choices from a seeded
// generator, the fuzz target from its input; both run this one driver.
//
// Choices gives below(n), a number in [0, n) for n > 0.

#include "ReferenceList.h"

#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QAbstractItemModelTester>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ComboBoxNewTest {

// Latin and Cyrillic in both cases, a space, and characters outside Windows-1251 (with and
// without case) so that the texts kept apart take part too.
inline const QString kListAlphabet = QStringLiteral("aAbBаАбБёЁ ωΩ日");

template <class Choices>
QString drawText(Choices &choices, const QString &alphabet, int maxLength)
{
    QString s;
    for (int n = choices.below(maxLength + 1); n > 0; --n)
        s += alphabet.at(choices.below(static_cast<int>(alphabet.size())));
    return s;
}

template <class Choices>
QList<ComboBoxNew::ItemObject> drawObjects(Choices &choices, int maxCount)
{
    // Few objects, so that duplicates are common.
    QList<ComboBoxNew::ItemObject> list;
    for (int n = choices.below(maxCount + 1); n > 0; --n)
        list.append(static_cast<ComboBoxNew::ItemObject>(choices.below(10)));
    return list;
}

inline QString listed(const QList<ComboBoxNew::ItemObject> &objects)
{
    QStringList parts;
    for (const ComboBoxNew::ItemObject object : objects)
        parts << QString::number(object);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

template <class Choices>
class ListDriver
{
public:
    using Bag = std::vector<std::pair<QString, ComboBoxNew::ItemObject>>;

    // trace, when given, hears every operation as code, to turn a failing run into a test.
    ListDriver(Choices &choices, bool sorted, std::function<void(const QString &)> trace = {})
        : ref(sorted), m_choices(choices), m_trace(std::move(trace))
    {
        list.setSorted(sorted);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            list.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        engine = new ComboBoxNew::TListBoxFilterEngine(&list);
        say(sorted ? QStringLiteral("sorted") : QStringLiteral("unsorted"));
        addBatch(m_choices.below(31));
    }

    ComboBoxNew::TCheckListBox list;
    ComboBoxNew::TListBoxFilterEngine *engine = nullptr;  // a child of the list
    ReferenceList ref;
    Bag added;  // every item ever added and not deleted

    // One operation, chosen.
    void step()
    {
        switch (m_choices.below(15)) {
        case 0:
            filter(text(2), Kind::Typed);
            break;
        case 1:
            filter(text(2), Kind::Prefix);
            break;
        case 2:
        case 3:
            filter(text(2), Kind::Contains);
            break;
        case 4:
            engine->SeekText = ref.seekText = text(2);
            say(QStringLiteral("SeekText = \"%1\"; Mode = 0; FilterText").arg(ref.seekText));
            engine->Mode = 0;
            engine->FilterText(QStringLiteral("ignored"));
            ref.seekFirstLetter();
            break;
        case 5:
            showOnly(false);
            break;
        case 6:
            if (ref.count() > 0) {
                const int i = m_choices.below(ref.count());
                say(QStringLiteral("setChecked(%1, %2)").arg(i).arg(!list.Checked(i)));
                list.setChecked(i, !list.Checked(i));
                ref.items[size_t(i)].checked = !ref.items[size_t(i)].checked;
            }
            break;
        case 7:
            select();
            break;
        case 8:
            addItem();
            break;
        case 9:
            addBatch(1 + m_choices.below(40));
            break;
        case 10:
            if (ref.count() > 0) {
                const int i = m_choices.below(ref.count());
                const auto gone = std::make_pair(ref.items[size_t(i)].text, ref.items[size_t(i)].object);
                added.erase(std::find(added.begin(), added.end(), gone));
                say(QStringLiteral("Delete(%1)").arg(i));
                list.Items().Delete(i);
                ref.deleteItem(i);
            }
            break;
        case 11: {
            const QList<ComboBoxNew::ItemObject> marked = drawObjects(m_choices, 5);
            say(QStringLiteral("setCheckedObjects(%1, ShownAndHidden)").arg(listed(marked)));
            list.setCheckedObjects(marked, ComboBoxNew::TCheckListBox::Scope::ShownAndHidden);
            ref.setCheckedObjects(marked);
            break;
        }
        case 12:
            showOnly(true);
            break;
        default: {
            // Typing on in the kind of the last filter: one more character, Backspace, the same
            // text again, or back to a shorter text typed on the way (the last filter's own
            // steps), as selecting its end and deleting it would.
            QString t = m_typed;
            const int key = m_choices.below(6);
            if (key < 3)
                t += text(1);
            else if (key == 3)
                t.chop(1);
            else if (key == 5)
                t.chop(m_choices.below(static_cast<int>(t.size()) + 1));
            filter(t, m_typedKind);
            break;
        }
        }
    }

    // Empty when the list box, its engine and the view match the reference and every item added
    // is held exactly once; else what differs.
    std::string mismatch() const
    {
        if (!m_showOnlyRest.empty())
            return m_showOnlyRest;
        const auto shown = shownItems(list);
        const auto hidden = hiddenItems(*engine);
        Bag held;
        for (const auto *part : {&shown, &hidden}) {
            for (const RefItem &item : *part)
                held.emplace_back(item.text, item.object);
        }
        Bag expected = added;
        std::sort(held.begin(), held.end());
        std::sort(expected.begin(), expected.end());
        if (held != expected)
            return "an item was lost or doubled";
        if (shown != ref.items)
            return "shown " + ::testing::PrintToString(shown) + " expected "
                   + ::testing::PrintToString(ref.items);
        if (hidden != ref.hidden)
            return "Hidden " + ::testing::PrintToString(hidden) + " expected "
                   + ::testing::PrintToString(ref.hidden);
        if (list.ItemIndex() != ref.itemIndex)
            return "ItemIndex " + std::to_string(list.ItemIndex()) + " expected "
                   + std::to_string(ref.itemIndex);
        const int viewRow = list.currentIndex().isValid() ? list.currentIndex().row() : -1;
        if (viewRow != ref.itemIndex)
            return "the view shows row " + std::to_string(viewRow) + ", ItemIndex "
                   + std::to_string(ref.itemIndex);
        if (engine->SeekText != ref.seekText || engine->LastSeekMatched != ref.lastSeekMatched)
            return "seek state differs";
        return {};
    }

private:
    enum class Kind { Typed, Prefix, Contains };

    QString text(int maxLength) { return drawText(m_choices, kListAlphabet, maxLength); }

    void say(const QString &operation)
    {
        if (m_trace)
            m_trace(operation);
    }

    void filter(const QString &t, Kind kind)
    {
        switch (kind) {
        case Kind::Typed:
            say(QStringLiteral("Mode = 1; FilterText(\"%1\")").arg(t));
            engine->Mode = 1;
            engine->FilterText(t);
            ref.filterPrefix(t);
            break;
        case Kind::Prefix:
            say(QStringLiteral("FilterPrefix(\"%1\")").arg(t));
            engine->FilterPrefix(t);
            ref.filterPrefix(t);
            break;
        case Kind::Contains:
            say(QStringLiteral("FilterContains(\"%1\")").arg(t));
            engine->FilterContains(t);
            ref.filterContains(t);
            break;
        }
        m_typed = t;
        m_typedKind = kind;
    }

    void select()
    {
        const int i = m_choices.below(ref.count() + 2) - 1;
        say(QStringLiteral("setItemIndex(%1)").arg(i));
        list.setItemIndex(i);
        ref.setItemIndex(i);
    }

    void addItem()
    {
        const RefItem item{text(4), static_cast<ComboBoxNew::ItemObject>(m_choices.below(10)), false};
        say(QStringLiteral("AddObject(\"%1\", %2)").arg(item.text).arg(item.object));
        list.Items().AddObject(item.text, item.object);
        ref.addObject(item);
        added.emplace_back(item.text, item.object);
    }

    // Nested brackets, with selections inside.
    void addBatch(int n)
    {
        say(QStringLiteral("BeginUpdate x2"));
        list.Items().BeginUpdate();
        list.Items().BeginUpdate();
        for (int k = 0; k < n; ++k) {
            if (m_choices.below(8) == 0)
                select();
            else
                addItem();
        }
        say(QStringLiteral("EndUpdate x2"));
        list.Items().EndUpdate();
        list.Items().EndUpdate();
    }

    // Inside a bracket, the selection ShowOnly makes must reach the view at the end.
    void showOnly(bool bracketed)
    {
        QList<ComboBoxNew::ItemObject> objects = drawObjects(m_choices, bracketed ? 3 : 6);
        QList<ComboBoxNew::ItemObject> refObjects = objects;
        say(QStringLiteral("%1ShowOnly(%2)%3")
                .arg(bracketed ? QStringLiteral("BeginUpdate; ") : QString(), listed(objects),
                     bracketed ? QStringLiteral("; EndUpdate") : QString()));
        if (bracketed)
            list.Items().BeginUpdate();
        engine->ShowOnly(objects);
        if (bracketed)
            list.Items().EndUpdate();
        ref.showOnly(refObjects);
        if (objects != refObjects)
            m_showOnlyRest = "ShowOnly left " + listed(objects).toStdString() + " of its argument, "
                             "expected " + listed(refObjects).toStdString();
    }

    Choices &m_choices;
    std::function<void(const QString &)> m_trace;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    QString m_typed;
    Kind m_typedKind = Kind::Contains;
    std::string m_showOnlyRest;
};

} // namespace ComboBoxNewTest
