/*
 * Presents a list box to assistive technology as a one-column table whose rows, and the check
 * boxes inside them, are accessible objects without a QObject behind them. The list registers each
 * row with QAccessible when it is first asked for and keeps the returned id by row number; a row
 * does the same for its check box. Text, marks, selection and geometry are read from the view and
 * model at call time, so the cached state is just ids and row numbers. Focus is resolved from the
 * list to its current row and on to that row's check box. Registered interfaces must be deleted by
 * id, which runs down the same chain: the list deletes its rows, and a row deletes its check box.
 */
#include "ComboBoxNew/ListAccessible.h"

#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TListBox_p.h"

#include <QPointer>

namespace ComboBoxNew {

namespace {

// Both tests are needed: a model may set the checkable flag yet supply no check state, and such a
// row counts as plain.
bool isCheckable(const QModelIndex &i)
{
    return (i.flags() & Qt::ItemIsUserCheckable) && i.data(Qt::CheckStateRole).isValid();
}

// What a row and its check box share: the list, the row number, and the row read live from the
// list each time: a row number stays valid across sorting and filtering, only its text and mark
// change, and a reader re-reads those on every event.
class RowPart : public QAccessibleInterface {
public:
    RowPart(TListBox *list, int row) : m_list(list), m_row(row) {}

    // The pointer turns null when the list is destroyed, and the row number can fall past the end
    // when rows go. The helpers below use the list unchecked, so callers test this first.
    bool isValid() const override { return m_list && m_row < m_list->model()->rowCount(); }
    // With no object to look up, a row or check box is found again through its registered id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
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
        // visualRect answers in viewport coordinates while accessibility expects screen
        // coordinates, so the corner is mapped and the size kept.
        const QRect r = m_list->visualRect(index());
        return QRect(m_list->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

protected:
    QModelIndex index() const { return m_list->model()->index(m_row, 0); }
    bool isCurrent() const
    {
        // Being current is not enough: a current row in a list without focus must not be reported
        // as focused.
        return m_list->currentIndex() == index()
               && TListBoxPrivate::get(m_list)->hasFocusThroughOwner();
    }
    // A row scrolled partly out of view still intersects the viewport and counts as shown.
    bool isShown() const { return m_list->viewport()->rect().intersects(m_list->visualRect(index())); }
    // Only the full mark counts: Qt::PartiallyChecked (1) differs from Qt::Checked (2), so it
    // reads as unchecked and a toggle takes it to checked.
    bool isChecked() const { return index().data(Qt::CheckStateRole).toInt() == Qt::Checked; }
    void toggle()
    {
        m_list->model()->setData(index(), isChecked() ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

    QPointer<TListBox> m_list;
    int m_row;
};

// The check box of a check-list row. It, not the row, takes the focus, so that a reader speaks
// the mark with the row's text and each change of it; a list item's own mark is spoken only when
// the platform can say the item is checkable, which Qt's bridge cannot.
class RowCheckAccessible : public RowPart, public QAccessibleActionInterface {
public:
    using RowPart::RowPart;

    QAccessibleInterface *parent() const override
    {
        // The row is fetched through the list by number instead of being stored, so no pointer to
        // a deleted row is held here.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_list.data());
        return list ? list->child(m_row) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.focusable = true;
        s.focused = isCurrent();
        s.checkable = true;
        s.checked = isChecked();
        s.invisible = !isShown();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller casts the void pointer back to the action type. With several base classes it
        // must be made from that base, as a plain this could point to a different part of the
        // object.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString &name) override
    {
        if (name == toggleAction() && isValid())
            toggle();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// One row of a list box; a row of a check list holds its check box.
class RowAccessible : public RowPart,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
public:
    using RowPart::RowPart;
    ~RowAccessible() override
    {
        // Zero means the check box was never asked for. Otherwise it is registered separately and
        // would outlive its row if not deleted here.
        if (m_check)
            QAccessible::deleteAccessibleInterface(m_check);
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_list.data());
    }
    int childCount() const override { return hasCheck() ? 1 : 0; }
    QAccessibleInterface *child(int i) const override
    {
        if (i != 0 || !hasCheck())
            return nullptr;
        // Made once and then reused. Whether it is handed out is decided by hasCheck on each call,
        // so a row that stops being checkable hides it without deleting it.
        if (!m_check)
            m_check = QAccessible::registerAccessibleInterface(new RowCheckAccessible(m_list, m_row));
        return QAccessible::accessibleInterface(m_check);
    }
    int indexOfChild(const QAccessibleInterface *c) const override
    {
        // Looks without creating: until child(0) has been called there is no check box that could
        // match.
        return m_check && c == QAccessible::accessibleInterface(m_check) ? 0 : -1;
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        const QModelIndex i = index();
        s.focusable = true;
        s.selectable = true;
        s.selected = m_list->selectionModel()->isSelected(i);
        // The check box holds the focus of a check-list row.
        s.focused = isCurrent() && !hasCheck();
        s.invisible = !isShown();
        if (hasCheck()) {
            s.checkable = true;
            s.checked = isChecked();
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
        // Plain rows offer no action, so a reader does not announce a toggle that doAction would
        // ignore.
        return isValid() && hasCheck() ? QStringList{toggleAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (name == toggleAction() && isValid() && hasCheck())
            toggle();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Validity comes first because index() goes through the list pointer.
    bool hasCheck() const { return isValid() && isCheckable(index()); }

    // Mutable because the const child() fills it in on first use.
    mutable QAccessible::Id m_check = 0;
};

} // namespace

ListAccessible::ListAccessible(TListBox *list) : QAccessibleWidget(list, QAccessible::List) {}

ListAccessible::~ListAccessible()
{
    // The hash holds bare ids, so destroying it would leave the row interfaces registered.
    forgetRows();
}

TListBox *ListAccessible::list() const
{
    // The cast relies on the constructor, which accepts nothing but a TListBox.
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
    // Replaces the base class's answer, which looks at the widget's own focus, because a
    // drop-down's owner may hold the focus for the list.
    s.focused = TListBoxPrivate::get(list())->hasFocusThroughOwner();
    return s;
}

int ListAccessible::rowCount() const
{
    // Without a model the count is 0, so child and selectRow refuse every index before they reach
    // the model.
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
    // Registration hands the interface to QAccessible, and the id kept here is what later deletes
    // it.
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int ListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // The const_cast is needed because tableCellInterface() is not a const method. A check box
    // offers no cell interface and so yields -1, as it is a child of its row and not of the list.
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
    // The reverse of the mapping in a row's rect(): screen to viewport coordinates, which indexAt
    // expects. Empty space below the rows gives an invalid index and so no child.
    const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *ListAccessible::focusChild() const
{
    // The current row, or with none the list itself.
    if (!TListBoxPrivate::get(list())->hasFocusThroughOwner())
        return nullptr;
    const QModelIndex current = list()->currentIndex();
    if (!current.isValid())
        return const_cast<ListAccessible *>(this);
    // A check-list row's check box holds its focus.
    QAccessibleInterface *row = child(current.row());
    // In a check list with row 2 current, this returns child(2)->child(0); in a plain list,
    // childCount() is 0 and row 2 itself is returned.
    return row && row->childCount() == 1 ? row->child(0) : row;
}

int ListAccessible::selectedCellCount() const
{
    // With a single column, selected cells and selected rows are the same number.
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
    // Creates and registers an interface for each selected row not asked for before, so a large
    // selection fills the cache accordingly.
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
    // Selection happens by making the row current, so the view's selection mode decides what
    // becomes of rows already selected. The result true says that the row number was in range.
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
    // The kept ids are trimmed by the new count, wherever rows were removed. If 10 rows shrink to
    // 7, keys 7, 8 and 9 go, while 0 to 6 stay and describe whatever those rows now show.
    const int count = rowCount();
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it.key() >= count) {
            QAccessible::deleteAccessibleInterface(it.value());
            // erase returns the next entry, so the iterator is advanced separately only when an
            // entry is kept.
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
}

void ListAccessible::forgetRows()
{
    // Deleting a row also deletes its check box through the row's destructor. Pointers that
    // child() returned earlier are dangling afterwards, and the next request makes new interfaces.
    for (QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
    m_rows.clear();
}

} // namespace ComboBoxNew
