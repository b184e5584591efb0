#pragma once

#include "ComboBoxNew/comboboxnew_export.h"

#include <QListView>

#include <memory>

namespace ComboBoxNew {

class UniformListViewPrivate;

/// A one-column list view whose rows all have the size of the last one. Where a row is follows from
/// its number, so a change of the rows costs nothing per row: QListView itself would lay out
/// every row after each one, which at a million rows is a frame or more.
///
/// It draws, scrolls, hit-tests and moves the cursor as QListView does in its list mode (top to
/// bottom, no wrapping, scrolled per item or per pixel, no row hidden); the other modes are not
/// used here.
///
/// Scrolled per item (the default of a list view), every row a model can report is found by its
/// number, however far down: row places are reckoned in 64 bits, past the INT_MAX / row height
/// rows that an int of pixels reaches. Only verticalOffset(), whose type is Qt's, then stops at
/// INT_MAX. Scrolled per pixel, the scroll range is the rows' height in pixels, an int: rows
/// below INT_MAX pixels (some 130 million at 16 pixels a row) cannot be scrolled to.
class COMBOBOXNEW_EXPORT UniformListView : public QListView
{
    Q_OBJECT
public:
    /// An empty view in list mode with uniform item sizes.
    explicit UniformListView(QWidget *parent = nullptr);
    ~UniformListView() override;  ///< Frees the view and the row size it measured.

    /// @name QListView's geometry, reimplemented
    /// @{

    /// Answered from the row number and the one measured row size; a layout still pending
    /// is done first, as QListView does, so every answer is already right.
    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;  ///< Reimplemented: the row under point, from its number.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;  ///< Reimplemented: scrolls by row number.
    void doItemsLayout() override;  ///< Reimplemented: measures the row size again and sizes the contents; lays out no row.
    /// @}

protected:
    /// The height of every row, measured on the last row.
    int rowHeight() const;

    /// @name QListView's drawing, scrolling and cursor movement, reimplemented
    /// @{

    /// Only the rows the viewport shows are touched, whatever the number of rows.
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;  ///< Reimplemented: the scroll range from the row count.
    void scrollContentsBy(int dx, int dy) override;  ///< Reimplemented: scrolls the viewport.
    int verticalOffset() const override;  ///< Reimplemented: the scroll position in pixels.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;  ///< Reimplemented: moves by rows and pages.
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;  ///< Reimplemented: selects the rows rect meets.
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;  ///< Reimplemented: the selected rows' rectangles.
    /// @}

private:
    friend class UniformListViewPrivate;
    std::unique_ptr<UniformListViewPrivate> d;
};

} // namespace ComboBoxNew
