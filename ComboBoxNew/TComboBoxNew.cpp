#include "ComboBoxNew/TComboBoxNew.h"

#include "ComboBoxNew/CheckListCommands.h"
#include "ComboBoxNew/DropDownForms.h"
#include "ComboBoxNew/DropDownSession_p.h"
#include "ComboBoxNew/THintListBox.h"
#include "ComboBoxNew/THookedForm.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

#include <climits>

namespace ComboBoxNew {

QPointer<TComboBoxNew> ActiveCombo;

namespace {

// A list item's object as an item number; anything that cannot be one selects nothing.
int itemNumber(ItemObject object)
{
    return object <= ItemObject(INT_MAX) ? int(object) : -1;
}

// The typed text and the engine of a shared list; both shared lists have them.
HintListMembers *hintMembers(QObject *list)
{
    if (auto *single = qobject_cast<THintListBox *>(list))
        return single;
    if (auto *multi = qobject_cast<THintCheckListBox *>(list))
        return multi;
    return nullptr;
}

QStyleOptionComboBox comboOption(const TComboBoxNew *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    if (combo->DroppedDown()) {
        option.state |= QStyle::State_On;
        option.activeSubControls = QStyle::SC_ComboBoxArrow;
    }
    return option;
}

} // namespace

TComboBoxNew::TComboBoxNew(QWidget *parent) : QLineEdit(parent)
{
    updateButtonMargin();
}

TComboBoxNew::~TComboBoxNew()
{
    // No host form stays on the screen without its combo. The close is quiet: a value accepted
    // now would die with the combo, and OnSelect/OnCloseUp would run while the form that set them
    // is already half destroyed (Qt deletes children after the subclass destructor).
    if (m_droppedDown) {
        if (m_dropForm)
            m_dropForm->hide();
        m_droppedDown = false;
        endDropDown(m_session.get(), false);
    }
    m_session.reset();
    if (ActiveCombo == this)
        ActiveCombo = nullptr;
}

TListBox *TComboBoxNew::DropList() const
{
    return static_cast<TListBox *>(m_dropList.data());
}

void TComboBoxNew::setDropList(TListBox *list)
{
    m_dropList = list;
}

// ---- the item operations ----------------------------------------------------------------------

void TComboBoxNew::SelectIndex(int N)
{
    if (N >= 0 && N < m_items.size()) {
        m_itemIndex = N;
        setText(m_items.at(N));
        setModified(true);
        if (OnSelect)
            OnSelect(this);
        setCursorPosition(0);
        return;
    }
    m_itemIndex = -1;
    if (!m_freeText) {
        // QLineEdit::setText clears the modified flag; no valid item must leave it as it was.
        const bool wasModified = isModified();
        setText(QString());
        setModified(wasModified);
    }
}

bool TComboBoxNew::IsItemChecked(int N) const
{
    return N >= 0 && m_checkedItems.contains(ItemObject(N));
}

void TComboBoxNew::SetItemChecked(int N, bool Checked)
{
    if (N < 0)
        return;
    const qsizetype at = m_checkedItems.indexOf(ItemObject(N));
    if (Checked && at == -1)
        m_checkedItems.append(ItemObject(N));
    else if (!Checked && at != -1)
        m_checkedItems.removeAt(at);
}

// ---- dropping down and closing ------------------------------------------------------------------

void TComboBoxNew::setItems(const QStringList &items)
{
    Items() = items;
}

QStringList &TComboBoxNew::Items()
{
    // Whoever writes the items is done with them by the time the event loop runs again.
    if (!m_preparePosted) {
        m_preparePosted = true;
        QMetaObject::invokeMethod(this, [this] {
            m_preparePosted = false;
            if (!m_batch || !m_batchItems.isSharedWith(m_items)) {
                m_batch = std::make_unique<TListBatch>(TListBatch::inBackground(m_items));
                m_batchItems = m_items;
            }
        }, Qt::QueuedConnection);
    }
    return m_items;
}

const TListBatch &TComboBoxNew::batch()
{
    // Sorting and converting are the dear part of a drop-down; they hold as long as the items do.
    if (!m_batch || !m_batchItems.isSharedWith(m_items)) {
        m_batch = std::make_unique<TListBatch>(m_items);
        m_batchItems = m_items;
    }
    return *m_batch;
}

void TComboBoxNew::DropDown()
{
    if (isReadOnly() || m_droppedDown)
        return;
    TListBox *list = m_multiChoice ? static_cast<TListBox *>(DropCheckListBox.data())
                                   : static_cast<TListBox *>(DropListBox.data());
    THookedForm *form = m_multiChoice ? CheckListDropForm.data() : ListDropForm.data();
    HintListMembers *hint = hintMembers(list);
    if (!list || !form || !hint)
        return;   // the unit is not started
    if (TComboBoxNew *other = ActiveCombo; other && other != this && other->DroppedDown())
        other->closeByRule();
    // No combo is active while the list is refilled: a filter that empties it closes nothing.
    ActiveCombo = nullptr;

    // The same list serves every combo: its items and what its engine holds hidden are replaced,
    // so nothing of another combo, and no item twice, is ever shown.
    TListBoxFilterEngine *engine = hint->FilterEngine();
    engine->cancelPending();
    list->Refill(batch());
    if (m_multiChoice)
        static_cast<THintCheckListBox *>(list)->SetCheckedObjects(m_checkedItems);

    engine->Mode = m_filterMode == TFilterMode::None ? 0 : m_filterMode == TFilterMode::Prefix ? 1 : 2;
    engine->SeekText.clear();
    engine->LastSeekMatched = false;
    // The list shows what this combo's typed text lets through from the start, without the
    // contains filter's pause.
    hint->setTypedText(m_typedText);
    if (!m_typedText.isEmpty()) {
        if (m_filterMode == TFilterMode::Prefix)
            engine->FilterPrefix(m_typedText);
        else if (m_filterMode == TFilterMode::Contains)
            engine->FilterContains(m_typedText);
    }
    if (m_itemIndex >= 0) {
        const int count = list->Items().Count();
        for (int row = 0; row < count; ++row) {
            if (list->Items().Objects(row) == ItemObject(m_itemIndex)) {
                list->setItemIndex(row);
                break;
            }
        }
    }

    // The edit shows the typed text while the list is down.
    m_session = std::make_unique<DropDownSession>(this, list, form, availableGeometry(), m_typedText);
    m_dropForm = form;
    m_dropList = list;
    m_droppedDown = true;
    ActiveCombo = this;
    form->setOwner(window());
    m_session->watchOutside();
    form->show();
    form->raise();
    // The shared list is still scrolled wherever the last combo left it.
    if (list->ItemIndex() >= 0)
        list->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtCenter);
    else
        list->scrollToTop();
    update();
    if (m_session)   // showing the form may already have closed it again
        m_session->opened();
}

QRect TComboBoxNew::availableGeometry() const
{
    if (const QScreen *s = screen())
        return s->availableGeometry();
    return QRect(QPoint(0, 0), QSize(1024, 768));
}

void TComboBoxNew::showTypedText()
{
    if (const HintListMembers *hint = hintMembers(m_dropList))
        setText(hint->TypedText());
}

void TComboBoxNew::endDropDown(DropDownSession *session, bool accept)
{
    if (session)
        session->stopWatching();
    if (HintListMembers *hint = hintMembers(m_dropList)) {
        // A contains filter still counting would filter a list nobody sees.
        hint->FilterEngine()->cancelPending();
        if (session)
            m_typedText = hint->TypedText();
    }
    // Nothing typed: the edit showed the value greyed, and the value stays. Typed text stays
    // only where accepting keeps a free text.
    if (session)
        session->restoreEdit(accept && !m_typedText.isEmpty());
}

void TComboBoxNew::CloseUp(bool Accept)
{
    if (m_inCloseUp || isReadOnly())
        return;
    // The lists and forms are shared: while another combo is down they are that combo's, and
    // closing them from here would leave it down without its list and take its choice as ours.
    if (TComboBoxNew *active = ActiveCombo; active && active != this && active->DroppedDown())
        return;
    m_inCloseUp = true;
    // Hiding the form or a handler may call back in here; the flag turns those calls away and
    // is cleared also when a handler throws.
    const auto clearFlag = qScopeGuard([this] { m_inCloseUp = false; });
    const std::unique_ptr<DropDownSession> session = std::move(m_session);
    const QString valueBefore = session ? session->valueBefore() : text();

    if (m_dropForm)
        m_dropForm->hide();
    m_droppedDown = false;
    endDropDown(session.get(), Accept);

    if (Accept) {
        TListBox *list = DropList();
        const int current = list ? list->ItemIndex() : -1;
        SelectIndex(current == -1 ? -1 : itemNumber(list->Items().Objects(current)));

        auto *checkList = qobject_cast<TCheckListBox *>(list);
        if (m_multiChoice && checkList) {
            const int checkIndex = checkList->ItemIndex();
            if (checkIndex != -1)
                checkList->setChecked(checkIndex, true);
            // Shown items in list order, then the items a filter hides: hiding never drops a mark.
            QList<ItemObject> collected;
            checkList->appendCheckedObjects(collected, TCheckListBox::Scope::ShownAndHidden);
            m_checkedItems = std::move(collected);
        }
    }

    if (session)
        session->closed(valueBefore);
    if (OnCloseUp)
        OnCloseUp(this);
}

void TComboBoxNew::closeByRule()
{
    CloseUp(m_multiChoice);
}

void TComboBoxNew::toggleDropDown()
{
    if (m_droppedDown)
        closeByRule();
    else
        DropDown();
}

TListBoxFilterEngine *TComboBoxNew::checkListEngine() const
{
    auto *list = qobject_cast<THintCheckListBox *>(m_dropList.data());
    return list ? list->FilterEngine() : nullptr;
}

void TComboBoxNew::ShowOnlyChecked()
{
    TListBoxFilterEngine *engine = checkListEngine();
    if (m_multiChoice && m_droppedDown && engine)
        showOnlyMarked(*engine, m_checkedItems);
}

void TComboBoxNew::ShowOnlyUnchecked()
{
    TListBoxFilterEngine *engine = checkListEngine();
    if (m_multiChoice && m_droppedDown && engine)
        showOnlyUnmarked(*engine, m_checkedItems, m_items.size());
}

// ---- the control: button, keys, mouse, window life ----------------------------------------------

QRect TComboBoxNew::buttonRect() const
{
    const QStyleOptionComboBox option = comboOption(this);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

void TComboBoxNew::updateButtonMargin()
{
    // The text stops where the button begins.
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    const int margin = qMax(0, width() - buttonRect().left() - frame);
    if (textMargins().right() != margin)
        setTextMargins(0, 0, margin, 0);
}

QSize TComboBoxNew::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    int textWidth = 7 * metrics.horizontalAdvance(QLatin1Char('x'));
    // The first items are enough to size by; a list of a million is not measured.
    const qsizetype measured = qMin<qsizetype>(m_items.size(), 1000);
    for (qsizetype n = 0; n < measured; ++n)
        textWidth = qMax(textWidth, metrics.horizontalAdvance(m_items.at(n)));
    const QStyleOptionComboBox option = comboOption(this);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                     QSize(textWidth, metrics.height()), this);
}

void TComboBoxNew::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    // The button as the style draws a combo box's, over the part the text leaves free.
    QPainter painter(this);
    const QStyleOptionComboBox option = comboOption(this);
    painter.setClipRect(buttonRect());
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
}

void TComboBoxNew::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    updateButtonMargin();
}

bool TComboBoxNew::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        updateButtonMargin();
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

void TComboBoxNew::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // A character the list hands on carries no key code and never goes back to the list. While
    // this combo's own drop-down is down the edit shows the list's typed text instead.
    if (key == 0) {
        if (m_session) {
            showTypedText();
            event->accept();
        } else {
            QLineEdit::keyPressEvent(event);
        }
        return;
    }
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (key == Qt::Key_F4 || (alt && (key == Qt::Key_Down || key == Qt::Key_Up))) {
        toggleDropDown();
        event->accept();
        return;
    }
    if (!m_droppedDown) {
        if (key == Qt::Key_Down && !isReadOnly()) {
            DropDown();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    TListBox *list = DropList();
    // Space is typed text in the lists; Ctrl+Space ticks, and the menu key opens the commands.
    if (auto *checkList = qobject_cast<TCheckListBox *>(list); checkList && m_multiChoice) {
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if (key == Qt::Key_Space && mods == Qt::ControlModifier) {
            checkList->toggleCurrent();
            event->accept();
            return;
        }
        if (key == Qt::Key_Menu || (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
            openCheckListPopup();
            event->accept();
            return;
        }
    }
    bool toList = false;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        toList = true;
        break;
    default:
        toList = !event->text().isEmpty();
        break;
    }
    if (!list || !toList) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The list's own key handling: typed text and filter, Enter and Escape, moves, Space.
    QKeyEvent forwarded(QEvent::KeyPress, key, event->modifiers(), event->text(),
                        event->isAutoRepeat(), ushort(event->count()));
    QCoreApplication::sendEvent(list, &forwarded);
    event->accept();
}

void TComboBoxNew::openCheckListPopup()
{
    TListBox *list = DropList();
    if (!list || list != static_cast<TListBox *>(DropCheckListBox.data()) || (CheckListPopup && CheckListPopup->isVisible()))
        return;
    // The request a right click makes, at the current row or else the list's top left corner.
    const int row = list->ItemIndex();
    const QPoint at = row >= 0 ? list->ItemRect(row).center() : QPoint(0, 0);
    emit list->customContextMenuRequested(at);
    // Opened by key, the menu starts on its first command, so that the key's user (and a
    // reader) is told at once where it is.
    if (CheckListPopup && CheckListPopup->isVisible() && !CheckListPopup->actions().isEmpty())
        CheckListPopup->setActiveAction(CheckListPopup->actions().constFirst());
}

void TComboBoxNew::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_droppedDown) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // The menu key may come as a context-menu event as well; the edit's own menu stays shut.
    if (event->reason() == QContextMenuEvent::Keyboard && m_multiChoice)
        openCheckListPopup();
    event->accept();
}

void TComboBoxNew::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason
        && reason != Qt::ShortcutFocusReason) {
        QLineEdit::focusInEvent(event);
        return;
    }
    // The edit selects all its text on Tab: done at once, a reader would hear the selection and
    // the caret move before the focus and take them for the focus itself. Selected from the
    // event loop, after the focus has been told.
    QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&plain);
    QMetaObject::invokeMethod(this, [combo = QPointer<TComboBoxNew>(this)] {
        if (combo && combo->hasFocus() && !combo->m_droppedDown)
            combo->selectAll();
    }, Qt::QueuedConnection);
}

void TComboBoxNew::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && buttonRect().contains(event->position().toPoint())) {
        toggleDropDown();
        event->accept();
        return;
    }
    if (m_droppedDown)
        closeByRule();
    QLineEdit::mousePressEvent(event);
}

void TComboBoxNew::wheelEvent(QWheelEvent *event)
{
    TListBox *list = DropList();
    if (!m_droppedDown || !list) {
        QLineEdit::wheelEvent(event);
        return;
    }
    const QPointF at = QRectF(list->viewport()->rect()).center();
    QWheelEvent forwarded(at, list->viewport()->mapToGlobal(at), event->pixelDelta(),
                          event->angleDelta(), event->buttons(), event->modifiers(),
                          event->phase(), event->inverted());
    QCoreApplication::sendEvent(list->viewport(), &forwarded);
    event->accept();
}

void TComboBoxNew::hideEvent(QHideEvent *event)
{
    if (m_droppedDown)
        closeByRule();
    QLineEdit::hideEvent(event);
}

} // namespace ComboBoxNew
