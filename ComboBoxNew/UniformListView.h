#pragma once

#include <QListView>

#include <utility>

namespace ComboBoxNew {

// A one-column list view whose rows all have the size of the last one. Where a row is follows from
// its number, so a change of the rows costs nothing per row: QListView itself would lay out
// every row after each one, which at a million rows is a frame or more.
//
// It draws, scrolls, hit-tests and moves the cursor as QListView does in its list mode (top to
// bottom, no wrapping, scrolled per item or per pixel, no row hidden); the other modes are not
// used here.
class UniformListView : public QListView
{
    Q_OBJECT
public:
    explicit UniformListView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

protected:
    int rowHeight() const;

    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

private:
    int rowCount() const;
    void layOutPending() const;
    QSize rowSize() const;
    // Whole rows the viewport shows, at least one.
    int rowsPerPage() const;
    QRect rowRect(int row) const;  // viewport coordinates
    // The rows [first, last] that meet a band of viewport y coordinates, or first > last.
    std::pair<int, int> rowsIn(int top, int bottom) const;

    mutable QSize m_rowSize;  // measured when first needed after each layout
};

} // namespace ComboBoxNew
