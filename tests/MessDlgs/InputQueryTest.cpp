/*
 * Opens the modal text query and plays the user from a callback that runs while the dialog is on
 * screen, then checks the returned bool and the caller's string. The query returns only after the
 * dialog is done, so each test hands its callback to whenModalShown before making the call, and
 * the callback finishes by confirming or closing the dialog. partsOf finds the widgets for the
 * callback, and runQuery joins these steps for the tests that need no special caption or prompt.
 */
#include <MessDlgs/DialogUnits.h>
#include <MessDlgs/MessDlgs.h>

#include "ModalDriver.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace MessDlgs;

namespace {

// Borrowed pointers into the open dialog, good only while it exists. A widget that is not found
// stays null.
struct Parts {
    QDialog *form = nullptr;
    QLabel *label = nullptr;
    QLineEdit *edit = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

Parts partsOf(QWidget *modal)
{
    Parts p;
    p.form = qobject_cast<QDialog *>(modal);
    p.label = modal->findChild<QLabel *>();
    p.edit = modal->findChild<QLineEdit *>();
    const auto buttons = modal->findChildren<QPushButton *>();
    // OK is told by its text and any other button is taken for Cancel, whose caption changes with
    // the language.
    for (QPushButton *b : buttons)
        (b->text() == QLatin1String("OK") ? p.ok : p.cancel) = b;
    return p;
}

// Shows the query with value, lets act play the user, and returns the result.
bool runQuery(QString &value, const std::function<void(const Parts &)> &act,
              DialogLanguage language = Bulgarian, const TKeyPressEvent &handler = {},
              QChar passwordChar = QLatin1Char(' '))
{
    // The callback copies act and looks for the widgets only when it runs, since there is no
    // dialog yet at this point.
    whenModalShown([act](QWidget *modal) { act(partsOf(modal)); });
    return InputQueryEx(QStringLiteral("Caption"), QStringLiteral("Prompt"), value, language,
                        handler, passwordChar);
}

} // namespace

TEST(InputQuery, ConfirmsOnlyWithOk)
{
    // One way to end the dialog, with the result the call must return and the text the caller's
    // variable must hold afterwards.
    struct Row {
        const char *name;
        std::function<void(const Parts &)> act;
        bool confirmed;
        QString value;
    };
    // Types before finishing, so a cancelled row has an edit to throw away. The field opens with
    // its text selected, so typing gives "edited" and not "initialedited". finish is copied
    // because the returned lambda is run much later.
    const auto typeThen = [](std::function<void(const Parts &)> finish) {
        return [finish](const Parts &p) {
            QTest::keyClicks(p.edit, QStringLiteral("edited"));
            finish(p);
        };
    };
    const Row rows[] = {
        {"OK clicked", typeThen([](const Parts &p) { QTest::mouseClick(p.ok, Qt::LeftButton); }),
         true, "edited"},
        {"Enter in the field", typeThen([](const Parts &p) { QTest::keyClick(p.edit, Qt::Key_Return); }),
         true, "edited"},
        {"Enter on OK", typeThen([](const Parts &p) {
             p.ok->setFocus();
             QTest::keyClick(p.ok, Qt::Key_Return);
         }),
         true, "edited"},
        {"confirmed unchanged", [](const Parts &p) { QTest::keyClick(p.edit, Qt::Key_Return); },
         true, "initial"},
        {"cleared and confirmed", [](const Parts &p) {
             // One Delete empties the field because the whole text is selected. Confirming an
             // empty field counts as a confirmation and returns an empty string.
             QTest::keyClick(p.edit, Qt::Key_Delete);
             QTest::mouseClick(p.ok, Qt::LeftButton);
         },
         true, ""},
        {"Cancel clicked", typeThen([](const Parts &p) { QTest::mouseClick(p.cancel, Qt::LeftButton); }),
         false, "initial"},
        {"Escape", typeThen([](const Parts &p) { QTest::keyClick(p.edit, Qt::Key_Escape); }),
         false, "initial"},
        {"Enter on Cancel", typeThen([](const Parts &p) {
             // Enter must act on the focused button here, although OK is the dialog's default.
             p.cancel->setFocus();
             QTest::keyClick(p.cancel, Qt::Key_Return);
         }),
         false, "initial"},
        {"close box", typeThen([](const Parts &p) { p.form->close(); }), false, "initial"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QString value = QStringLiteral("initial");
        EXPECT_EQ(runQuery(value, r.act), r.confirmed);
        EXPECT_EQ(value, r.value);
    }
}

TEST(InputQuery, ShowsTheFieldFocusedAndSelectedInAFixedLayout)
{
    QString value = QStringLiteral("127.0.0.1/3050:/data/sys.gdb");
    const QString longPrompt(400, QLatin1Char('W'));
    // Turns null by itself when the dialog is destroyed, which lets the last check see that the
    // call left no dialog behind.
    QPointer<QDialog> seen;
    whenModalShown([&](QWidget *modal) {
        const Parts p = partsOf(modal);
        seen = p.form;
        // The expected places are worked out from the dialog's own font, so the test does not
        // depend on which font the machine has.
        const InputQueryGeometry g = inputQueryGeometry(GetAveCharSize(p.form->font()));
        EXPECT_EQ(p.form->size(), g.client);
        // Minimum and maximum equal to the size mean that the user cannot resize the dialog.
        EXPECT_EQ(p.form->minimumSize(), g.client);
        EXPECT_EQ(p.form->maximumSize(), g.client);
        EXPECT_FALSE(p.form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(p.form->windowTitle(), QStringLiteral("Путь"));
        EXPECT_EQ(p.label->pos(), g.label);
        EXPECT_FALSE(p.label->wordWrap());
        EXPECT_GT(p.label->width(), g.client.width()); // not wrapped, dialog not widened
        EXPECT_EQ(p.edit->pos(), g.edit);
        EXPECT_EQ(p.edit->width(), g.editWidth);
        EXPECT_EQ(p.ok->geometry(), g.okButton);
        EXPECT_EQ(p.cancel->geometry(), g.cancelButton);
        EXPECT_TRUE(p.ok->isDefault());
        EXPECT_EQ(p.cancel->text(), QStringLiteral("Отмяна"));
        EXPECT_EQ(QApplication::focusWidget(), p.edit);
        EXPECT_EQ(p.edit->selectedText(), value);
        EXPECT_EQ(p.edit->echoMode(), QLineEdit::Normal);
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(p.edit);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(QAccessible::Name), longPrompt) << "the field is named by its prompt, once";
        // Tab order: field, OK, Cancel.
        EXPECT_EQ(p.edit->nextInFocusChain(), p.ok);
        EXPECT_EQ(p.ok->nextInFocusChain(), p.cancel);

        // Typed without touching the selection, so the old path has to vanish with the first
        // letter.
        QTest::keyClicks(p.edit, QStringLiteral("new"));
        QTest::keyClick(p.edit, Qt::Key_Return);
    });
    EXPECT_TRUE(InputQueryBg(QStringLiteral("Путь"), longPrompt, value));
    EXPECT_EQ(value, QStringLiteral("new")); // typing replaced the selection
    EXPECT_TRUE(seen.isNull()) << "the dialog outlived the call";
}

// A screen reader hears the prompt once: as the label of the field, not also as a text of the
// dialog beside a field named after it. The prompt is shown as written, '&' included, and
// gives the dialog no Alt shortcut.
TEST(InputQuery, PromptLabelsTheFieldAsWritten)
{
    struct Row {
        const char *name;
        QString prompt;
        char altKey; // the letter an '&' in the prompt would make a mnemonic of
    };
    // In a label that acts on mnemonics, "&Path:" would lose its '&' and "R&&D" would show only
    // one. Rows with altKey 0 have no letter right after an '&', so they skip the Alt check.
    const Row rows[] = {
        {"plain", QStringLiteral("Вашето име:"), 0},
        {"ampersand between words", QStringLiteral("Име & фамилия:"), 0},
        {"ampersand before a letter", QStringLiteral("&Path:"), 'P'},
        {"two ampersands", QStringLiteral("R&&D"), 'D'},
        {"ampersand at the end", QStringLiteral("Tom &"), 0},
        {"markup", QStringLiteral("<b>Path</b> & <i>file</i>"), 0},
    };
    // A lambda of its own because a failed ASSERT returns only from here: the caller still goes on
    // to reject the dialog.
    const auto check = [](const Row &r, const Parts &p) {
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(p.edit);
        ASSERT_NE(field, nullptr);
        // The relation must lead to the very label on screen, not just to some object with the
        // same text.
        const auto labels = field->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << "the field has no label";
        EXPECT_EQ(labels.front().first->object(), p.label);
        EXPECT_EQ(labels.front().first->text(QAccessible::Name).toStdString(), r.prompt.toStdString());
        EXPECT_EQ(field->text(QAccessible::Name).toStdString(), r.prompt.toStdString());
        EXPECT_EQ(field->text(QAccessible::Accelerator).toStdString(), "") << "a mnemonic";

        // Drawn exactly as a plain label with the prompt's own characters.
        QLabel plain(r.prompt);
        // Keeps the "<b>" row from being drawn as rich text. The '&' needs no such care, as a
        // label without a buddy shows it as it is.
        plain.setTextFormat(Qt::PlainText);
        plain.setFont(p.label->font());
        // This label is in no layout and is never shown, so it has to be given its size before it
        // is measured and grabbed.
        plain.adjustSize();
        EXPECT_EQ(p.label->size(), plain.size());
        // Both pictures are brought to one format without alpha, so the comparison is about the
        // visible colours alone.
        const auto pixels = [](QWidget *w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        EXPECT_EQ(pixels(p.label), pixels(&plain)) << "the prompt is not shown as written";

        if (r.altKey) {
            // Shortcuts work only in an active window; without the wait the check could pass just
            // because the key went nowhere.
            ASSERT_TRUE(QTest::qWaitForWindowActive(p.form));
            // Focus starts away from the field, since a mnemonic of the label would move it there.
            p.ok->setFocus();
            QTest::keyClick(p.ok, r.altKey, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), p.ok) << "Alt+" << r.altKey << " moved the focus";
        }
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        whenModalShown([&](QWidget *modal) {
            const Parts p = partsOf(modal);
            check(r, p);
            p.form->reject();
        });
        QString value;
        EXPECT_FALSE(InputQueryBg(QStringLiteral("Caption"), r.prompt, value));
    }
}

TEST(InputQuery, CancelCaptionFollowsTheLanguage)
{
    for (const auto &[language, caption] : {std::pair{0, "Cancel"}, {1, "Отмена"}, {137, "Отмяна"}}) {
        SCOPED_TRACE(language);
        QString value;
        // The caption is copied into the lambda as a QString, since a structured binding cannot be
        // captured directly in C++17.
        runQuery(value, [caption = QString::fromUtf8(caption)](const Parts &p) {
            EXPECT_EQ(p.cancel->text(), caption);
            QTest::keyClick(p.edit, Qt::Key_Escape);
        }, DialogLanguage(language));
    }
}

TEST(InputQuery, PasswordCharacterMasksButReturnsTheTypedText)
{
    QString value;
    EXPECT_TRUE(runQuery(value, [](const Parts &p) {
        QTest::keyClicks(p.edit, QStringLiteral("secret"));
        EXPECT_EQ(p.edit->echoMode(), QLineEdit::Password);
        // Six letters show as six mask characters, while the returned value holds the letters
        // themselves.
        EXPECT_EQ(p.edit->displayText(), QStringLiteral("******"));
        QTest::keyClick(p.edit, Qt::Key_Return);
    }, Bulgarian, {}, QLatin1Char('*')));
    EXPECT_EQ(value, QStringLiteral("secret"));
}

TEST(InputQuery, KeyPressHandlerSeesEveryTypedCharacterAndMayDropOrChangeIt)
{
    QStringList seen;
    QObject *sender = nullptr;
    QLineEdit *edit = nullptr;
    // The handler gets the character by reference: setting it to null drops the key, setting
    // another one replaces it. It is noted before being changed, so seen holds what was typed.
    const TKeyPressEvent handler = [&](QObject *from, QChar &key) {
        sender = from;
        seen << QString(key);
        if (key == QLatin1Char('x'))
            key = QChar();               // dropped
        else if (key == QLatin1Char('a'))
            key = QLatin1Char('A');      // changed
    };
    QString value;
    EXPECT_TRUE(runQuery(value, [&](const Parts &p) {
        edit = p.edit;
        // Traced through: 'a' becomes 'A', 'x' is dropped, and 'b' and 'ж' pass, giving "Abж".
        // Backspace reaches the handler as '\b' and removes 'ж', then 'c' makes it "Abc". The
        // closing Enter is not among the characters seen.
        typeText(p.edit, QStringLiteral("axbж"));
        QTest::keyClick(p.edit, Qt::Key_Backspace);
        QTest::keyClicks(p.edit, QStringLiteral("c"));
        QTest::keyClick(p.edit, Qt::Key_Return);
    }, Bulgarian, handler));
    EXPECT_EQ(value, QStringLiteral("Abc"));
    EXPECT_EQ(seen, (QStringList{"a", "x", "b", "ж", "\b", "c"}));
    EXPECT_EQ(sender, edit);
}

TEST(InputQuery, LimitStopsTypingAtTheMaximumButKeepsALongerValueWhole)
{
    // Typing into an empty field stops at the limit.
    QString typed;
    EXPECT_TRUE(runQuery(typed, [](const Parts &p) {
        // Twenty keys more than fit; the extra ones are ignored and do not push out earlier text.
        QTest::keyClicks(p.edit, QString(InputQueryMaxLength + 20, QLatin1Char('k')));
        QTest::keyClick(p.edit, Qt::Key_Return);
    }));
    EXPECT_EQ(typed, QString(InputQueryMaxLength, QLatin1Char('k')));

    // A longer value is shown whole, cannot grow, may shrink, and is returned whole.
    const QString longValue(300, QLatin1Char('v'));
    for (const bool shrink : {false, true}) {
        SCOPED_TRACE(shrink ? "shrunk" : "kept");
        QString value = longValue;
        EXPECT_TRUE(runQuery(value, [shrink, &longValue](const Parts &p) {
            EXPECT_EQ(p.edit->text(), longValue);
            // Drops the initial selection and goes to the end; otherwise the first 'z' would
            // replace the whole value.
            QTest::keyClick(p.edit, Qt::Key_End);
            QTest::keyClicks(p.edit, QStringLiteral("zz"));
            EXPECT_EQ(p.edit->text(), longValue);
            if (shrink) {
                // Leaves 299 characters, still over the limit, so the 'z' that follows is refused
                // too. A deleted character therefore makes no room for a new one, and the result
                // is the first 299 letters.
                QTest::keyClick(p.edit, Qt::Key_Backspace);
                QTest::keyClicks(p.edit, QStringLiteral("z"));
            }
            QTest::keyClick(p.edit, Qt::Key_Return);
        }));
        EXPECT_EQ(value, shrink ? longValue.left(299) : longValue);
    }
}
