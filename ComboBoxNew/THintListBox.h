#pragma once

#include "ComboBoxNew/TListBox.h"

#include <QChar>
#include <QRect>

#include <functional>
#include <memory>

class QLabel;

namespace ComboBoxNew {

class HintListSupport;
class TListBoxFilterEngine;

// Callbacks of the two hint lists; "assigned" means non-empty.
// OnKeyPress gets the typed character; setting it to a null QChar ends the key there.
using TKeyPressEvent = std::function<void(QObject *Sender, QChar &Key)>;
using TMouseEvent = std::function<void(QObject *Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, const QPoint &pos)>;

// Where the hint of an item goes, in client coordinates: one item height plus 5 pixels below
// the item's top, one item high, as wide as its text in the hint font plus 10 pixels.
QRect hintRect(const QRect &itemRect, int itemHeight, int hintTextWidth);

// A list box that shows the whole text of an item too wide for it in a hint window below the
// item, and hands the text typed into it to its own filter engine.
//
// Key presses: a key with text runs the typed-text logic, then OnKeyPress, then the list box's
// own handling (type-ahead). Escape empties the typed text and closes the active drop-down
// without accepting; it goes no further. Keys without text (arrows) go straight to the list box.
class THintListBox : public TListBox {
    Q_OBJECT
public:
    explicit THintListBox(QWidget *parent = nullptr);
    ~THintListBox() override;

    int LastHintIndex() const;
    QLabel *HintWindow() const;   // null until the first hint
    QString TypedText() const;
    TListBoxFilterEngine *FilterEngine() const;

    void ApplyFilter(const QString &Text);

    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseUp;   // after the list box's own handling of the release

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<HintListSupport> m_hint;
};

// The check-list twin of THintListBox; it also reads and writes its marks as sets of objects.
class THintCheckListBox : public TCheckListBox {
    Q_OBJECT
public:
    explicit THintCheckListBox(QWidget *parent = nullptr);
    ~THintCheckListBox() override;

    int LastHintIndex() const;
    QLabel *HintWindow() const;
    QString TypedText() const;
    TListBoxFilterEngine *FilterEngine() const;

    void ApplyFilter(const QString &Text);

    // Appends the objects of the checked items shown, in list order; List is not emptied first.
    void GetCheckedObjects(QList<ItemObject> &List) const;
    // Checks exactly the items whose object is in List, the items a filter hides included, so
    // that a mark set while filtered shows when the item comes back.
    void SetCheckedObjects(const QList<ItemObject> &List);

    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseUp;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<HintListSupport> m_hint;
};

} // namespace ComboBoxNew
