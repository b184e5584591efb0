#pragma once

#include "ComboBoxNew/ItemObject.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class QModelIndex;

namespace ComboBoxNew {

class TComboBoxNew;
class TListBox;

// One drop-down of a combo, from the moment its list is filled to its close: lends the combo's
// edit to the typed text and keeps what it showed before, watches for what closes the list from
// outside, keeps the host form as high as the rows the list shows, and tells assistive technology
// what a user of the list would hear from an item view that had the focus, since the focus stays
// in the combo. The combo has a session exactly while its own drop-down is down.
class DropDownSession : public QObject {
public:
    // Places form for combo below or above it inside available; the side chosen holds until the
    // session ends. The edit shows typedText from now on, the value greyed when there is none.
    // items are the combo's items the list was filled with.
    DropDownSession(TComboBoxNew *combo, TListBox *list, QWidget *form, const QRect &available,
                    const QString &typedText, const QStringList &items);
    ~DropDownSession() override;

    // The combo's text before the edit showed the typed text.
    const QString &valueBefore() const { return m_valueBefore; }

    // Until stopWatching: a press elsewhere, or the combo's window moving, resizing, hiding or
    // minimizing, closes the list; a hidden window closes it from the event loop
    // (closeByRuleLater).
    void watchOutside();
    void stopWatching();
    // Closes the list by the rule for a click elsewhere once the event loop runs, unless the
    // session has ended by then: the combo closed, or was destroyed (with its window, say).
    void closeByRuleLater();
    // The combo's items are no longer those the list was filled with (the texts compared).
    bool itemsReplaced(const QStringList &items) const;
    // Gives the edit back its placeholder and modified flag, and its value unless keepTypedText
    // leaves the typed text in it.
    void restoreEdit(bool keepTypedText);

    // After the form is shown: the combo is expanded, and its current row, or else the list, is
    // announced.
    void opened();
    // The combo is collapsed; with its value changed since valueBefore, that is said too, and
    // the focus is announced back in the combo when it still has it.
    void closed(const QString &valueBefore);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeByRule();
    void fit();
    void currentMoved();
    void menuClosed();
    void announceFocus();
    void announceRow(int row);
    void announceChecks(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                        const QList<int> &roles);
    void announceCheck(int row);
    void announceTick(int row);
    bool heardAsItIs(int row) const;
    void noteRow(int row);

    QPointer<TComboBoxNew> m_combo;
    QPointer<TListBox> m_list;
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_watchedWindow;
    QStringList m_items;   // shares the combo's items until they are written
    QString m_valueBefore;
    bool m_valueWasModified = false;
    QString m_placeholderBefore;
    QRect m_comboRect;    // screen coordinates at the start
    QRect m_available;
    bool m_above = false;
    int m_rowHeight = 0;
    // The row last heard, by its item, with the mark it had then.
    ItemObject m_heardObject = ~ItemObject(0);
    bool m_heardChecked = false;
    bool m_announcePending = false;
};

} // namespace ComboBoxNew
