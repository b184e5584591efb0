/*
 * Implements a list box widget and its checkable variant on top of a model whose store holds the
 * items, their check marks and the selection. Changes to the items go to the model, while reads
 * mostly go straight to the store. The view's current row mirrors the store's selection: a
 * selection set by the program flows from store to view, a move by the user from view to store,
 * and a flag keeps the first from coming back as the second. Keys reach an assigned handler before
 * the list's own handling, mouse releases after it.
 */
#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TListBox_p.h"

#include "ComboBoxNew/AnsiText_p.h"
#include "ComboBoxNew/ListModel.h"
#include "ComboBoxNew/ObjectCounter_p.h"
#include "ComboBoxNew/TListBatch_p.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <vector>

namespace ComboBoxNew {

namespace {

// Whether an item's text starts with a text as QString::startsWith(text, Qt::CaseInsensitive)
// says: character by character, each folded. A code-page text is read through the fold table
// of its bytes; such a text has no surrogates, so a text with one never starts it.
class StartsWithFolded
{
public:
    // Folds the search text once, so that testing an item only costs table lookups. A surrogate
    // ends the loop with m_folded incomplete; that does no harm, because m_codePage is then false
    // and m_folded is not read.
    StartsWithFolded(const ListStore &store, const QString &text)
        : m_store(store), m_text(text), m_table(AnsiText::foldTable())
    {
        m_folded.reserve(static_cast<size_t>(text.size()));
        for (const QChar c : text) {
            if (c.isSurrogate()) {
                m_codePage = false;
                break;
            }
            m_folded.push_back(c.toCaseFolded().unicode());
        }
    }

    bool operator()(const ListItem &item) const
    {
        if (m_store.isFallback(item))
            return m_store.fallbackText(item).startsWith(m_text, Qt::CaseInsensitive);
        if (!m_codePage)
            return false;
        const std::string_view bytes = m_store.bytes(item);
        // Besides rejecting a text that is too short, this keeps bytes[k] in range in the loop
        // below.
        if (bytes.size() < m_folded.size())
            return false;
        for (size_t k = 0; k < m_folded.size(); ++k) {
            // The cast matters where char is signed: byte 0xE4 would otherwise be index -28
            // instead of 228.
            if (m_table[static_cast<unsigned char>(bytes[k])] != m_folded[k])
                return false;
        }
        return true;
    }

private:
    // Held by reference, so the store must outlive the test; keyboardSearch builds one for each
    // search and drops it on return.
    const ListStore &m_store;
    QString m_text;
    const std::array<char16_t, 256> &m_table;
    std::vector<char16_t> m_folded;
    bool m_codePage = true;
};

} // namespace

// ---- TListBoxItems

TListBoxItems::TListBoxItems(TListBoxPrivate *list) : d(list) {}

int TListBoxItems::Count() const
{
    return static_cast<int>(d->model->store().shown().size());
}

QString TListBoxItems::Strings(int i) const
{
    const ListStore &s = d->model->store();
    // The size is cast to int so that the comparison with i stays signed.
    if (i < 0 || i >= static_cast<int>(s.shown().size()))
        return {};
    return s.text(s.shown()[i]);
}

ItemObject TListBoxItems::Objects(int i) const
{
    const ListStore &s = d->model->store();
    if (i < 0 || i >= static_cast<int>(s.shown().size()))
        return 0;
    return s.shown()[i].object;
}

void TListBoxItems::AddObject(const QString &text, ItemObject object)
{
    d->model->addObject(text, object);
}

void TListBoxItems::Delete(int i)
{
    d->model->removeRow(i);
}

void TListBoxItems::Clear()
{
    d->model->clear();
}

void TListBoxItems::BeginUpdate()
{
    d->model->beginUpdate();
}

void TListBoxItems::EndUpdate()
{
    d->model->endUpdate();
}

// ---- TListBox

TListBox::TListBox(QWidget *parent) : TListBox(false, parent) {}

TListBoxPrivate::TListBoxPrivate(TListBox *q, bool checkable)
    : q(q), model(new ListModel(checkable, q)), items(this)
{
}

// The list also counts as focused while its focusOwner has the keyboard focus, but only as long as
// the list itself is visible.
bool TListBoxPrivate::hasFocusThroughOwner() const
{
    return q->hasFocus() || (focusOwner && focusOwner->hasFocus() && q->isVisible());
}

TListBox::TListBox(bool checkable, QWidget *parent)
    : UniformListView(parent), d(std::make_unique<TListBoxPrivate>(this, checkable))
{
    setModel(d->model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would watch the old one.
    d->watches[0] =
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &current) { d->viewCurrentChanged(current); });
    d->watches[1] =
        connect(d->model, &ListModel::refreshed, this, [this] { d->syncCurrentToView(); });
}

// The model and the selection model go later, with the widget's children: nothing they say
// from here on may reach the internals.
TListBox::~TListBox()
{
    for (const QMetaObject::Connection &watch : d->watches)
        disconnect(watch);
}

TListBoxItems &TListBox::Items()
{
    return d->items;
}

const TListBoxItems &TListBox::Items() const
{
    return d->items;
}

const TKeyPressEvent &TListBox::OnKeyPress() const
{
    return d->onKeyPress;
}

void TListBox::setOnKeyPress(TKeyPressEvent handler)
{
    d->onKeyPress = std::move(handler);
}

const TMouseEvent &TListBox::OnMouseUp() const
{
    return d->onMouseUp;
}

void TListBox::setOnMouseUp(TMouseEvent handler)
{
    d->onMouseUp = std::move(handler);
}

bool TListBox::Sorted() const
{
    return d->model->store().sorted();
}

void TListBox::setSorted(bool sorted)
{
    d->model->setSorted(sorted);
}

void TListBox::Refill(const TListBatch &batch)
{
    d->model->assign(TListBatchPrivate::get(&batch)->data());
}

QStringList TListBox::itemTexts() const
{
    QStringList texts;
    const int count = d->items.Count();
    texts.reserve(count);
    for (int i = 0; i < count; ++i)
        texts.append(d->items.Strings(i));
    return texts;
}

void TListBox::setItems(const QStringList &texts)
{
    // The temporary batch lives until the end of this statement, so it is still there while Refill
    // reads its data.
    Refill(TListBatch(texts));
}

int TListBox::ItemIndex() const
{
    return d->model->store().current();
}

void TListBox::setItemIndex(int index)
{
    // The store is written first because syncCurrentToView reads the selection from it. Inside an
    // update bracket the view is left alone; the model's refreshed signal brings it into line
    // later.
    d->model->setCurrent(index);
    if (!d->model->updating())
        d->syncCurrentToView();
}

int TListBox::ItemAtPos(const QPoint &clientPos, bool existing) const
{
    // With three items, a point below the last one gives -1 when existing is true, else 3.
    const QModelIndex index = indexAt(clientPos);
    if (index.isValid())
        return index.row();
    return existing ? -1 : Items().Count();
}

QRect TListBox::ItemRect(int i) const
{
    if (i < 0 || i >= d->model->rowCount())
        return {};
    return visualRect(d->model->index(i));
}

int TListBox::ItemHeight() const
{
    // Heights are uniform, so row 0 speaks for all rows; an empty list falls back to the height of
    // a line of text.
    if (d->model->rowCount() > 0)
        return sizeHintForRow(0);
    return fontMetrics().height();
}

// The store holds the selection; the view shows it. Row signals and resets make the view move
// or drop its current index on its own, so after each the store's choice is put back.
void TListBoxPrivate::syncCurrentToView()
{
    const int current = model->store().current();
    // Changing the selection model below emits currentChanged, which leads to viewCurrentChanged;
    // the flag makes that call return instead of writing to the store again.
    syncing = true;
    if (current < 0) {
        q->selectionModel()->clear();
    } else {
        const QModelIndex index = model->index(current);
        q->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        q->scrollTo(index);
    }
    syncing = false;
}

void TListBoxPrivate::viewCurrentChanged(const QModelIndex &current)
{
    // Only a move that starts in the view may change the store. When the selected row is deleted,
    // for example, the view picks a neighbour by itself, although the list box should then have no
    // selection; storing that neighbour would select an item nobody chose.
    if (syncing || model->notifying() || model->updating())
        return;
    model->setCurrent(current.isValid() ? current.row() : -1);
}

void TListBox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (!text.isEmpty() && d->onKeyPress) {
        // The handler gets a copy of the first character by reference. Only setting it to null has
        // an effect: the base class receives the original event, so any other character written to
        // key is not passed on.
        QChar key = text.at(0);
        d->onKeyPress(this, key);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    UniformListView::keyPressEvent(event);
}

void TListBox::keyboardSearch(const QString &search)
{
    const bool timeWasValid = d->keyboardInputTime.isValid();
    // Each call restarts the clock, so the pause is measured between neighbouring keys and not
    // from the first one. With an interval of 400 ms, keys at 0, 300 and 600 ms form one text. A
    // timer that was never started has no valid elapsed time, hence the separate start.
    const qint64 elapsed = timeWasValid ? d->keyboardInputTime.restart() : 0;
    if (!timeWasValid)
        d->keyboardInputTime.start();
    if (search.isEmpty() || !timeWasValid || elapsed > QApplication::keyboardInputInterval())
        d->keyboardInput = search;
    else
        d->keyboardInput += search;
    if (d->keyboardInput.isEmpty())
        return;

    const ListStore &s = d->model->store();
    // A row has to exist both in the store, which supplies the text, and in the model, which
    // supplies the index, so the smaller count is the limit.
    const int stored = std::min(d->model->rowCount(), static_cast<int>(s.shown().size()));
    const StartsWithFolded startsWith(s, d->keyboardInput);
    for (int row = 0; row < stored; ++row) {
        if (startsWith(s.shown()[row])) {
            // Goes through the view like a move by the user, and viewCurrentChanged then stores
            // the row. Without a match the current row stays, and the typed text is kept for the
            // next key.
            setCurrentIndex(d->model->index(row));
            return;
        }
    }
}

void TListBox::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (hasFocus())
        UniformListView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);   // all but the focus event
}

void TListBox::mouseReleaseEvent(QMouseEvent *event)
{
    // The list's own handling first: a click on a check box reports clickCheck before OnMouseUp.
    UniformListView::mouseReleaseEvent(event);
    // The position is in viewport coordinates, as ItemAtPos expects.
    if (d->onMouseUp)
        d->onMouseUp(this, event->button(), event->modifiers(), event->position().toPoint());
}

// ---- TCheckListBox

namespace {

ListModel *modelOf(const TCheckListBox *list)
{
    return TListBoxPrivate::get(list)->model;
}

} // namespace

TCheckListBox::TCheckListBox(QWidget *parent) : TListBox(true, parent)
{
    // Signal to signal: a mark changed by the user leaves the model as userChecked and the widget
    // as clickCheck.
    connect(modelOf(this), &ListModel::userChecked, this, &TCheckListBox::clickCheck);
}

bool TCheckListBox::Checked(int i) const
{
    const ListStore &s = modelOf(this)->store();
    // The range tests come first, so shown() is not indexed with a bad i.
    return i >= 0 && i < static_cast<int>(s.shown().size()) && s.shown()[i].checked();
}

bool TCheckListBox::toggleCurrent()
{
    // The row comes from the store's selection, not from the view's current index. With a valid
    // row, the result is what setData returns.
    const int row = ItemIndex();
    if (row < 0)
        return false;
    // Through the model, as the delegate's click goes: the mark is the user's.
    return model()->setData(model()->index(row, 0), Checked(row) ? Qt::Unchecked : Qt::Checked,
                            Qt::CheckStateRole);
}

void TCheckListBox::setChecked(int i, bool checked)
{
    modelOf(this)->setChecked(i, checked);
}

void TCheckListBox::setCheckedObjects(const QList<ItemObject> &objects, Scope scope)
{
    modelOf(this)->setCheckedObjects(ObjectCounter(objects), scope == Scope::ShownAndHidden);
}

void TCheckListBox::appendCheckedObjects(QList<ItemObject> &list, Scope scope) const
{
    const ListStore &s = modelOf(this)->store();
    // Entries already in the list stay, and an object is appended once per checked item, so
    // duplicates are possible. With 7 in the list, objects 3 and 5 checked among the shown items
    // and 3 among the hidden ones, ShownAndHidden gives 7, 3, 5, 3.
    for (const ListItem &item : s.shown()) {
        if (item.checked())
            list.append(item.object);
    }
    if (scope == Scope::ShownAndHidden) {
        for (const ListItem &item : s.hidden()) {
            if (item.checked())
                list.append(item.object);
        }
    }
}

} // namespace ComboBoxNew
