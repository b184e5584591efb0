/*
 * Shows the run's questions and messages in dialogs and gives the answers back as return values,
 * or through the string passed in for editing.
 */
#include "fixup/RunUi.h"

#include "fixup/Texts.h"

#include <MessDlgs/MessDlgs.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace fixup {

DialogRunUi::DialogRunUi(QString applicationTitle) : m_title(std::move(applicationTitle)) {}

std::optional<QString> DialogRunUi::chooseDatabaseFile()
{
    QFileDialog dialog(nullptr, texts::openDialogTitle(), QString(), texts::openDialogFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Any name is accepted: the file need not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(texts::openDialogDefaultSuffix());
    dialog.selectFile(texts::openDialogFileName());
    // An accepted dialog without a selected file counts as cancelled, so constFirst further down
    // is not called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

bool DialogRunUi::editConnectionString(QString &connectionString)
{
    return MessDlgs::InputQueryBg(texts::queryCaption(), texts::queryPrompt(), connectionString);
}

void DialogRunUi::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, m_title, text, QMessageBox::Ok);
    box.exec();
}

void DialogRunUi::showErrorReport(const QString &kind, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, m_title, kind + QStringLiteral(": ") + message,
                    QMessageBox::Ok);
    box.exec();
}

QString applicationTitle(const QString &programPath)
{
    // Up to the first dot, as the program's title always was.
    const QString name = QFileInfo(programPath).baseName();
    // The first letter keeps the case it has and the rest goes to lower case: /opt/FixUP.v2.bin
    // gives FixUP and then Fixup. An empty name stays empty, since left and mid accept it.
    return name.left(1) + name.mid(1).toLower();
}

} // namespace fixup
