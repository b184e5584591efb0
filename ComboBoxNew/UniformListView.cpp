#include "ComboBoxNew/UniformListView.h"
#include "ComboBoxNew/UniformListView_p.h"

#include <QCoreApplication>
#include <QCursor>
#include <QItemSelection>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStylePainter>

#include <algorithm>
#include <limits>

namespace ComboBoxNew {

namespace {

// Row count times row height is computed in 64 bits and can exceed an int: 200,000,000 rows of 20
// pixels make 4,000,000,000, which is held at 2,147,483,647 instead of wrapping to a negative
// height.
int clampToInt(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

// The scroll position in pixels. Scrolled per item, a row far down a long list lies past what an
// int of pixels reaches (INT_MAX / rowHeight rows, some 130 million), so the position and every
// row's place are reckoned in 64 bits and only brought into an int once on the viewport.
qint64 pixelOffset(const QScrollBar *vertical, QAbstractItemView::ScrollMode mode, int rowHeight)
{
    const int value = vertical->value();
    return mode == QAbstractItemView::ScrollPerItem ? qint64(value) * rowHeight : value;
}

// A row's top on the viewport, kept far enough inside the int range that its bottom is too: a row
// far above or below stays far above or below, and its rectangle valid.
int viewportTop(qint64 top)
{
    constexpr qint64 far = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp<qint64>(top, -far, far));
}

} // namespace

UniformListView::UniformListView(QWidget *parent)
    : QListView(parent), d(std::make_unique<UniformListViewPrivate>(this))
{
    setUniformItemSizes(true);
}

UniformListView::~UniformListView() = default;

int UniformListViewPrivate::rowCount() const
{
    return q->model() ? q->model()->rowCount(q->rootIndex()) : 0;
}

// The size of the last row stands for every row, as in QListView; it is measured again with each
// layout, as fonts and styles may have changed.
QSize UniformListViewPrivate::rowSize() const
{
    if (measuredRowSize.isEmpty() && rowCount() > 0) {
        QStyleOptionViewItem option;
        q->initViewItemOption(&option);
        option.rect = q->viewport()->rect();
        const QModelIndex last =
            q->model()->index(rowCount() - 1, q->modelColumn(), q->rootIndex());
        measuredRowSize = q->itemDelegateForIndex(last)->sizeHint(option, last);
        measuredRowSize.setHeight(std::max(1, measuredRowSize.height()));
    }
    return measuredRowSize;
}

int UniformListViewPrivate::rowHeight() const
{
    return std::max(1, rowSize().height());
}

int UniformListView::rowHeight() const
{
    return d->rowHeight();
}

int UniformListViewPrivate::rowsPerPage() const
{
    return std::max(1, q->viewport()->height() / rowHeight());
}

void UniformListView::doItemsLayout()
{
    // Showing or hiding a scroll bar resizes the viewport; that must not lay out again.
    const State old = state();
    setState(ExpandingState);
    d->measuredRowSize = QSize();
    const QSize row = d->rowSize();
    resizeContents(row.width(), clampToInt(qint64(d->rowCount()) * row.height()));
    QAbstractItemView::doItemsLayout();
    setState(old);
}

// QListView lays out a change still pending before it says where a row is, so that the answer
// and the scroll range are already those of the new rows; every such question here does too.
void UniformListViewPrivate::layOutPending() const
{
    q->executeDelayedItemsLayout();
}

QRect UniformListViewPrivate::rowRect(int row) const
{
    const int width = std::max(rowSize().width(), q->viewport()->width());
    const qint64 top = qint64(row) * rowHeight()
                       - pixelOffset(q->verticalScrollBar(), q->verticalScrollMode(), rowHeight());
    return QRect(-q->horizontalOffset(), viewportTop(top), width, rowHeight());
}

std::pair<int, int> UniformListViewPrivate::rowsIn(int top, int bottom) const
{
    const int rows = rowCount();
    const qint64 offset = pixelOffset(q->verticalScrollBar(), q->verticalScrollMode(), rowHeight());
    const qint64 first = std::max<qint64>(0, (top + offset) / rowHeight());
    const qint64 last = std::min<qint64>(rows - 1, (bottom + offset) / rowHeight());
    if (rows == 0 || bottom + offset < 0)
        return {0, -1};
    return {static_cast<int>(first), static_cast<int>(last)};
}

QRect UniformListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()
        || index.column() != modelColumn() || index.row() >= d->rowCount())
        return {};
    d->layOutPending();
    return d->rowRect(index.row());
}

QModelIndex UniformListView::indexAt(const QPoint &point) const
{
    d->layOutPending();
    const auto [first, last] = d->rowsIn(point.y(), point.y());
    if (first != last)
        return {};
    const QModelIndex index = model()->index(first, modelColumn(), rootIndex());
    return visualRect(index).contains(point) ? index : QModelIndex();
}

int UniformListView::verticalOffset() const
{
    return clampToInt(pixelOffset(verticalScrollBar(), verticalScrollMode(), rowHeight()));
}

void UniformListView::updateGeometries()
{
    const int rows = d->rowCount();
    QScrollBar *horizontal = horizontalScrollBar();
    QScrollBar *vertical = verticalScrollBar();
    if (geometry().isEmpty() || rows <= 0) {
        horizontal->setRange(0, 0);
        vertical->setRange(0, 0);
    } else {
        const QSize contents(d->rowSize().width(), clampToInt(qint64(rows) * rowHeight()));
        // Both bars shown as needed, and the contents fit without either: neither is shown,
        // or each would take the other's room in turn.
        const QSize room = maximumViewportSize();
        const bool fits = horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded
                          && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded
                          && contents.width() <= room.width() && contents.height() <= room.height();
        const QSize shown = viewport()->size();
        horizontal->setPageStep(shown.width());
        horizontal->setRange(0, fits ? 0 : std::max(0, contents.width() - shown.width()));
        if (verticalScrollMode() == ScrollPerItem) {
            // A page of a list that fits is all its rows and one more, as QListView has it.
            const bool scrolls = !fits && contents.height() > shown.height();
            const int page = scrolls ? shown.height() / rowHeight() : rows + 1;
            vertical->setSingleStep(1);
            vertical->setPageStep(page);
            vertical->setRange(0, scrolls ? rows - page : 0);
        } else {
            vertical->setSingleStep(rowHeight());
            vertical->setPageStep(shown.height());
            vertical->setRange(0, fits ? 0 : std::max(0, contents.height() - shown.height()));
        }
    }
    QAbstractItemView::updateGeometries();
    // The scroll bars show or hide themselves only later; the rows' width must follow now.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &layout);
}

void UniformListView::scrollContentsBy(int dx, int dy)
{
    // Per item, dy arrives in rows and has to become pixels before the viewport is moved.
    if (verticalScrollMode() == ScrollPerItem)
        dy = clampToInt(qint64(dy) * rowHeight());
    viewport()->scroll(isRightToLeft() ? -dx : dx, dy);
}

void UniformListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    d->layOutPending();
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    if (hint == EnsureVisible && rect.top() < area.top())
        hint = PositionAtTop;
    else if (hint == EnsureVisible && rect.bottom() > area.bottom())
        hint = PositionAtBottom;
    if (hint == EnsureVisible)
        return;
    QScrollBar *vertical = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        const int row = index.row();
        const int fit = std::min(row + 1, d->rowsPerPage());
        vertical->setValue(hint == PositionAtTop      ? row
                           : hint == PositionAtBottom ? row - fit + 1
                                                      : row - fit / 2);
    } else {
        const int value = vertical->value();
        vertical->setValue(hint == PositionAtTop ? value + rect.top()
                           : hint == PositionAtBottom
                               ? value + std::min(rect.top(), rect.bottom() - area.height() + 1)
                               : value + rect.top() - (area.height() - rect.height()) / 2);
    }
}

QModelIndex UniformListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rows = d->rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, modelColumn(), rootIndex());
    d->layOutPending();
    const int row = current.row();
    // A page is the rows the viewport shows whole, the current one among them.
    const int page = viewport()->height() / rowHeight();
    int target = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        target = row > 0 ? row - 1 : row;
        break;
    case MoveDown:
    case MoveNext:
        target = row + 1 < rows ? row + 1 : row;
        break;
    case MovePageUp:
        if (rowHeight() >= viewport()->height())
            return moveCursor(MoveUp, modifiers);
        target = std::max(0, row - page + 1);
        break;
    case MovePageDown:
        if (rowHeight() >= viewport()->height())
            return moveCursor(MoveDown, modifiers);
        target = std::min(rows - 1, row + page - 1);
        break;
    case MoveHome:
        target = 0;
        break;
    case MoveEnd:
        target = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(target, modelColumn(), rootIndex());
}

void UniformListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    d->layOutPending();
    const QRect band = rect.normalized();
    auto [first, last] = d->rowsIn(band.top(), band.bottom());
    // A press selects the one row under it, if any.
    if (band.width() == 1 && band.height() == 1 && first != last)
        first = last + 1;
    QItemSelection selection;
    if (first <= last && first >= 0) {
        selection.select(model()->index(first, modelColumn(), rootIndex()),
                         model()->index(last, modelColumn(), rootIndex()));
    }
    selectionModel()->select(selection, command);
}

QRegion UniformListView::visualRegionForSelection(const QItemSelection &selection) const
{
    d->layOutPending();
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || range.left() > modelColumn()
            || range.right() < modelColumn())
            continue;
        const QRect top = d->rowRect(range.top());
        const QRect bottom = d->rowRect(range.bottom());
        region += QRect(top.topLeft(), bottom.bottomRight());
    }
    return region;
}

void UniformListView::paintEvent(QPaintEvent *event)
{
    if (!model() || !itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QStylePainter painter(viewport());

    const QModelIndex current = currentIndex();
    const QModelIndex hover = viewport()->underMouse()
                                  ? indexAt(viewport()->mapFromGlobal(QCursor::pos()))
                                  : QModelIndex();
    const QItemSelectionModel *selections = selectionModel();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;

    const auto [first, last] = d->rowsIn(event->rect().top(), event->rect().bottom());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        option.rect = d->rowRect(row);
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool itemEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, itemEnabled);
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal
                                                            : QPalette::Disabled);
        }
        if (focus && index == current) {
            option.state |= QStyle::State_HasFocus;
            if (this->state() == EditingState)
                option.state |= QStyle::State_Editing;
        }
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        if (alternatingRowColors()) {
            option.features.setFlag(QStyleOptionViewItem::Alternate, row & 1);
            const QStyle::State withSelection = option.state;
            option.state &= ~QStyle::State_Selected;
            painter.drawPrimitive(QStyle::PE_PanelItemViewRow, option);
            option.state = withSelection;
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

} // namespace ComboBoxNew
