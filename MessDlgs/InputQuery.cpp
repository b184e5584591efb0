#include "MessDlgs/InputQuery.h"

#include "MessDlgs/DialogUnits.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <limits>

namespace MessDlgs {

namespace {

// QLineEdit's own maxLength cuts text put in by setText, and the initial value
// must survive whole. This refuses only changes that would grow the text past
// the limit, so a longer value can still be shown, shortened and confirmed.
class TypingLimit : public QValidator {
public:
    TypingLimit(int limit, QLineEdit *edit)
        : QValidator(edit), m_limit(limit), m_accepted(edit->text().size())
    {
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString &text) { m_accepted = text.size(); });
    }

    void startFrom(const QString &text) { m_accepted = text.size(); }

    State validate(QString &input, int &) const override
    {
        return input.size() <= qMax(m_limit, m_accepted) ? Acceptable : Invalid;
    }

private:
    int m_limit;
    qsizetype m_accepted;
};

// Hands every typed character to the handler before the field sees it.
class KeyPressHook : public QObject {
public:
    KeyPressHook(QLineEdit *edit, const TKeyPressEvent &handler)
        : QObject(edit), m_edit(edit), m_handler(handler)
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit || event->type() != QEvent::KeyPress || m_replaying)
            return false;
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const QString text = keyEvent->text();
        // Enter, Escape and Tab belong to the dialog: its default and cancel
        // buttons and the focus chain take them before the field's handler.
        if (text.size() != 1 || isDialogKey(keyEvent->key()))
            return false;

        QChar key = text.front();
        m_handler(m_edit, key);
        if (key == text.front())
            return false;
        if (!key.isNull())
            replay(key);
        return true;
    }

private:
    static bool isDialogKey(int key)
    {
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape
            || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    }

    void replay(QChar key)
    {
        const int code = key == QLatin1Char('\b') ? int(Qt::Key_Backspace) : 0;
        QKeyEvent changed(QEvent::KeyPress, code, Qt::NoModifier, QString(key));
        m_replaying = true;
        QCoreApplication::sendEvent(m_edit, &changed);
        m_replaying = false;
    }

    QLineEdit *m_edit;
    TKeyPressEvent m_handler;
    bool m_replaying = false;
};

} // namespace

bool InputQueryEx(const QString &caption, const QString &prompt, QString &value,
                  DialogLanguage language, const TKeyPressEvent &onKeyPress,
                  QChar passwordChar)
{
    QDialog form(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const InputQueryGeometry g = inputQueryGeometry(GetAveCharSize(form.font()));
    form.setWindowTitle(caption);
    form.setFixedSize(g.client);

    // The prompt is shown as written. As the field's buddy the label reads '&' as a mnemonic
    // mark, so each one is doubled: it shows as one and makes no shortcut.
    auto *label = new QLabel(&form);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString(prompt).replace(QLatin1Char('&'), QLatin1String("&&")));
    label->setWordWrap(false);
    label->move(g.label);

    auto *edit = new QLineEdit(&form);
    // Labelled by the prompt rather than named after it, so that a screen reader says it once,
    // as the field's label, and not again as a text of the dialog.
    label->setBuddy(edit);
    label->adjustSize(); // measured as a buddy, where "&&" is one character wide
    edit->setMaxLength(std::numeric_limits<int>::max());
    auto *limit = new TypingLimit(InputQueryMaxLength, edit);
    edit->setValidator(limit);
    edit->setGeometry(QRect(g.edit, QSize(g.editWidth, edit->sizeHint().height())));
    if (onKeyPress)
        new KeyPressHook(edit, onKeyPress);
    if (passwordChar != QLatin1Char(' ')) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                                .arg(passwordChar.unicode()));
    }
    limit->startFrom(value);
    edit->setText(value);
    edit->selectAll();

    auto *ok = new QPushButton(QStringLiteral("OK"), &form);
    ok->setDefault(true);
    ok->setGeometry(g.okButton);
    QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);

    auto *cancel = new QPushButton(cancelCaptionText(language), &form);
    cancel->setGeometry(g.cancelButton);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);

    edit->setFocus();
    if (form.exec() != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}

bool InputQueryBg(const QString &caption, const QString &prompt, QString &value)
{
    return InputQueryEx(caption, prompt, value, Bulgarian);
}

} // namespace MessDlgs
