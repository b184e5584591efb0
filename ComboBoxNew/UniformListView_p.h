#pragma once

// Inside the unit only. The row arithmetic of a uniform list view: every row has the size of the
// last one, measured once per layout, and its place follows from its number.

#include "ComboBoxNew/UniformListView.h"

#include <QSize>

#include <utility>

namespace ComboBoxNew {

class UniformListViewPrivate
{
public:
    explicit UniformListViewPrivate(UniformListView *q) : q(q) {}

    int rowCount() const;
    // What a pending change still has to lay out is laid out first, as QListView does.
    void layOutPending() const;
    QSize rowSize() const;
    int rowHeight() const;  // at least 1
    // Whole rows the viewport shows, at least one.
    int rowsPerPage() const;
    QRect rowRect(int row) const;  // viewport coordinates
    // The rows [first, last] that meet a band of viewport y coordinates, or first > last.
    std::pair<int, int> rowsIn(int top, int bottom) const;

    UniformListView *const q;
    mutable QSize measuredRowSize;  // measured when first needed after each layout
};

} // namespace ComboBoxNew
