#pragma once

#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/comboboxnew_export.h"

#include <QChar>
#include <QRect>

#include <memory>

class QLabel;

namespace ComboBoxNew {

class HintListMembersPrivate;
class TListBoxFilterEngine;

/// Where the hint of an item goes, in client coordinates: one item height plus 5 pixels below
/// the item's top, one item high, as wide as its text in the hint font plus 10 pixels.
COMBOBOXNEW_EXPORT QRect hintRect(const QRect &itemRect, int itemHeight, int hintTextWidth);

/// The members both hint lists add to their list boxes, held in one place.
///
/// A hint list shows the whole text of an item too wide for it in a hint window below the item,
/// and hands the text typed into it to its own filter engine. Key presses: a key with text runs
/// the typed-text logic, then OnKeyPress(), then the list box's own handling (type-ahead). Escape
/// empties the typed text and reports cancelled(); it goes no further. Keys without text
/// (arrows) go straight to the list box.
class COMBOBOXNEW_EXPORT HintListMembers {
public:
    /// The item whose hint was last considered (shown when its text was too wide); -1 before.
    int LastHintIndex() const;
    QLabel *HintWindow() const;   ///< The hint window; null until the first hint.
    QString TypedText() const;    ///< The text typed into the list so far.
    /// The text a drop-down starts from; applies no filter.
    void setTypedText(const QString &text);
    TListBoxFilterEngine *FilterEngine() const;  ///< The list's own filter engine.

    /// Hands Text to the filter engine as typed text (TListBoxFilterEngine::FilterText).
    void ApplyFilter(const QString &Text);

protected:
    /// Adds the hint window, the typed text and a filter engine to list.
    explicit HintListMembers(TListBox *list);
    /// Stops watching the list and hides a hint still shown; the hint window and the filter
    /// engine are children of the list and go with it.
    ~HintListMembers();

private:
    friend class HintListMembersPrivate;
    std::unique_ptr<HintListMembersPrivate> d;
};

/// The single-choice hint list: a list box with hints for wide items and a filter engine.
class COMBOBOXNEW_EXPORT THintListBox : public TListBox, public HintListMembers {
    Q_OBJECT
public:
    /// An empty, unsorted hint list.
    explicit THintListBox(QWidget *parent = nullptr);

signals:
    /// Escape was typed into the list.
    void cancelled();
};

/// The check-list hint list; it also reads and writes its marks as sets of objects.
class COMBOBOXNEW_EXPORT THintCheckListBox : public TCheckListBox, public HintListMembers {
    Q_OBJECT
public:
    /// An empty, unsorted hint check list.
    explicit THintCheckListBox(QWidget *parent = nullptr);

    /// Appends the objects of the checked items shown, in list order; List is not emptied first.
    void GetCheckedObjects(QList<ItemObject> &List) const;
    /// Checks exactly the items whose object is in List, the items a filter hides included, so
    /// that a mark set while filtered shows when the item comes back.
    void SetCheckedObjects(const QList<ItemObject> &List);

signals:
    /// Escape was typed into the list.
    void cancelled();
};

} // namespace ComboBoxNew
