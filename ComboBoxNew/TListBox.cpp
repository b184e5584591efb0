#include "ComboBoxNew/TListBox.h"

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
        if (bytes.size() < m_folded.size())
            return false;
        for (size_t k = 0; k < m_folded.size(); ++k) {
            if (m_table[static_cast<unsigned char>(bytes[k])] != m_folded[k])
                return false;
        }
        return true;
    }

private:
    const ListStore &m_store;
    QString m_text;
    const std::array<char16_t, 256> &m_table;
    std::vector<char16_t> m_folded;
    bool m_codePage = true;
};

} // namespace

// ---- TListBoxItems

int TListBoxItems::Count() const
{
    return static_cast<int>(m_model->store().shown().size());
}

QString TListBoxItems::Strings(int i) const
{
    const ListStore &s = m_model->store();
    if (i < 0 || i >= static_cast<int>(s.shown().size()))
        return {};
    return s.text(s.shown()[i]);
}

ItemObject TListBoxItems::Objects(int i) const
{
    const ListStore &s = m_model->store();
    if (i < 0 || i >= static_cast<int>(s.shown().size()))
        return 0;
    return s.shown()[i].object;
}

void TListBoxItems::AddObject(const QString &text, ItemObject object)
{
    m_model->addObject(text, object);
}

void TListBoxItems::Delete(int i)
{
    m_model->removeRow(i);
}

void TListBoxItems::Clear()
{
    m_model->clear();
}

void TListBoxItems::BeginUpdate()
{
    m_model->beginUpdate();
}

void TListBoxItems::EndUpdate()
{
    m_model->endUpdate();
}

// ---- TListBox

TListBox::TListBox(QWidget *parent) : TListBox(false, parent) {}

TListBox::TListBox(bool checkable, QWidget *parent)
    : UniformListView(parent), m_model(new ListModel(checkable, this)), m_items(m_model)
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { viewCurrentChanged(current); });
    connect(m_model, &ListModel::refreshed, this, &TListBox::syncCurrentToView);
}

TListBox::~TListBox() = default;

bool TListBox::Sorted() const
{
    return m_model->store().sorted();
}

void TListBox::setSorted(bool sorted)
{
    m_model->setSorted(sorted);
}

void TListBox::Refill(const TListBatch &batch)
{
    m_model->assign(TListBatchPrivate::get(&batch)->data());
}

QStringList TListBox::itemTexts() const
{
    QStringList texts;
    const int count = m_items.Count();
    texts.reserve(count);
    for (int i = 0; i < count; ++i)
        texts.append(m_items.Strings(i));
    return texts;
}

void TListBox::setItems(const QStringList &texts)
{
    Refill(TListBatch(texts));
}

int TListBox::ItemIndex() const
{
    return m_model->store().current();
}

void TListBox::setItemIndex(int index)
{
    m_model->setCurrent(index);
    if (!m_model->updating())
        syncCurrentToView();
}

int TListBox::ItemAtPos(const QPoint &clientPos, bool existing) const
{
    const QModelIndex index = indexAt(clientPos);
    if (index.isValid())
        return index.row();
    return existing ? -1 : Items().Count();
}

QRect TListBox::ItemRect(int i) const
{
    if (i < 0 || i >= m_model->rowCount())
        return {};
    return visualRect(m_model->index(i));
}

int TListBox::ItemHeight() const
{
    if (m_model->rowCount() > 0)
        return sizeHintForRow(0);
    return fontMetrics().height();
}

// The store holds the selection; the view shows it. Row signals and resets make the view move
// or drop its current index on its own, so after each the store's choice is put back.
void TListBox::syncCurrentToView()
{
    const int current = m_model->store().current();
    m_syncing = true;
    if (current < 0) {
        selectionModel()->clear();
    } else {
        const QModelIndex index = m_model->index(current);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
    m_syncing = false;
}

void TListBox::viewCurrentChanged(const QModelIndex &current)
{
    if (m_syncing || m_model->notifying() || m_model->updating())
        return;
    m_model->setCurrent(current.isValid() ? current.row() : -1);
}

void TListBox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (!text.isEmpty() && OnKeyPress) {
        QChar key = text.at(0);
        OnKeyPress(this, key);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    UniformListView::keyPressEvent(event);
}

void TListBox::keyboardSearch(const QString &search)
{
    const bool timeWasValid = m_keyboardInputTime.isValid();
    const qint64 elapsed = timeWasValid ? m_keyboardInputTime.restart() : 0;
    if (!timeWasValid)
        m_keyboardInputTime.start();
    if (search.isEmpty() || !timeWasValid || elapsed > QApplication::keyboardInputInterval())
        m_keyboardInput = search;
    else
        m_keyboardInput += search;
    if (m_keyboardInput.isEmpty())
        return;

    const ListStore &s = m_model->store();
    const int stored = std::min(m_model->rowCount(), static_cast<int>(s.shown().size()));
    const StartsWithFolded startsWith(s, m_keyboardInput);
    for (int row = 0; row < stored; ++row) {
        if (startsWith(s.shown()[row])) {
            setCurrentIndex(m_model->index(row));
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
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), event->position().toPoint());
}

// ---- TCheckListBox

TCheckListBox::TCheckListBox(QWidget *parent) : TListBox(true, parent)
{
    connect(listModel(), &ListModel::userChecked, this, &TCheckListBox::clickCheck);
}

bool TCheckListBox::Checked(int i) const
{
    const ListStore &s = listModel()->store();
    return i >= 0 && i < static_cast<int>(s.shown().size()) && s.shown()[i].checked();
}

bool TCheckListBox::toggleCurrent()
{
    const int row = ItemIndex();
    if (row < 0)
        return false;
    // Through the model, as the delegate's click goes: the mark is the user's.
    return model()->setData(model()->index(row, 0), Checked(row) ? Qt::Unchecked : Qt::Checked,
                            Qt::CheckStateRole);
}

void TCheckListBox::setChecked(int i, bool checked)
{
    listModel()->setChecked(i, checked);
}

void TCheckListBox::setCheckedObjects(const QList<ItemObject> &objects, Scope scope)
{
    listModel()->setCheckedObjects(ObjectCounter(objects), scope == Scope::ShownAndHidden);
}

void TCheckListBox::appendCheckedObjects(QList<ItemObject> &list, Scope scope) const
{
    const ListStore &s = listModel()->store();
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
