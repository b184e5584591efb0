#pragma once

// Inside the unit only. What a list box holds: its model, the Items view on it, the type-ahead's
// typed text, the handlers and the widget that holds the focus for it.

#include "ComboBoxNew/TListBox.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

namespace ComboBoxNew {

class ListModel;

class TListBoxPrivate
{
public:
    TListBoxPrivate(TListBox *q, bool checkable);

    static TListBoxPrivate *get(TListBox *list) { return list->d.get(); }
    static const TListBoxPrivate *get(const TListBox *list) { return list->d.get(); }

    // The store holds the selection; the view shows it.
    void syncCurrentToView();
    void viewCurrentChanged(const QModelIndex &current);

    // The widget that holds the keyboard focus for this list while it is shown without taking
    // the focus itself (a drop-down's owner); null when the list has none. A list whose owner
    // has the focus has it too, as far as assistive technology is told.
    void setFocusOwner(QWidget *owner) { focusOwner = owner; }
    // True when the list or, while the list is shown, its focus owner has the keyboard focus.
    bool hasFocusThroughOwner() const;

    TListBox *const q;
    ListModel *const model;  // a child of the list box
    TListBoxItems items;
    bool syncing = false;
    QString keyboardInput;
    QElapsedTimer keyboardInputTime;
    QPointer<QWidget> focusOwner;
    TKeyPressEvent onKeyPress;
    TMouseEvent onMouseUp;
    QMetaObject::Connection watches[2];  // the view's current row, the model's refresh
};

} // namespace ComboBoxNew
