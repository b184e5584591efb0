#pragma once

#include "ComboBoxNew/ItemObject.h"
#include "ComboBoxNew/TListBatch.h"
#include "ComboBoxNew/UniformListView.h"
#include "ComboBoxNew/comboboxnew_export.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace ComboBoxNew {

class TListBoxPrivate;

/// Callbacks of a list box; "assigned" means non-empty, the sender is the list box.
/// TListBox::OnKeyPress() gets the typed character of a key with text; setting it to a null QChar
/// ends the key there, before the list box's own handling.
using TKeyPressEvent = std::function<void(QObject *Sender, QChar &Key)>;
using TMouseEvent = std::function<void(QObject *Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, const QPoint &pos)>;

/// The Items of a list box: a view on the list box's storage, not a container of its own.
///
/// Inside a BeginUpdate/EndUpdate bracket the list box is not redrawn; the outermost EndUpdate
/// costs one model reset. Reads are always exact, also inside a bracket.
///
/// Its one member is a pointer to the list box's internals, read only out of line.
class COMBOBOXNEW_EXPORT TListBoxItems
{
public:
    TListBoxItems(const TListBoxItems &) = delete;
    TListBoxItems &operator=(const TListBoxItems &) = delete;

    int Count() const;                ///< The number of items shown (not those a filter hides).
    QString Strings(int i) const;     ///< Text of item i; an empty string when i is out of range.
    ItemObject Objects(int i) const;  ///< Object of item i; 0 when i is out of range.

    /// A Sorted list box places the item in sort order, behind the items that compare equal to it;
    /// any other list box appends it.
    void AddObject(const QString &text, ItemObject object);
    void Delete(int i);  ///< Deletes item i; out of range: nothing happens.
    /// Deletes the items of the list box; what a filter engine holds hidden stays.
    void Clear();

    void BeginUpdate();  ///< Opens an update bracket; the pairs nest.
    void EndUpdate();    ///< Closes one; the outermost shows the changes with one model reset.

private:
    friend class TListBoxPrivate;
    explicit TListBoxItems(TListBoxPrivate *list);
    TListBoxPrivate *d;
};

/// A list box on Qt model/view. It owns its model; items have uniform sizes.
class COMBOBOXNEW_EXPORT TListBox : public UniformListView
{
    Q_OBJECT
    // What a form designer sets.
    Q_PROPERTY(bool sorted READ Sorted WRITE setSorted)
    Q_PROPERTY(QStringList items READ itemTexts WRITE setItems)
public:
    /// An empty, unsorted list box with its own model.
    explicit TListBox(QWidget *parent = nullptr);
    ~TListBox() override;  ///< Frees the model with the items.

    /// @name The items
    /// @{

    /// The items: read, add, delete, and batch changes in an update bracket.
    TListBoxItems &Items();
    const TListBoxItems &Items() const;  ///< The items, to read.
    /// @}
    /// The texts of the items, in list order (the property items).
    QStringList itemTexts() const;
    /// Replaces the items by texts, item n carrying object n, with one model reset; a Sorted
    /// list box sorts them (the property items).
    void setItems(const QStringList &texts);

    /// @name Sorted
    /// @{

    /// Case-insensitive order of the user's locale (QCollator). Setting it sorts the items present.
    bool Sorted() const;
    void setSorted(bool sorted);  ///< Sets Sorted; switching it on sorts the items present.
    /// @}

    /// The items, and what a filter engine holds hidden, become the batch's texts, text n with
    /// object n: in sort order when Sorted, else in number order. One model reset; no item is
    /// selected afterwards.
    void Refill(const TListBatch &batch);

    /// @name The selected item
    /// @{

    /// -1 when no item is selected. Writing an index out of range (0 on an empty list included)
    /// selects nothing. The selection follows its item when items are added or deleted before it;
    /// deleting the selected item leaves none.
    int ItemIndex() const;
    void setItemIndex(int index);  ///< Selects item index; out of range selects nothing.
    /// @}

    /// The item under a point of the viewport; where there is none: -1 when existing is true,
    /// else Count (one past the last item).
    int ItemAtPos(const QPoint &clientPos, bool existing) const;
    QRect ItemRect(int i) const;  ///< viewport coordinates; empty when i is out of range
    int ItemHeight() const;  ///< The height of every item, in pixels.

    /// @name Handlers
    /// @{

    /// Called for every key with text before the list box handles it (see TKeyPressEvent);
    /// none by default.
    const TKeyPressEvent &OnKeyPress() const;
    void setOnKeyPress(TKeyPressEvent handler);  ///< Sets OnKeyPress; an empty one clears it.
    /// Called after the list box's own handling of a mouse button's release; none by default.
    const TMouseEvent &OnMouseUp() const;
    void setOnMouseUp(TMouseEvent handler);  ///< Sets OnMouseUp; an empty one clears it.
    /// @}

    /// The type-ahead: keys typed within the pause (keyboardInputInterval) make one text, and the
    /// first item from the top that starts with it, case ignored, becomes current. Always from the
    /// top, not behind the current row: a prefix filter has just made its first match current,
    /// and the first key must not step past it. An empty text starts a new search and selects
    /// nothing. It reads the stored texts instead of asking the model for each row.
    void keyboardSearch(const QString &search) override;

protected:
    /// A list box whose items carry check marks when checkable (TCheckListBox).
    TListBox(bool checkable, QWidget *parent);
    /// @name QListView's key and mouse handlers, reimplemented
    /// @{

    /// OnKeyPress() before the list's own keys and type-ahead; OnMouseUp() after a release.
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;  ///< Reimplemented: calls OnMouseUp after the list's own handling.
    /// @}
    /// A list without the focus does not tell assistive technology that its current row has
    /// it: whoever shows such a list and keeps the focus elsewhere says what the reader hears.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class TListBoxPrivate;
    std::unique_ptr<TListBoxPrivate> d;
};

/// A list box whose items the user can check.
///
/// A filter engine on this list box keeps the check mark of every item it hides and gives it back
/// with the item, so the bulk operations below can reach the hidden items as well.
class COMBOBOXNEW_EXPORT TCheckListBox : public TListBox
{
    Q_OBJECT
public:
    /// An empty, unsorted list box whose items carry check marks, all unchecked.
    explicit TCheckListBox(QWidget *parent = nullptr);

    bool Checked(int i) const;            ///< false when i is out of range
    void setChecked(int i, bool checked);  ///< emits no clickCheck

    /// Which items a bulk operation reaches: those shown, or also those a filter engine hides.
    enum class Scope { Shown, ShownAndHidden };

    /// Checks exactly the items whose object is in objects, unchecks all others; linear time.
    /// With Scope::ShownAndHidden the items a filter engine holds hidden are set as well.
    void setCheckedObjects(const QList<ItemObject> &objects, Scope scope);

    /// Appends the objects of the checked items in list order and then, with
    /// Scope::ShownAndHidden, those of the checked hidden items in the engine's Hidden order.
    void appendCheckedObjects(QList<ItemObject> &list, Scope scope) const;

    /// Ticks or unticks the current item as the user does, reporting clickCheck; false when
    /// there is no current item.
    bool toggleCurrent();

signals:
    /// The user changed a check mark (mouse on the check box, Space); never for setChecked.
    void clickCheck();
};

} // namespace ComboBoxNew
