#include <fixup/RunUi.h>
#include <fixup/Texts.h>

#include "ModalDriver.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DialogRunUiTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
    }

    QTemporaryDir folder;
    fixup::DialogRunUi ui{QStringLiteral("fixup")};
};

// Looks the field up by the object name that Qt's own file dialog gives it. The result is null
// when there is no such child, so callers assert on it before use.
QLineEdit *fileNameEdit(QWidget *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

} // namespace

TEST_F(DialogRunUiTest, FileDialogOffersSysGdbWithItsSettings)
{
    whenModalShown([](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), fixup::texts::openDialogTitle());
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Database (*.gdb)")});
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("gdb"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        ASSERT_NE(fileNameEdit(dialog), nullptr);
        EXPECT_EQ(fileNameEdit(dialog)->text(), QStringLiteral("sys.gdb"));
        // Escape cancels the dialog, which lets the call below return, and with no file.
        QTest::keyClick(fileNameEdit(dialog), Qt::Key_Escape);
    });
    EXPECT_EQ(ui.chooseDatabaseFile(), std::nullopt);
}

TEST_F(DialogRunUiTest, FileDialogAcceptsTypedNamesThatNeedNotExist)
{
    struct Row { QString typed; QString expected; };
    const Row rows[] = {
        {QStringLiteral("sys.gdb"), QStringLiteral("sys.gdb")},         // as offered, file missing
        {QStringLiteral("нова база"), QStringLiteral("нова база.gdb")},  // no extension: .gdb added
        {QStringLiteral("other.fdb"), QStringLiteral("other.fdb")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.typed.toStdString());
        whenModalShown([&](QWidget *modal) {
            QLineEdit *edit = fileNameEdit(modal);
            ASSERT_NE(edit, nullptr);
            // Typed at once: key by key, the completer's popup would take the Enter.
            edit->setText(QDir(folder.path()).filePath(r.typed));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(ui.chooseDatabaseFile(), QDir::toNativeSeparators(QDir(folder.path()).filePath(r.expected)));
    }
}

TEST_F(DialogRunUiTest, QueryCarriesTheBulgarianCaptionPromptAndCancel)
{
    whenModalShown([](QWidget *modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Път до базата данни"));
        EXPECT_EQ(modal->findChild<QLabel *>()->text(),
                  QStringLiteral("Въведете коректния стринг за връзка?"));
        QPushButton *cancel = nullptr;
        for (QPushButton *b : modal->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Отмяна"))
                cancel = b;
        ASSERT_NE(cancel, nullptr);
        // The field is changed before the cancel, so the unchanged value at the end proves that a
        // cancelled edit is thrown away.
        QTest::keyClicks(modal->findChild<QLineEdit *>(), QStringLiteral("x"));
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QString value = QStringLiteral("127.0.0.1/3050:/data/sys.gdb");
    EXPECT_FALSE(ui.editConnectionString(value));
    EXPECT_EQ(value, QStringLiteral("127.0.0.1/3050:/data/sys.gdb"));
}

TEST_F(DialogRunUiTest, MessageBoxHasOneOkButtonNoIconAndTheTitle)
{
    whenModalShown([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("fixup"));
        EXPECT_EQ(box->text(), fixup::texts::connectionFailed());
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        // Return presses the only button, Ok, and so ends showMessage.
        QTest::keyClick(box, Qt::Key_Return);
    });
    ui.showMessage(fixup::texts::connectionFailed());
}

TEST(ApplicationTitle, IsTheFileNameLowerCasedAfterItsFirstLetter)
{
    EXPECT_EQ(fixup::applicationTitle(QStringLiteral("/usr/bin/fixup")), QStringLiteral("fixup"));
    EXPECT_EQ(fixup::applicationTitle(QStringLiteral("/opt/FixUp.exe")), QStringLiteral("Fixup"));
    // Only the last path component counts, so the dot in "x.y" plays no part. "SYS.Tool.bin" is
    // cut at its first dot to "SYS", and all but the first letter is lowered, giving "Sys".
    EXPECT_EQ(fixup::applicationTitle(QStringLiteral("/x.y/SYS.Tool.bin")), QStringLiteral("Sys"));
}
