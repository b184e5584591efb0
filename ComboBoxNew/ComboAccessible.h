#pragma once

#include <QAccessibleWidget>

class QLabel;

namespace ComboBoxNew {

class TComboBoxNew;

// What assistive technology sees of a combo: a combo box, named by its label (the QLabel whose
// buddy it is) or its accessibleName, its value the text it shows, expandable, expanded while
// its list is down, read-only when the combo is. Pressing it or showing its menu drops the list
// down, or closes it by the rule for a click elsewhere when it is already down. The text it
// shows is readable as text, as an edit's is.
// A combo that takes typed text holds an editable text, as an editable combo box does, so that
// a reader calls it editable.
class ComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboAccessible(TComboBoxNew *combo);
    ~ComboAccessible() override;

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    // The text the edit shows.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    TComboBoxNew *combo() const;
    bool hasEdit() const;
    QAccessibleInterface *edit() const;

    mutable QAccessible::Id m_edit = 0;
};

// The hint window of a list: a tooltip that reads as the whole text it shows.
class HintAccessible : public QAccessibleWidget {
public:
    explicit HintAccessible(QLabel *hint);
    QString text(QAccessible::Text t) const override;
};

// Gives the combos, the list boxes and the hint windows their interfaces; installed by the unit's start-up.
QAccessibleInterface *comboAccessibleFactory(const QString &className, QObject *object);

} // namespace ComboBoxNew
