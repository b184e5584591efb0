/*
 * Turns edits of the list store into Qt model signals. Outside an update an add or a removal is
 * signalled at once as a row change; between beginUpdate and endUpdate edits only leave flags, and
 * the outermost endUpdate flushes the store and resets the model once. Bulk moves open their own
 * bracket, so they nest inside a caller's update. Views are told m_reportedRows, which moves only
 * between a begin and an end signal.
 */
#include "ComboBoxNew/ListModel.h"

#include <utility>

namespace ComboBoxNew {

ListModel::ListModel(bool checkable, QObject *parent)
    : QAbstractListModel(parent), m_store(std::make_unique<ListStore>()), m_checkable(checkable)
{
}

const ListStore &ListModel::store() const
{
    // Placing the pending items can shift rows in a sorted list, so the writers below call store()
    // before they trust a row number.
    m_store->flush();
    return *m_store;
}

QModelIndex ListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || row >= m_reportedRows || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_reportedRows;
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    // Does not flush. Inside an update the store may hold fewer rows than were reported, so the
    // row is tested against the real size.
    if (!index.isValid() || index.row() >= static_cast<int>(m_store->shown().size()))
        return {};
    const ListItem &item = m_store->shown()[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_store->text(item);
    case Qt::CheckStateRole:
        if (m_checkable)
            return item.checked() ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags ListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_checkable)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Only the views call this: a mark changed by the user (the delegate's click or Space).
bool ListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_checkable || role != Qt::CheckStateRole || !index.isValid()
        || index.row() >= static_cast<int>(store().shown().size()))
        return false;
    // A partial check counts as checked.
    const bool on = value.toInt() != Qt::Unchecked;
    m_store->setChecked(index.row(), on);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit userChecked(index.row());
    return true;
}

void ListModel::beginUpdate()
{
    ++m_depth;
}

void ListModel::endUpdate()
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0)
        return;
    // Flushed first, so that added items count in the size compared below.
    m_store->flush();
    // Cleared on both paths: a reset ends in refreshed() anyway.
    const bool selectionWritten = std::exchange(m_selectionWritten, false);
    if (!m_changed && m_reportedRows == static_cast<int>(m_store->shown().size())) {
        // No row changed, but the view must still show a selection written inside.
        if (selectionWritten)
            emit refreshed();
        return;
    }
    m_changed = false;
    m_notifying = true;
    beginResetModel();
    m_reportedRows = static_cast<int>(m_store->shown().size());
    endResetModel();
    notified();
}

void ListModel::addObject(const QString &text, ItemObject object)
{
    if (m_depth > 0) {
        m_store->add(text, object);
        m_changed = true;
        return;
    }
    // The row must be known before beginInsertRows. In a sorted list it lies behind equal ranks:
    // rank 1 into ranks 0, 1, 1, 2 gives row 3.
    const int row = m_store->prepareOne(text, object);
    m_notifying = true;
    beginInsertRows({}, row, row);
    m_store->insertPrepared(row);
    m_reportedRows = static_cast<int>(m_store->shown().size());
    endInsertRows();
    notified();
}

void ListModel::assign(const ListBatchData &batch)
{
    beginUpdate();
    m_store->assign(batch);
    m_changed = true;
    endUpdate();
}

void ListModel::removeRow(int i)
{
    if (i < 0 || i >= static_cast<int>(store().shown().size()))
        return;
    if (m_depth > 0) {
        m_store->removeShown(i);
        m_changed = true;
        return;
    }
    m_notifying = true;
    beginRemoveRows({}, i, i);
    m_store->removeShown(i);
    m_reportedRows = static_cast<int>(m_store->shown().size());
    endRemoveRows();
    notified();
}

void ListModel::clear()
{
    beginUpdate();
    m_store->clearShown();
    m_changed = true;
    endUpdate();
}

void ListModel::setSorted(bool sorted)
{
    beginUpdate();
    if (sorted != m_store->sorted()) {
        m_store->setSorted(sorted);
        m_changed = true;
    }
    endUpdate();
}

void ListModel::setCurrent(int index)
{
    // Pending items are placed first, since the store turns an index beyond the shown rows into no
    // selection.
    store();
    m_store->setCurrent(index);
    if (m_depth > 0)
        m_selectionWritten = true;
}

void ListModel::setChecked(int i, bool checked)
{
    if (!m_checkable || i < 0 || i >= static_cast<int>(store().shown().size()))
        return;
    m_store->setChecked(i, checked);
    if (m_depth > 0)
        m_changed = true;
    else
        emit dataChanged(index(i), index(i), {Qt::CheckStateRole});
}

void ListModel::setCheckedObjects(const ObjectCounter &wanted, bool hiddenToo)
{
    // The store marks shown and hidden items but not pending ones, so these are placed first.
    store();
    m_store->setCheckedObjects(wanted, hiddenToo);
    if (m_depth > 0)
        m_changed = true;
    else if (m_reportedRows > 0)
        emit dataChanged(index(0), index(m_reportedRows - 1), {Qt::CheckStateRole});
}

void ListModel::restoreHidden()
{
    beginUpdate();
    if (m_store->restore())
        m_changed = true;
    endUpdate();
}

void ListModel::unhideFront(size_t count)
{
    beginUpdate();
    if (m_store->unhideFront(count))
        m_changed = true;
    endUpdate();
}

void ListModel::showOnly(ObjectCounter &wanted)
{
    beginUpdate();
    // Kept apart because keepOnly returns false when every item stays, even if restore has just
    // brought rows back. keepOnly takes from the last row up: with one occurrence wanted and the
    // object in rows 1 and 4, row 4 stays.
    const bool restored = m_store->restore();
    if (m_store->keepOnly(wanted) || restored)
        m_changed = true;
    endUpdate();
}

void ListModel::dropHidden()
{
    // Hidden items are not rows, so no signal is due.
    m_store->clearHidden();
}

void ListModel::notified()
{
    // Lowered before the signal, so slots of refreshed() already see notifying() as false.
    m_notifying = false;
    emit refreshed();
}

} // namespace ComboBoxNew

