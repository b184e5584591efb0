#include "ComboBoxNew/ListAccessible.h"

#include "ComboBoxNew/TListBox.h"

namespace ComboBoxNew {

namespace {

// One row of a list box, read from the list each time it is asked: a row number stays valid
// across sorting and filtering, only its text and mark change, and a reader re-reads those on
// every event.
class RowAccessible : public QAccessibleInterface,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
public:
    RowAccessible(TListBox *list, int row) : m_list(list), m_row(row) {}

    bool isValid() const override { return m_list && m_row < m_list->model()->rowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_list.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        return index().data(Qt::DisplayRole).toString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_list->visualRect(index());
        return QRect(m_list->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        const QModelIndex i = index();
        s.focusable = true;
        s.selectable = true;
        s.selected = m_list->selectionModel()->isSelected(i);
        s.focused = m_list->currentIndex() == i && m_list->hasFocusThroughOwner();
        if (!m_list->viewport()->rect().intersects(m_list->visualRect(i)))
            s.invisible = true;
        const QVariant mark = i.data(Qt::CheckStateRole);
        // Every row of a check list says it can be checked, so an unmarked row is heard as one.
        if (mark.isValid() && (i.flags() & Qt::ItemIsUserCheckable)) {
            s.checkable = true;
            s.checked = mark.toInt() == Qt::Checked;
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // The cell.
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // A row of a check list toggles its mark.
    QStringList actionNames() const override
    {
        return state().checkable ? QStringList{toggleAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (name != toggleAction() || !state().checkable)
            return;
        const bool checked = index().data(Qt::CheckStateRole).toInt() == Qt::Checked;
        m_list->model()->setData(index(), checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QModelIndex index() const { return m_list->model()->index(m_row, 0); }

    QPointer<TListBox> m_list;
    int m_row;
};

} // namespace

ListAccessible::ListAccessible(TListBox *list) : QAccessibleWidget(list, QAccessible::List) {}

ListAccessible::~ListAccessible()
{
    forgetRows();
}

TListBox *ListAccessible::list() const
{
    return static_cast<TListBox *>(widget());
}

void *ListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ListAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    s.focused = list()->hasFocusThroughOwner();
    return s;
}

int ListAccessible::rowCount() const
{
    return list()->model() ? list()->model()->rowCount() : 0;
}

int ListAccessible::childCount() const
{
    return rowCount();
}

QAccessibleInterface *ListAccessible::child(int index) const
{
    if (index < 0 || index >= rowCount())
        return nullptr;
    if (const auto id = m_rows.constFind(index); id != m_rows.constEnd())
        return QAccessible::accessibleInterface(*id);
    auto *row = new RowAccessible(list(), index);
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int ListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessibleTableCellInterface *cell =
        child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
    if (!cell || child->parent() != this)
        return -1;
    return cell->rowIndex();
}

QAccessibleInterface *ListAccessible::cellAt(int row, int column) const
{
    return column == 0 ? child(row) : nullptr;
}

QAccessibleInterface *ListAccessible::childAt(int x, int y) const
{
    const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *ListAccessible::focusChild() const
{
    // The current row, or with none the list itself.
    if (!list()->hasFocusThroughOwner())
        return nullptr;
    const QModelIndex current = list()->currentIndex();
    return current.isValid() ? child(current.row()) : const_cast<ListAccessible *>(this);
}

int ListAccessible::selectedCellCount() const
{
    return selectedRowCount();
}

int ListAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> ListAccessible::selectedRows() const
{
    QList<int> rows;
    if (QItemSelectionModel *selection = list()->selectionModel())
        for (const QModelIndex &index : selection->selectedRows())
            rows.append(index.row());
    return rows;
}

QList<QAccessibleInterface *> ListAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (int row : selectedRows())
        cells.append(child(row));
    return cells;
}

bool ListAccessible::isRowSelected(int row) const
{
    return list()->selectionModel() && list()->selectionModel()->isRowSelected(row, QModelIndex());
}

bool ListAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    list()->setCurrentIndex(list()->model()->index(row, 0));
    return true;
}

void ListAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    // Rows are read live, so only rows that no longer exist must go; after a reset none is kept.
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset) {
        forgetRows();
        return;
    }
    const int count = rowCount();
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it.key() >= count) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
}

void ListAccessible::forgetRows()
{
    for (QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
    m_rows.clear();
}

} // namespace ComboBoxNew
