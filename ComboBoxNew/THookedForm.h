#pragma once

#include <QMetaObject>
#include <QWidget>

class QWindow;

namespace ComboBoxNew {

// The borderless, stay-on-top host window of a shared drop-down list.
//
// The window procedure of the original design becomes an event filter the form installs on
// itself (and on its native window once it exists): HookedWndProc sees every event first and
// returns false to pass it on, which is what calling the old window procedure did.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activationLost(QWindow *newFocusWindow);
    void mouseActivate();
    void watchFocusWindow(bool on);
    void focusWindowChanged(QWindow *focusWindow);

    bool m_hooked = false;
    QMetaObject::Connection m_focusWatch;
};

} // namespace ComboBoxNew
