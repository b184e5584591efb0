#include "ComboBoxNew/TListBoxFilterEngine.h"

#include "ComboBoxNew/AnsiText_p.h"
#include "ComboBoxNew/ListModel.h"
#include "ComboBoxNew/ObjectCounter_p.h"
#include "ComboBoxNew/TListBox_p.h"

#include <QElapsedTimer>

#include <algorithm>

namespace ComboBoxNew {

namespace {

// "Starts with" or "contains" an upper-cased text, in the upper case of the item's text.
// Texts of the code page are compared byte by byte through the upper-case table, so no item
// text is ever converted; a text kept apart is upper-cased as a whole.
class TextTest
{
public:
    TextTest(const ListStore &store, const QString &upper, bool contains)
        : m_store(store), m_upper(upper), m_contains(contains), m_table(AnsiText::upperTable())
    {
        m_encodable = AnsiText::encode(upper, m_pattern);
        if (m_encodable && !m_pattern.empty()) {
            for (int b = 0; b < 256; ++b)
                m_startsHere[b] = m_table[b] == static_cast<unsigned char>(m_pattern[0]);
        }
    }

    bool operator()(const ListItem &item) const
    {
        if (m_store.isFallback(item)) {
            const QString text = AnsiText::upperCased(m_store.fallbackText(item));
            return m_contains ? text.contains(m_upper) : text.startsWith(m_upper);
        }
        // The upper case of a code-page text stays in the code page: a pattern outside it
        // cannot occur.
        if (!m_encodable)
            return false;
        const std::string_view text = m_store.bytes(item);
        const size_t m = m_pattern.size();
        if (text.size() < m)
            return false;
        if (!m_contains)
            return matchesAt(text, 0);
        const size_t last = text.size() - m;
        for (size_t pos = 0; pos <= last; ++pos) {
            if (m_startsHere[static_cast<unsigned char>(text[pos])] && matchesAt(text, pos))
                return true;
        }
        return false;
    }

private:
    bool matchesAt(std::string_view text, size_t pos) const
    {
        for (size_t k = 0; k < m_pattern.size(); ++k) {
            if (m_table[static_cast<unsigned char>(text[pos + k])]
                != static_cast<unsigned char>(m_pattern[k]))
                return false;
        }
        return true;
    }

    const ListStore &m_store;
    QString m_upper;
    bool m_contains;
    const std::array<unsigned char, 256> &m_table;
    std::string m_pattern;
    bool m_encodable = false;
    bool m_startsHere[256] = {};
};

} // namespace

TListBoxFilterEngine::TListBoxFilterEngine(TListBox *listBox)
    : QObject(listBox), m_listBox(listBox), m_model(TListBoxPrivate::get(listBox)->model)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kContainsDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &TListBoxFilterEngine::TimerTick);
}

TListBoxFilterEngine::~TListBoxFilterEngine()
{
    if (m_model)
        m_model->dropHidden();
}

const ListStore *TListBoxFilterEngine::store() const
{
    return m_model ? &m_model->store() : nullptr;
}

void TListBoxFilterEngine::FilterText(const QString &text)
{
    switch (Mode) {
    case 0:
        SeekFirstLetter();
        break;
    case 1:
        FilterPrefix(text);
        break;
    default:
        m_pendingText = text;
        m_timer.start();  // restarts a countdown under way
        break;
    }
}

void TListBoxFilterEngine::TimerTick()
{
    m_timer.stop();
    FilterContains(m_pendingText);
}

void TListBoxFilterEngine::FilterPrefix(const QString &text)
{
    filter(text, false);
}

void TListBoxFilterEngine::FilterContains(const QString &text)
{
    filter(text, true);
}

void TListBoxFilterEngine::filter(const QString &text, bool contains)
{
    if (!m_listBox || !m_model)
        return;
    QElapsedTimer clock;
    clock.start();
    const QString upper = AnsiText::upperCased(text);
    if (upper.isEmpty()) {
        m_model->restoreHidden();  // an empty text never empties the list and keeps the selection
        emit filtered(clock.nsecsElapsed());
        return;
    }
    // A text that holds the last one (prefix: begins with it) lets fewer items through, so the
    // hidden ones still fail; one that the last one holds lets more through, so the shown ones
    // still pass. Either way a step of the full algorithm moves nothing and is not run.
    const ListStore &s = m_model->store();
    FilterKnown known;
    const bool goesOn =
        m_last.valid && m_last.contains == contains && m_last.generation == s.generation();
    if (goesOn) {
        known.hiddenFail = contains ? upper.contains(m_last.upper) : upper.startsWith(m_last.upper);
        known.shownPass = contains ? m_last.upper.contains(upper) : m_last.upper.startsWith(upper);
    } else {
        m_steps.clear();
    }
    const auto back = std::find_if(m_steps.rbegin(), m_steps.rend(),
                                   [&](const Step &step) { return step.upper == upper; });
    if (back != m_steps.rend()) {
        // Back to a text typed on the way: what it showed passes, what the texts after it hid
        // passes too (each was narrower), and what it hid still fails.
        size_t count = 0;
        for (auto step = m_steps.rbegin(); step != std::next(back); ++step)
            count += step->hid;
        m_steps.erase(std::prev(back.base()), m_steps.end());
        m_model->unhideFront(count);
    } else {
        const size_t hiddenBefore = s.hidden().size();
        m_model->filterItems(TextTest(s, upper, contains), known);
        if (!known.hiddenFail)
            m_steps.clear();  // items came back: Hidden's front is no longer what the steps hid
        else if (upper != m_last.upper)
            m_steps.push_back({m_last.upper, m_model->store().hidden().size() - hiddenBefore});
    }
    m_last = {upper, contains, true, m_model->store().generation()};
    m_listBox->setItemIndex(0);
    emit filtered(clock.nsecsElapsed());

    if (contains && m_listBox->Items().Count() == 0)
        emit emptied();
}

void TListBoxFilterEngine::SeekFirstLetter()
{
    if (SeekText.isEmpty() || !m_listBox || !m_model)
        return;
    SeekText = SeekText.right(1);
    const ListStore &s = m_model->store();
    const TextTest startsWith(s, AnsiText::upperCased(SeekText), false);
    const int count = static_cast<int>(s.shown().size());
    int start = s.current() == -1 ? 0 : s.current();
    if (LastSeekMatched)
        ++start;
    int found = -1;
    for (int i = start; i < count && found < 0; ++i) {
        if (startsWith(s.shown()[i]))
            found = i;
    }
    for (int i = 0; i < count && found < 0; ++i) {
        if (startsWith(s.shown()[i]))
            found = i;
    }
    if (found >= 0)
        m_listBox->setItemIndex(found);
    LastSeekMatched = found >= 0;
}

void TListBoxFilterEngine::ShowOnly(QList<ItemObject> &objects)
{
    if (!m_listBox || !m_model)
        return;
    QElapsedTimer clock;
    clock.start();
    if (objects.isEmpty()) {
        emit filtered(clock.nsecsElapsed());
        return;
    }
    ObjectCounter wanted(objects);
    m_model->showOnly(wanted);
    m_listBox->setItemIndex(0);

    // Each match used up the last unused equal entry, so what is left of each object are its
    // first occurrences.
    QList<ItemObject> rest;
    for (const ItemObject o : std::as_const(objects)) {
        if (wanted.take(o))
            rest.append(o);
    }
    objects = std::move(rest);
    emit filtered(clock.nsecsElapsed());
}

int TListBoxFilterEngine::HiddenCount() const
{
    const ListStore *s = store();
    return s ? static_cast<int>(s->hidden().size()) : 0;
}

QString TListBoxFilterEngine::HiddenStrings(int j) const
{
    if (j < 0 || j >= HiddenCount())
        return {};
    return store()->text(store()->hidden()[j]);
}

ItemObject TListBoxFilterEngine::HiddenObjects(int j) const
{
    if (j < 0 || j >= HiddenCount())
        return 0;
    return store()->hidden()[j].object;
}

bool TListBoxFilterEngine::HiddenChecked(int j) const
{
    return j >= 0 && j < HiddenCount() && store()->hidden()[j].checked();
}

} // namespace ComboBoxNew
