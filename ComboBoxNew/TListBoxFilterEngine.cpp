#include "ComboBoxNew/TListBoxFilterEngine.h"
#include "ComboBoxNew/TListBoxFilterEngine_p.h"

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

TListBoxFilterEnginePrivate::TListBoxFilterEnginePrivate(TListBoxFilterEngine *q, TListBox *listBox)
    : q(q), listBox(listBox), model(TListBoxPrivate::get(listBox)->model)
{
}

TListBoxFilterEngine::TListBoxFilterEngine(TListBox *listBox)
    : QObject(listBox), d(std::make_unique<TListBoxFilterEnginePrivate>(this, listBox))
{
    d->timer.setSingleShot(true);
    d->timer.setInterval(kContainsDelayMs);
    connect(&d->timer, &QTimer::timeout, this, &TListBoxFilterEngine::TimerTick);
}

TListBoxFilterEngine::~TListBoxFilterEngine()
{
    if (d->model)
        d->model->dropHidden();
}

quint8 TListBoxFilterEngine::Mode() const
{
    return d->mode;
}

void TListBoxFilterEngine::setMode(quint8 mode)
{
    d->mode = mode;
}

QString TListBoxFilterEngine::SeekText() const
{
    return d->seekText;
}

void TListBoxFilterEngine::setSeekText(const QString &text)
{
    d->seekText = text;
}

bool TListBoxFilterEngine::LastSeekMatched() const
{
    return d->lastSeekMatched;
}

void TListBoxFilterEngine::setLastSeekMatched(bool matched)
{
    d->lastSeekMatched = matched;
}

TListBox *TListBoxFilterEngine::ListBox() const
{
    return d->listBox;
}

QString TListBoxFilterEngine::PendingText() const
{
    return d->pendingText;
}

const ListStore *TListBoxFilterEnginePrivate::store() const
{
    return model ? &model->store() : nullptr;
}

void TListBoxFilterEngine::FilterText(const QString &text)
{
    switch (d->mode) {
    case 0:
        SeekFirstLetter();
        break;
    case 1:
        FilterPrefix(text);
        break;
    default:
        d->pendingText = text;
        d->timer.start();  // restarts a countdown under way
        break;
    }
}

void TListBoxFilterEngine::TimerTick()
{
    d->timer.stop();
    FilterContains(d->pendingText);
}

void TListBoxFilterEngine::FilterPrefix(const QString &text)
{
    d->filter(text, false);
}

void TListBoxFilterEngine::FilterContains(const QString &text)
{
    d->filter(text, true);
}

void TListBoxFilterEnginePrivate::filter(const QString &text, bool contains)
{
    if (!listBox || !model)
        return;
    QElapsedTimer clock;
    clock.start();
    const QString upper = AnsiText::upperCased(text);
    if (upper.isEmpty()) {
        model->restoreHidden();  // an empty text never empties the list and keeps the selection
        emit q->filtered(clock.nsecsElapsed());
        return;
    }
    // A text that holds the last one (prefix: begins with it) lets fewer items through, so the
    // hidden ones still fail; one that the last one holds lets more through, so the shown ones
    // still pass. Either way a step of the full algorithm moves nothing and is not run.
    const ListStore &s = model->store();
    FilterKnown known;
    const bool goesOn =
        last.valid && last.contains == contains && last.generation == s.generation();
    if (goesOn) {
        known.hiddenFail = contains ? upper.contains(last.upper) : upper.startsWith(last.upper);
        known.shownPass = contains ? last.upper.contains(upper) : last.upper.startsWith(upper);
    } else {
        steps.clear();
    }
    const auto back = std::find_if(steps.rbegin(), steps.rend(),
                                   [&](const Step &step) { return step.upper == upper; });
    if (back != steps.rend()) {
        // Back to a text typed on the way: what it showed passes, what the texts after it hid
        // passes too (each was narrower), and what it hid still fails.
        size_t count = 0;
        for (auto step = steps.rbegin(); step != std::next(back); ++step)
            count += step->hid;
        steps.erase(std::prev(back.base()), steps.end());
        model->unhideFront(count);
    } else {
        const size_t hiddenBefore = s.hidden().size();
        model->filterItems(TextTest(s, upper, contains), known);
        if (!known.hiddenFail)
            steps.clear();  // items came back: Hidden's front is no longer what the steps hid
        else if (upper != last.upper)
            steps.push_back({last.upper, model->store().hidden().size() - hiddenBefore});
    }
    last = {upper, contains, true, model->store().generation()};
    listBox->setItemIndex(0);
    emit q->filtered(clock.nsecsElapsed());

    if (contains && listBox->Items().Count() == 0)
        emit q->emptied();
}

void TListBoxFilterEngine::SeekFirstLetter()
{
    if (d->seekText.isEmpty() || !d->listBox || !d->model)
        return;
    d->seekText = d->seekText.right(1);
    const ListStore &s = d->model->store();
    const TextTest startsWith(s, AnsiText::upperCased(d->seekText), false);
    const int count = static_cast<int>(s.shown().size());
    int start = s.current() == -1 ? 0 : s.current();
    if (d->lastSeekMatched)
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
        d->listBox->setItemIndex(found);
    d->lastSeekMatched = found >= 0;
}

void TListBoxFilterEngine::ShowOnly(QList<ItemObject> &objects)
{
    if (!d->listBox || !d->model)
        return;
    QElapsedTimer clock;
    clock.start();
    if (objects.isEmpty()) {
        emit filtered(clock.nsecsElapsed());
        return;
    }
    ObjectCounter wanted(objects);
    d->model->showOnly(wanted);
    d->listBox->setItemIndex(0);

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
    const ListStore *s = d->store();
    return s ? static_cast<int>(s->hidden().size()) : 0;
}

QString TListBoxFilterEngine::HiddenStrings(int j) const
{
    if (j < 0 || j >= HiddenCount())
        return {};
    return d->store()->text(d->store()->hidden()[j]);
}

ItemObject TListBoxFilterEngine::HiddenObjects(int j) const
{
    if (j < 0 || j >= HiddenCount())
        return 0;
    return d->store()->hidden()[j].object;
}

bool TListBoxFilterEngine::HiddenChecked(int j) const
{
    return j >= 0 && j < HiddenCount() && d->store()->hidden()[j].checked();
}

} // namespace ComboBoxNew
