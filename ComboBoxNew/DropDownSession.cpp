#include "ComboBoxNew/DropDownSession_p.h"

#include "ComboBoxNew/DropDownForms.h"
#include "ComboBoxNew/ListModel.h"
#include "ComboBoxNew/THintListBox.h"
#include "ComboBoxNew/TComboBoxNew.h"
#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TListBox_p.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QMenu>

namespace ComboBoxNew {

QRect dropDownGeometry(const QRect &comboRect, const QSize &wanted, const QRect &available)
{
    const int width = qMin(wanted.width(), available.width());
    const int roomBelow = qMax(0, available.bottom() - comboRect.bottom());
    const int roomAbove = qMax(0, comboRect.top() - available.top());
    int height = wanted.height();
    int top;
    if (height <= roomBelow || roomBelow >= roomAbove) {
        height = qMin(height, roomBelow);
        top = comboRect.bottom() + 1;
    } else {
        height = qMin(height, roomAbove);
        top = comboRect.top() - height;
    }
    const int left = qBound(available.left(), comboRect.left(), available.right() + 1 - width);
    return QRect(left, top, width, height);
}

DropDownSession::DropDownSession(TComboBoxNew *combo, TListBox *list, QWidget *form,
                                 const QRect &available, const QString &typedText,
                                 const QStringList &items)
    : m_combo(combo), m_list(list), m_form(form), m_items(items), m_valueBefore(combo->text()),
      m_valueWasModified(combo->isModified()), m_placeholderBefore(combo->placeholderText()),
      m_comboRect(combo->mapToGlobal(QPoint(0, 0)), combo->size()), m_available(available),
      m_rowHeight(list->ItemHeight())
{
    combo->setPlaceholderText(m_valueBefore);
    combo->setText(typedText);

    const int rows = qBound(1, list->Items().Count(), combo->DropDownCount());
    const QSize wanted(combo->width(), rows * m_rowHeight + 2 * list->frameWidth());
    const QRect placed = dropDownGeometry(m_comboRect, wanted, m_available);
    m_above = placed.bottom() < m_comboRect.top();
    form->setGeometry(placed);

    // Filtering resets the model or moves rows; either way the height follows.
    QAbstractItemModel *model = list->model();
    connect(model, &QAbstractItemModel::modelReset, this, &DropDownSession::fit);
    connect(model, &QAbstractItemModel::rowsInserted, this, &DropDownSession::fit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &DropDownSession::fit);
    connect(model, &QAbstractItemModel::layoutChanged, this, &DropDownSession::fit);

    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DropDownSession::currentMoved);
    connect(model, &QAbstractItemModel::dataChanged, this, &DropDownSession::announceChecks);
    if (auto *listModel = qobject_cast<ListModel *>(model))
        connect(listModel, &ListModel::userChecked, this, &DropDownSession::announceTick);
    // The keys go to the list through the combo: to a reader the list has the focus.
    TListBoxPrivate::get(list)->setFocusOwner(combo);
    // The marking commands' menu gives the focus back to the combo as it closes: a reader would
    // hear the combo, though the keys still go to the list.
    if (CheckListPopup && list == static_cast<TListBox *>(DropCheckListBox.data()))
        connect(CheckListPopup, &QMenu::aboutToHide, this, &DropDownSession::menuClosed, Qt::QueuedConnection);
}

DropDownSession::~DropDownSession()
{
    stopWatching();
    if (m_list)
        TListBoxPrivate::get(m_list)->setFocusOwner(nullptr);
}

// ---- the combo's edit and what closes the list from outside -------------------------------------

namespace {

// Whether object is root or lies inside it, also across windows (the popup menu of a host form,
// the hint window of its list).
bool inside(const QObject *object, const QObject *root)
{
    for (; object && root; object = object->parent())
        if (object == root)
            return true;
    return false;
}

} // namespace

void DropDownSession::restoreEdit(bool keepTypedText)
{
    if (!m_combo)
        return;
    m_combo->setPlaceholderText(m_placeholderBefore);
    if (!keepTypedText)
        m_combo->setText(m_valueBefore);
    m_combo->setModified(m_valueWasModified);
    m_combo->update();
}

void DropDownSession::watchOutside()
{
    if (!m_combo)
        return;
    qApp->installEventFilter(this);
    m_watchedWindow = m_combo->window();
    m_watchedWindow->installEventFilter(this);
}

void DropDownSession::stopWatching()
{
    qApp->removeEventFilter(this);
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = nullptr;
}

void DropDownSession::closeByRule()
{
    // A multiple choice accepts, a single one cancels. The close ends this session: nothing of
    // it may be touched afterwards.
    TComboBoxNew *combo = m_combo;
    combo->CloseUp(combo->MultiChoice());
}

void DropDownSession::closeByRuleLater()
{
    // The session is the call's context: when it ends first, the call goes with it.
    QMetaObject::invokeMethod(this, [this] { closeByRule(); }, Qt::QueuedConnection);
}

bool DropDownSession::itemsReplaced(const QStringList &items) const
{
    return !m_items.isSharedWith(items) && m_items != items;
}

bool DropDownSession::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_combo || !m_combo->DroppedDown())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click on the check list starts afresh: only a mark it changes itself keeps the list
        // open at its release, not one a key ticked since the last release.
        if (m_list && m_list == static_cast<TListBox *>(DropCheckListBox.data())
            && watched == m_list->viewport())
            CheckClicked = false;
        // A press that goes to a widget outside the combo and its host form (the form's popup
        // menu and hint included); the combo handles presses on itself.
        if (watched->isWidgetType() && !inside(watched, m_combo) && !inside(watched, m_form))
            closeByRule();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == m_watchedWindow)
            closeByRule();
        break;
    case QEvent::Hide:
        // The window may be hidden by its destructor (~QDialog does so): see the combo's hideEvent.
        if (watched == m_watchedWindow)
            closeByRuleLater();
        break;
    case QEvent::WindowStateChange:
        if (watched == m_watchedWindow && m_watchedWindow->isMinimized())
            closeByRule();
        break;
    default:
        break;
    }
    return false;
}

void DropDownSession::fit()
{
    if (!m_combo || !m_list || !m_form)
        return;
    const int count = m_list->Items().Count();
    if (count > 0)
        m_rowHeight = m_list->ItemHeight();
    const int rows = qBound(1, count, m_combo->DropDownCount());
    int height = rows * m_rowHeight + 2 * m_list->frameWidth();
    QRect geometry = m_form->geometry();
    // The edge next to the combo stays; the far edge moves, never past the screen's.
    if (m_above) {
        height = qMin(height, qMax(0, m_comboRect.top() - m_available.top()));
        geometry.setTop(m_comboRect.top() - height);
        geometry.setBottom(m_comboRect.top() - 1);
    } else {
        height = qMin(height, qMax(0, m_available.bottom() - m_comboRect.bottom()));
        geometry.setTop(m_comboRect.bottom() + 1);
        geometry.setHeight(height);
    }
    if (geometry != m_form->geometry())
        m_form->setGeometry(geometry);
}

// ---- what assistive technology hears --------------------------------------------------------------

namespace {

QAccessible::State expandedChange()
{
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    return changed;
}

// What holds the focus of a row: the row, or the check box of a check-list row.
QAccessibleInterface *rowFocus(TListBox *list, int row)
{
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
    QAccessibleTableInterface *table = view ? view->tableInterface() : nullptr;
    QAccessibleInterface *cell = table ? table->cellAt(row, 0) : nullptr;
    return cell && cell->childCount() == 1 ? cell->child(0) : cell;
}

} // namespace

void DropDownSession::opened()
{
    if (!QAccessible::isActive() || !m_combo || !m_list)
        return;
    QAccessibleStateChangeEvent expanded(m_combo.data(), expandedChange());
    QAccessible::updateAccessibility(&expanded);
    announceFocus();
}

void DropDownSession::closed(const QString &valueBefore)
{
    if (m_list)
        TListBoxPrivate::get(m_list)->setFocusOwner(nullptr);
    if (!QAccessible::isActive() || !m_combo)
        return;
    QAccessibleStateChangeEvent collapsed(m_combo.data(), expandedChange());
    QAccessible::updateAccessibility(&collapsed);
    if (m_combo->text() != valueBefore) {
        QAccessibleValueChangeEvent value(m_combo.data(), m_combo->text());
        QAccessible::updateAccessibility(&value);
    }
    if (m_combo->hasFocus()) {
        QAccessibleEvent focus(m_combo.data(), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void DropDownSession::menuClosed()
{
    if (QAccessible::isActive() && m_list && m_combo && m_combo->DroppedDown())
        announceFocus();
}

void DropDownSession::announceFocus()
{
    const int current = m_list->ItemIndex();
    if (current >= 0) {
        announceRow(current);
    } else {
        // No row to name: the list itself, so the reader hears where the keys now go.
        QAccessibleEvent focus(m_list.data(), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void DropDownSession::noteRow(int row)
{
    m_heardObject = m_list->Items().Objects(row);
    m_heardChecked = m_list->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void DropDownSession::currentMoved()
{
    // A filter step resets the list and puts the current row back, and the filter or the
    // type-ahead may then move it on: the row is said once, where the key left it.
    if (m_announcePending || !QAccessible::isActive())
        return;
    m_announcePending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_announcePending = false;
        if (!m_list)
            return;
        const int row = m_list->ItemIndex();
        if (row >= 0 && m_list->Items().Objects(row) != m_heardObject)
            announceRow(row);
    }, Qt::QueuedConnection);
}

void DropDownSession::announceRow(int row)
{
    // What a focused item view sends when its current row moves: focus on the row, which names it.
    if (!QAccessible::isActive() || !m_list)
        return;
    QAccessibleInterface *target = rowFocus(m_list, row);
    if (!target)
        return;
    noteRow(row);
    QAccessibleEvent focus(target, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void DropDownSession::announceCheck(int row)
{
    QAccessibleInterface *target = rowFocus(m_list, row);
    if (!target)
        return;
    noteRow(row);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(target, changed);
    QAccessible::updateAccessibility(&event);
}

bool DropDownSession::heardAsItIs(int row) const
{
    const bool checked = m_list->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return m_list->Items().Objects(row) == m_heardObject && checked == m_heardChecked;
}

void DropDownSession::announceTick(int row)
{
    // A tick by mouse or Space names its row, unless that was just said of the current row.
    if (QAccessible::isActive() && m_list && !heardAsItIs(row))
        announceCheck(row);
}

void DropDownSession::announceChecks(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                     const QList<int> &roles)
{
    if (!QAccessible::isActive() || !m_list || !roles.contains(Qt::CheckStateRole))
        return;
    // Marks set by a command, many rows at once: the current row is said when its mark changed,
    // the others not, as one state change per row of a long list would drown the reader. A
    // current row not yet heard is said with its mark when its turn comes.
    const int row = m_list->ItemIndex();
    if (row < topLeft.row() || row > bottomRight.row())
        return;
    if (m_list->Items().Objects(row) == m_heardObject && !heardAsItIs(row))
        announceCheck(row);
}

} // namespace ComboBoxNew
