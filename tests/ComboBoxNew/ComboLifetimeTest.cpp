// The combo's handlers against the lives of the objects round them: a window deleted while its
// combo is down runs none of them, and a handler may delete the combo it came from.

#include "DropDownFixture.h"
#include "QtPrinters.h"

#include <QDialog>
#include <QGroupBox>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <ostream>

namespace ComboBoxNewTest {
namespace {

// Item numbers in the combo; the sorted list shows Apple(1) Apricot(4) Banana(3) Orange(2) Pear(0).
const QStringList kFruit = {"Pear", "Apple", "Orange", "Banana", "Apricot"};

TListBox *listOf(const TComboBoxNew &combo)
{
    return combo.MultiChoice() ? static_cast<TListBox *>(DropCheckListBox.data())
                               : static_cast<TListBox *>(DropListBox.data());
}

QWidget *formOf(const TComboBoxNew &combo)
{
    return combo.MultiChoice() ? static_cast<QWidget *>(CheckListDropForm.data())
                               : static_cast<QWidget *>(ListDropForm.data());
}

// A program's own window, with a member its handlers read: it is freed by the time QDialog's
// destructor hides the window, and QWidget's destroys the combo.
class OwnerDialog : public QDialog {
public:
    QString title = QString(40, QLatin1Char('t'));
};

// ---- a window deleted while its combo is down ---------------------------------------------------

struct OwnerRow {
    const char *name;
    friend void PrintTo(const OwnerRow &row, std::ostream *os) { *os << row.name; }
    bool dialog;   // else a plain QWidget
    bool nested;   // the combo in a group box, so its parent is not its window
};

class DeletedOwnerTest : public DropDownTest,
                         public ::testing::WithParamInterface<std::tuple<OwnerRow, bool>> {};

TEST_P(DeletedOwnerTest, RunsNoHandlerOfItsCombo)
{
    const auto &[row, multiChoice] = GetParam();
    QWidget *owner = row.dialog ? new OwnerDialog : new QWidget;
    auto *layout = new QVBoxLayout(owner);
    auto *combo = new TComboBoxNew;
    if (row.nested) {
        auto *group = new QGroupBox(QStringLiteral("Плодове"));
        (new QVBoxLayout(group))->addWidget(combo);
        layout->addWidget(group);
    } else {
        layout->addWidget(combo);
    }
    combo->Items() = kFruit;
    combo->setMultiChoice(multiChoice);
    owner->show();
    owner->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner));
    combo->setFocus();
    combo->DropDown();
    ASSERT_TRUE(combo->DroppedDown());
    listOf(*combo)->setItemIndex(0);   // Apple: a close by the rule would choose it
    const QPointer<QWidget> form = formOf(*combo);
    const QPointer<TComboBoxNew> watched = combo;

    // Handlers that read their window, as a program's do.
    QStringList calls;
    qsizetype read = 0;
    const auto readOwner = [&, owner, dialog = row.dialog](const char *what) {
        calls << QString::fromLatin1(what);
        read += dialog ? static_cast<OwnerDialog *>(owner)->title.size() : owner->windowTitle().size();
    };
    combo->OnCloseUp = [readOwner](QObject *) { readOwner("OnCloseUp"); };
    combo->OnSelect = [readOwner](QObject *) { readOwner("OnSelect"); };

    delete owner;
    QCoreApplication::processEvents();   // nothing left for later either

    EXPECT_EQ(calls, QStringList{});
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(ActiveCombo.isNull());

    // The shared lists serve the next combo.
    TComboBoxNew next;
    next.Items() = kFruit;
    next.setMultiChoice(multiChoice);
    next.DropDown();
    EXPECT_TRUE(next.DroppedDown());
    EXPECT_EQ(listOf(next)->Items().Count(), kFruit.size());
    next.CloseUp(false);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeletedOwnerTest,
    ::testing::Combine(::testing::Values(OwnerRow{"dialog", true, false},
                                         OwnerRow{"dialog_nested", true, true},
                                         OwnerRow{"widget", false, false},
                                         OwnerRow{"widget_nested", false, true}),
                       ::testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_multiple" : "_single");
    });

// ---- a handler that deletes its combo -------------------------------------------------------------

class ComboWindowTest : public DropDownTest {
protected:
    void SetUp() override
    {
        DropDownTest::SetUp();
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        combo = new TComboBoxNew;
        other = new TComboBoxNew;
        layout->addWidget(combo);
        layout->addWidget(other);
        combo->Items() = kFruit;
        other->Items() = kFruit;
        window->resize(300, 120);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        combo->setFocus();
    }
    void TearDown() override
    {
        window.reset();
        DropDownTest::TearDown();
    }

    std::unique_ptr<QWidget> window;
    TComboBoxNew *combo = nullptr;
    TComboBoxNew *other = nullptr;
};

struct DeletingRow {
    const char *name;
    friend void PrintTo(const DeletingRow &row, std::ostream *os) { *os << row.name; }
    bool inOnSelect;   // else in OnCloseUp
    bool multiChoice;
    // What makes the handler run; the combo is down unless the row only selects.
    std::function<void(TComboBoxNew &combo, TComboBoxNew &other)> act;
    bool dropDown = true;
};

class DeletingHandlerTest : public ComboWindowTest, public ::testing::WithParamInterface<DeletingRow> {};

TEST_P(DeletingHandlerTest, MayDeleteTheComboItCameFrom)
{
    const DeletingRow &row = GetParam();
    combo->setMultiChoice(row.multiChoice);
    const QPointer<TComboBoxNew> watched = combo;
    int calls = 0;
    const TNotifyEvent deleteIt = [&calls](QObject *sender) {
        ++calls;
        delete sender;
    };
    (row.inOnSelect ? combo->OnSelect : combo->OnCloseUp) = deleteIt;
    if (row.dropDown) {
        combo->DropDown();
        ASSERT_TRUE(combo->DroppedDown());
        listOf(*combo)->setItemIndex(0);   // Apple
    }

    row.act(*combo, *other);

    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(watched.isNull());
    // No form stays on the screen for a combo that is gone.
    EXPECT_FALSE(ListDropForm->isVisible());
    EXPECT_FALSE(CheckListDropForm->isVisible());
}

const auto kEnter = [](TComboBoxNew &c, TComboBoxNew &) { QTest::keyClick(&c, Qt::Key_Return); };

INSTANTIATE_TEST_SUITE_P(
    Rows, DeletingHandlerTest,
    ::testing::Values(
        DeletingRow{"on_select_from_select_index", true, false,
                    [](TComboBoxNew &c, TComboBoxNew &) { c.SelectIndex(1); }, false},
        DeletingRow{"on_select_from_enter", true, false, kEnter},
        DeletingRow{"on_select_from_enter_multiple", true, true, kEnter},
        DeletingRow{"on_close_up_from_enter", false, false, kEnter},
        DeletingRow{"on_close_up_from_close_up", false, true,
                    [](TComboBoxNew &c, TComboBoxNew &) { c.CloseUp(true); }},
        DeletingRow{"on_close_up_from_a_press_in_its_edit", false, false,
                    [](TComboBoxNew &c, TComboBoxNew &) { QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(5, 5)); }},
        DeletingRow{"on_close_up_from_the_other_combos_drop_down", false, true,
                    [](TComboBoxNew &, TComboBoxNew &o) {
                        o.DropDown();
                        EXPECT_TRUE(o.DroppedDown());
                        o.CloseUp(false);
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

// The combo that drops down closes the other by the rule first; the other's handler may delete
// the one dropping down.
TEST_F(ComboWindowTest, AHandlerMayDeleteTheComboThatDropsDown)
{
    combo->setMultiChoice(true);
    combo->DropDown();
    const QPointer<TComboBoxNew> dropping = other;
    combo->OnCloseUp = [&](QObject *) { delete dropping.data(); };

    other->DropDown();

    EXPECT_TRUE(dropping.isNull());
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_FALSE(ListDropForm->isVisible());
    EXPECT_FALSE(CheckListDropForm->isVisible());
}

} // namespace
} // namespace ComboBoxNewTest
