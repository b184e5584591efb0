#pragma once

#include "ComboBoxNew/THintListBox.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

namespace ComboBoxNew {

// The hint window: a class of its own so that it reads as a tooltip to assistive technology.
class HintWindow : public QLabel {
    Q_OBJECT
public:
    explicit HintWindow(QWidget *list) : QLabel(list, Qt::ToolTip) {}
};

// What the two hint lists add to their list boxes, written once: an event filter on the list
// and its viewport that sees the focus leaving, the pointer leaving and moving, and the keys
// with text, ahead of the list box's own handling.
class HintListMembersPrivate : public QObject {
    Q_OBJECT
public:
    // Owned by the members it serves; the filter engine it creates is a child of the list, and
    // so is the hint window.
    explicit HintListMembersPrivate(TListBox *list);
    ~HintListMembersPrivate() override;

    static HintListMembersPrivate *get(HintListMembers *members) { return members->d.get(); }
    static const HintListMembersPrivate *get(const HintListMembers *members)
    {
        return members->d.get();
    }

    void mouseMoved(const QPoint &clientPos);
    void hideHint();
    void applyFilter(const QString &text);

    TListBox *list;
    int lastHintIndex = -1;
    QPointer<QLabel> hintWindow;   // one per list box, reused for every hint
    QString typedText;
    TListBoxFilterEngine *filterEngine;

signals:
    void cancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The typed-text part of a key press (text: the key's text, not empty). false when the
    // key ends here (Escape): no filter, no OnKeyPress, no list box handling.
    bool keyPress(const QString &text);
    QLabel *ensureHintWindow();
    QMetaObject::Connection scrollWatch;
};

} // namespace ComboBoxNew
