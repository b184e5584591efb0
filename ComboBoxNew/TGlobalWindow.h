#pragma once

#include <QChar>
#include <QPoint>
#include <Qt>

class QObject;

namespace ComboBoxNew {

// The handlers both shared lists use. Never instantiated: static functions, plugged into the
// lists' OnKeyPress / OnMouseUp callbacks, the check list's clickCheck signal and the popup
// actions' triggered signals.
//
// Every handler does nothing while no combo is active.
class TGlobalWindow {
public:
    TGlobalWindow() = delete;

    // Enter closes with accepting; any other character goes on to the combo's edit as typed.
    static void ListKeyPress(QObject *Sender, QChar &Key);
    // Closes with accepting, except the first release after a reported check change.
    static void ListMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                            const QPoint &pos);
    static void ListClickCheck(QObject *Sender);
    // Sender is the chosen QAction; its data() holds the command number 1..5.
    static void PopupItemClick(QObject *Sender);
};

} // namespace ComboBoxNew
