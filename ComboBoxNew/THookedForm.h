#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class QWindow;

namespace ComboBoxNew {

// The borderless, stay-on-top host window of a shared drop-down list.
//
// An event filter the form installs on itself (and on its native window once it exists):
// HookedWndProc sees every event first and returns false to pass it on. It reports the loss of
// activation upward; whoever shows the form decides what that means.
class THookedForm : public QWidget {
    Q_OBJECT
public:
    // A top-level window without owner, hidden; a click never activates it.
    THookedForm();
    ~THookedForm() override;

    void InstallHook();
    // true: the event is handled and not passed on.
    bool HookedWndProc(QObject *watched, QEvent *M);
    // The one-pixel frame round the client area; call only while painting the form.
    void PaintFrame();

    // The window whose activation the shown form borrows (the combo's window); activation
    // going there is no loss, and a click into the form hands activation back to it.
    QWidget *owner() const { return m_owner; }
    void setOwner(QWidget *window) { m_owner = window; }

signals:
    // The shown form lost activation to a window other than its owner, its popups or tooltips.
    void activationLost();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkActivation(QWindow *newFocusWindow);
    void mouseActivate();
    void watchFocusWindow(bool on);
    void focusWindowChanged(QWindow *focusWindow);

    bool m_hooked = false;
    QPointer<QWidget> m_owner;
    QMetaObject::Connection m_focusWatch;
};

} // namespace ComboBoxNew
