// A combo that filters as you type and the input query, from units built inside this program's
// own tree (add_subdirectory).
//   units_vendored           shows the combo, then the query
//   units_vendored --answer  chooses, filters and answers by itself and prints what it got
#include <ComboBoxNew/ComboBoxNew.h>
#include <ComboBoxNew/TComboBoxNew.h>
#include <ComboBoxNew/THintListBox.h>
#include <ComboBoxNew/TListBoxFilterEngine.h>
#include <MessDlgs/MessDlgs.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const bool answer = application.arguments().contains(QStringLiteral("--answer"));

    ComboBoxNew::initializeUnit(); // the drop-down lists all combos share
    int status = 0;
    {
        ComboBoxNew::TComboBoxNew fruit;
        fruit.setFilterMode(ComboBoxNew::TFilterMode::Contains);
        fruit.Items() << QStringLiteral("apple") << QStringLiteral("banana")
                      << QStringLiteral("cherry") << QStringLiteral("grape");
        fruit.show();
        if (!answer) {
            status = application.exec();
        } else {
            fruit.SelectIndex(2);
            fruit.DropDown();
            int shown = -1;
            if (auto *list = qobject_cast<ComboBoxNew::THintListBox *>(fruit.DropList())) {
                list->FilterEngine()->FilterContains(QStringLiteral("ap"));
                shown = list->Items().Count();
            }
            fruit.CloseUp(false);
            std::printf("fruit: %s\n", qPrintable(fruit.text()));
            std::printf("shown for \"ap\": %d\n", shown);
        }
    }
    ComboBoxNew::finalizeUnit(); // before the QApplication goes

    if (answer) // OK is pressed for the user once the query is up
        QTimer::singleShot(0, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->accept();
        });
    QString name = QStringLiteral("guest");
    const bool confirmed = MessDlgs::InputQueryBg(QStringLiteral("Name"), QStringLiteral("Your name:"), name);
    if (answer)
        std::printf("query: %s %s\n", confirmed ? "OK" : "Cancel", qPrintable(name));
    return status;
}
