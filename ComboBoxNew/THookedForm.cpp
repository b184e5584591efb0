#include "ComboBoxNew/THookedForm.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QWindow>

namespace ComboBoxNew {

THookedForm::THookedForm() : QWidget(nullptr)
{
    // Qt's way to a window that a click never activates: it is shown without activation and
    // refuses the focus, so the combo's window keeps both.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

THookedForm::~THookedForm()
{
    watchFocusWindow(false);
}

void THookedForm::InstallHook()
{
    if (m_hooked)
        return;
    m_hooked = true;
    installEventFilter(this);
    if (QWindow *native = windowHandle())
        native->installEventFilter(this);
}

bool THookedForm::eventFilter(QObject *watched, QEvent *event)
{
    return HookedWndProc(watched, event);
}

bool THookedForm::HookedWndProc(QObject *watched, QEvent *M)
{
    if (watched == windowHandle() && watched != this) {
        // Mouse activation: every press anywhere in the form passes its native window first.
        if (M->type() == QEvent::MouseButtonPress)
            mouseActivate();
        return false;
    }
    if (watched != this)
        return false;

    switch (M->type()) {
    case QEvent::Show:
        // The native window exists from now on; hook it too, and watch where activation goes.
        if (QWindow *native = windowHandle())
            native->installEventFilter(this);
        watchFocusWindow(true);
        break;
    case QEvent::Hide:
        watchFocusWindow(false);
        break;
    case QEvent::WindowDeactivate:
        // Sent after the application's focus window has moved on.
        checkActivation(QGuiApplication::focusWindow());
        break;
    case QEvent::Paint:
        // Qt paints a widget only inside its paint event, and the filter runs inside it; the
        // frame goes first, the form's own painting follows.
        PaintFrame();
        break;
    default:
        break;
    }
    return false;
}

void THookedForm::PaintFrame()
{
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Shadow));   // the colour of window frames
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(0);                               // one pixel, whatever the transformation
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A rectangle over the client area, its last column and row included.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void THookedForm::checkActivation(QWindow *newFocusWindow)
{
    // Qt draws a window's frame from its real activation, so there is no caption to paint
    // active by hand: the owner's look needs no mirroring. What remains is closing.
    //
    // The form shows without activation, so the combo's window holds it for the drop-down, and
    // a click into the form hands it back there: activation going to the form, to the combo's
    // window, to a popup (this list's own menu) or a tooltip (the hint) is no loss. A form
    // already hidden has nothing left to close; the event may arrive after CloseUp hid it.
    if (!isVisible() || newFocusWindow == windowHandle())
        return;
    if (newFocusWindow) {
        const Qt::WindowType type = newFocusWindow->type();
        if (type == Qt::Popup || type == Qt::ToolTip)
            return;
        if (m_owner && m_owner->windowHandle() == newFocusWindow)
            return;
    }
    emit activationLost();
}

void THookedForm::mouseActivate()
{
    // To the top of the stay-on-top windows. The window flags ask the platform not to activate
    // the form on a click; where it does all the same, the combo's window takes activation back.
    raise();
    if (QApplication::activeWindow() != this) {
        if (m_owner)
            m_owner->activateWindow();
    }
}

void THookedForm::watchFocusWindow(bool on)
{
    if (!on) {
        QObject::disconnect(m_focusWatch);
        m_focusWatch = {};
        return;
    }
    if (!m_focusWatch)
        m_focusWatch = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                               &THookedForm::focusWindowChanged);
}

void THookedForm::focusWindowChanged(QWindow *focusWindow)
{
    checkActivation(focusWindow);
}

} // namespace ComboBoxNew
