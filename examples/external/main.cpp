// A form with a combo that filters as you type, a multiple-choice combo and the input query,
// written as any program would write it against the installed units.
//   units_outside           shows the form
//   units_outside --answer  fills the form, answers the query itself and prints what it got
#include <ComboBoxNew/ComboBoxNew.h>
#include <ComboBoxNew/TComboBoxNew.h>
#include <ComboBoxNew/THintListBox.h>
#include <ComboBoxNew/TListBoxFilterEngine.h>
#include <MessDlgs/MessDlgs.h>

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QTimer>
#include <QWidget>

#include <cstdio>

using namespace ComboBoxNew;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const bool answer = application.arguments().contains(QStringLiteral("--answer"));

    // The drop-down lists every combo shares; built once, before the first combo drops down.
    initializeUnit();
    int status = 0;
    {
        QWidget form;
        auto *layout = new QFormLayout(&form);

        auto *city = new TComboBoxNew;
        city->setFilterMode(TFilterMode::Contains);
        city->Items() << QStringLiteral("Бургас") << QStringLiteral("Варна")
                      << QStringLiteral("Пловдив") << QStringLiteral("София")
                      << QStringLiteral("Стара Загора");
        layout->addRow(QStringLiteral("Град:"), city);

        auto *days = new TComboBoxNew;
        days->setMultiChoice(true);
        days->Items() << QStringLiteral("Mon") << QStringLiteral("Tue") << QStringLiteral("Wed")
                      << QStringLiteral("Thu") << QStringLiteral("Fri");
        layout->addRow(QStringLiteral("Days:"), days);
        form.show();

        // The handlers say what the user did; each is told which combo it came from.
        int selections = 0;
        int closeUps = 0;
        city->setOnSelect([&](QObject *sender) { selections += sender == city; });
        city->setOnCloseUp([&](QObject *sender) { closeUps += sender == city; });

        if (!answer) {
            status = application.exec();
        } else {
            city->SelectIndex(3);
            days->SetItemChecked(4, true);
            days->SetItemChecked(0, true);

            // The list of a dropped-down combo narrowed as typing "ар" would narrow it.
            city->DropDown();
            const bool active = ActiveCombo() == city && city->DroppedDown();
            auto *list = qobject_cast<THintListBox *>(city->DropList());
            int shown = -1;
            if (list) {
                list->FilterEngine()->FilterContains(QStringLiteral("ар"));
                shown = list->Items().Count();
            }
            city->CloseUp(false);

            // The query is modal: OK is pressed for the user once it is up.
            QTimer::singleShot(0, [] {
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    dialog->accept();
            });
            QString name = QStringLiteral("гост");
            const bool confirmed =
                MessDlgs::InputQueryBg(QStringLiteral("Име"), QStringLiteral("Вашето име:"), name);

            std::printf("city: %s\n", qUtf8Printable(city->text()));
            std::printf("days checked: %lld\n", static_cast<long long>(days->CheckedItems().size()));
            std::printf("shown for \"ар\": %d\n", shown);
            std::printf("active while down: %s\n", active ? "yes" : "no");
            std::printf("handlers: %d select, %d close-up\n", selections, closeUps);
            std::printf("query: %s %s\n", confirmed ? "OK" : "Cancel", qUtf8Printable(name));
            std::printf("cancel caption: %s\n", qUtf8Printable(MessDlgs::cancelCaptionText(MessDlgs::Bulgarian)));
        }
    }
    finalizeUnit();
    return status;
}
