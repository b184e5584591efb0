#pragma once

// Random operation sequences on a check list box with its filter engine, each done to the list
// box and to the item-by-item reference alike. The property test draws its choices from a seeded
// generator, the fuzz target from its input; both run this one driver.
//
// Choices gives below(n), a number in [0, n) for n > 0. A run is under the users' collation or
// the C locale's, set as the default locale while the driver lives.
//
// The public members driven, with their weight in the 21 of a step (a bracket's steps draw from
// the same table):
//   TListBoxItems      AddObject 1 (and most of a bracket's steps), Delete 1, Clear 1,
//                      BeginUpdate/EndUpdate 1 (nested one or two deep, around up to five steps
//                      of any kind but the type-ahead), Count/Strings/Objects read by the checks
//   TListBox           Refill 1 (a batch of up to 30 texts, an empty one in four, prepared here
//                      or in the background, or the default batch), setSorted 1 (on or off, at any point),
//                      setItemIndex 1 (and in brackets), keyboardSearch 1, Sorted and ItemIndex
//                      read by the checks
//   TCheckListBox      setChecked 1, setCheckedObjects 1 (either Scope), Checked and
//                      appendCheckedObjects (both Scopes) read by the checks
//   TListBoxFilterEngine  FilterPrefix 1, FilterContains 2, FilterText 2 (Mode 1, Mode 2), typing
//                      on in the last filter's kind 2, SeekFirstLetter 1 (directly or as
//                      FilterText in Mode 0), ShowOnly 2 (one inside a bracket), TimerTick and
//                      the unit's own cancelPending 1; setMode, setSeekText by these steps;
//                      SeekText, LastSeekMatched, PendingText, Hidden* and the unit's own
//                      timerActive read by the checks; emptied and filtered counted by the checks
// Left out:
//   TListBatch's size and isReady: Refill reads the batch it is given through the unit's own
//     header.
//   ItemAtPos, ItemRect, ItemHeight, scrolling: the view's geometry, no effect on the items
//     (the list view's own tests cover it).
//   setOnKeyPress, setOnMouseUp, clickCheck, key and mouse events: the user's input, driven through
//     the combo by the drop-down driver.
//   keyboardSearch inside a bracket: it searches only the rows the view has been told of.
//   The engine's ListBox(): a constant.
#include "ReferenceList.h"

#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"
#include "ComboBoxNew/TListBoxFilterEngine_p.h"

#include <QAbstractItemModelTester>
#include <QLocale>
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
// without case) so that the texts kept apart take part too: among them letters beyond U+FFFF,
// a surrogate pair each, that differ in their second half only (without case, and a letter in
// both cases), and a cased one above the surrogates' range, which the C locale's comparison
// orders by their code units.
inline const QStringList kListAlphabet = {
    QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("B"),
    QStringLiteral("а"), QStringLiteral("А"), QStringLiteral("б"), QStringLiteral("Б"),
    QStringLiteral("ё"), QStringLiteral("Ё"), QStringLiteral(" "), QStringLiteral("ω"),
    QStringLiteral("Ω"), QStringLiteral("日"), QStringLiteral("\U0001D400"),
    QStringLiteral("\U0001D401"), QStringLiteral("\U00010400"), QStringLiteral("\U00010428"),
    QStringLiteral("\uFF21"), QStringLiteral("\uFF41")};

template <class Choices>
QString drawText(Choices &choices, const QStringList &alphabet, int maxLength)
{
    QString s;
    for (int n = choices.below(maxLength + 1); n > 0; --n)
        s += alphabet.at(choices.below(static_cast<int>(alphabet.size())));
    return s;
}

// The collations a driver runs under: the users' own, and the C locale's (what cron gives),
// which compares code by code.
inline QLocale driverCollation(bool cLocale)
{
    return cLocale ? QLocale::c() : QLocale(QLocale::Bulgarian, QLocale::Bulgaria);
}

// The default locale, which the lists and the reference take their collation from when they are
// made, set for a while.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_before); }
    DefaultLocale(const DefaultLocale &) = delete;
    DefaultLocale &operator=(const DefaultLocale &) = delete;

private:
    QLocale m_before;
};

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

private:
    DefaultLocale m_locale;  // first: what follows is made under it

public:

    // trace, when given, hears every operation as code, to turn a failing run into a test.
    // cLocale: the lists are made, and compare, under the C locale rather than the users'.
    ListDriver(Choices &choices, bool sorted, bool cLocale,
               std::function<void(const QString &)> trace = {})
        : m_locale(driverCollation(cLocale)), ref(sorted), m_choices(choices),
          m_trace(std::move(trace))
    {
        if (cLocale)
            say(QStringLiteral("QLocale::setDefault(QLocale::c())"));
        list.setSorted(sorted);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            list.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        engine = new ComboBoxNew::TListBoxFilterEngine(&list);
        QObject::connect(engine, &ComboBoxNew::TListBoxFilterEngine::filtered, engine,
                         [this](qint64) { ++m_filtered; });
        QObject::connect(engine, &ComboBoxNew::TListBoxFilterEngine::emptied, engine,
                         [this] { ++m_emptied; });
        say(sorted ? QStringLiteral("setSorted(true)") : QStringLiteral("setSorted(false)"));
        addBatch(m_choices.below(31));
    }

    ComboBoxNew::TCheckListBox list;
    ComboBoxNew::TListBoxFilterEngine *engine = nullptr;  // a child of the list
    ReferenceList ref;
    Bag added;  // every item ever added and not deleted

    // One operation, chosen.
    void step() { step(false); }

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
        if (list.Sorted() != ref.sorted())
            return "Sorted differs";
        if (list.ItemIndex() != ref.itemIndex)
            return "ItemIndex " + std::to_string(list.ItemIndex()) + " expected "
                   + std::to_string(ref.itemIndex);
        const int viewRow = list.currentIndex().isValid() ? list.currentIndex().row() : -1;
        if (viewRow != ref.itemIndex)
            return "the view shows row " + std::to_string(viewRow) + ", ItemIndex "
                   + std::to_string(ref.itemIndex);
        for (const bool hiddenToo : {false, true}) {
            QList<ComboBoxNew::ItemObject> checked;
            list.appendCheckedObjects(checked, hiddenToo
                                                   ? ComboBoxNew::TCheckListBox::Scope::ShownAndHidden
                                                   : ComboBoxNew::TCheckListBox::Scope::Shown);
            if (checked != ref.checkedObjects(hiddenToo))
                return "appendCheckedObjects gives " + listed(checked).toStdString() + " expected "
                       + listed(ref.checkedObjects(hiddenToo)).toStdString();
        }
        if (engine->SeekText() != ref.seekText || engine->LastSeekMatched() != ref.lastSeekMatched)
            return "seek state differs";
        if (ComboBoxNew::TListBoxFilterEnginePrivate::get(engine)->timerActive() != ref.timerActive
            || engine->PendingText() != ref.pendingText)
            return "the contains filter's countdown differs";
        if (m_filtered != ref.filteredCount)
            return "filtered was emitted " + std::to_string(m_filtered) + " times, expected "
                   + std::to_string(ref.filteredCount);
        if (m_emptied != ref.emptiedCount)
            return "emptied was emitted " + std::to_string(m_emptied) + " times, expected "
                   + std::to_string(ref.emptiedCount);
        return {};
    }

private:
    enum class Kind { Typed, Prefix, Contains };

    void step(bool inBracket)
    {
        switch (m_choices.below(21)) {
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
            seek();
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
            // A bracket inside a bracket nests once more: the depth stays small.
            bracket(1 + m_choices.below(5), inBracket);
            break;
        case 10:
            deleteItem();
            break;
        case 11:
            setCheckedObjects();
            break;
        case 12:
            if (inBracket)
                showOnly(false);
            else
                showOnly(true);
            break;
        case 13:
            refill();
            break;
        case 14: {
            const bool on = m_choices.below(2) == 1;
            say(QStringLiteral("setSorted(%1)").arg(on ? QStringLiteral("true") : QStringLiteral("false")));
            list.setSorted(on);
            ref.setSorted(on);
            break;
        }
        case 15:
            say(QStringLiteral("Clear()"));
            for (const RefItem &item : ref.items)
                added.erase(std::find(added.begin(), added.end(), std::make_pair(item.text, item.object)));
            list.Items().Clear();
            ref.clear();
            break;
        case 16: {
            const QString t = text(2);
            say(QStringLiteral("setMode(2); FilterText(\"%1\")").arg(t));
            engine->setMode(2);
            engine->FilterText(t);
            ref.filterText(2, t);
            break;
        }
        case 17:
            if (m_choices.below(2) == 0) {
                say(QStringLiteral("TimerTick()"));
                engine->TimerTick();
                ref.timerTick();
            } else {
                say(QStringLiteral("cancelPending()"));
                ComboBoxNew::TListBoxFilterEnginePrivate::get(engine)->cancelPending();
                ref.timerActive = false;
            }
            break;
        case 18:
            if (inBracket) {
                select();
            } else {
                // An empty search first, so that the search text is the drawn one however long
                // the run took since the last.
                const QString t = text(2);
                say(QStringLiteral("keyboardSearch(\"\"); keyboardSearch(\"%1\")").arg(t));
                list.keyboardSearch(QString());
                list.keyboardSearch(t);
                ref.keyboardSearch(t);
            }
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
            say(QStringLiteral("setMode(1); FilterText(\"%1\")").arg(t));
            engine->setMode(1);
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

    // The first-letter seek, as the engine's own call or as typed text in Mode 0.
    void seek()
    {
        ref.seekText = text(2);
        engine->setSeekText(ref.seekText);
        if (m_choices.below(2) == 0) {
            say(QStringLiteral("setSeekText(\"%1\"); setMode(0); FilterText").arg(ref.seekText));
            engine->setMode(0);
            engine->FilterText(QStringLiteral("ignored"));
            ref.filterText(0, QStringLiteral("ignored"));
        } else {
            say(QStringLiteral("setSeekText(\"%1\"); SeekFirstLetter()").arg(ref.seekText));
            engine->SeekFirstLetter();
            ref.seekFirstLetter();
        }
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

    void deleteItem()
    {
        // Out of range too: nothing happens.
        const int i = m_choices.below(ref.count() + 2) - 1;
        if (i >= 0 && i < ref.count()) {
            const auto gone = std::make_pair(ref.items[size_t(i)].text, ref.items[size_t(i)].object);
            added.erase(std::find(added.begin(), added.end(), gone));
        }
        say(QStringLiteral("Delete(%1)").arg(i));
        list.Items().Delete(i);
        ref.deleteItem(i);
    }

    void setCheckedObjects()
    {
        const QList<ComboBoxNew::ItemObject> marked = drawObjects(m_choices, 5);
        const bool shownOnly = m_choices.below(3) == 0;
        say(QStringLiteral("setCheckedObjects(%1, %2)")
                .arg(listed(marked), shownOnly ? QStringLiteral("Shown") : QStringLiteral("ShownAndHidden")));
        list.setCheckedObjects(marked, shownOnly ? ComboBoxNew::TCheckListBox::Scope::Shown
                                                 : ComboBoxNew::TCheckListBox::Scope::ShownAndHidden);
        ref.setCheckedObjects(marked, shownOnly);
    }

    // Everything replaced by a batch's texts, an empty batch included; prepared here or on a
    // worker, which the refill then waits for.
    void refill()
    {
        QStringList texts;
        if (m_choices.below(4) != 0) {
            for (int n = m_choices.below(30); n >= 0; --n)
                texts << text(4);
        }
        const int how = m_choices.below(texts.isEmpty() ? 3 : 2);
        QStringList quoted;
        for (const QString &t : std::as_const(texts))
            quoted << QLatin1Char('"') + t + QLatin1Char('"');
        const QString source = how == 2 ? QStringLiteral("TListBatch()")
                               : QStringLiteral("TListBatch%1({%2})")
                                     .arg(how == 1 ? QStringLiteral("::inBackground") : QString(),
                                          quoted.join(QStringLiteral(", ")));
        say(QStringLiteral("Refill(%1)").arg(source));
        list.Refill(how == 2   ? ComboBoxNew::TListBatch()
                    : how == 1 ? ComboBoxNew::TListBatch::inBackground(texts)
                               : ComboBoxNew::TListBatch(texts));
        ref.refill(texts);
        added.clear();
        for (int n = 0; n < texts.size(); ++n)
            added.emplace_back(texts[n], ComboBoxNew::ItemObject(n));
    }

    // Nested brackets, with selections inside: how the list is first filled.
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

    // One or two brackets deep around n steps, most of them additions; inside another bracket,
    // one more level.
    void bracket(int n, bool inBracket)
    {
        const int depth = inBracket ? 1 : 1 + m_choices.below(2);
        say(QStringLiteral("BeginUpdate x%1").arg(depth));
        for (int d = 0; d < depth; ++d)
            list.Items().BeginUpdate();
        for (int k = 0; k < n; ++k) {
            if (m_choices.below(2) == 0)
                addItem();
            else if (inBracket)
                select();
            else
                step(true);
        }
        say(QStringLiteral("EndUpdate x%1").arg(depth));
        for (int d = 0; d < depth; ++d)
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
    int m_filtered = 0;
    int m_emptied = 0;
};

} // namespace ComboBoxNewTest
