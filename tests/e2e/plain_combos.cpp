// The gallery's four rows built from plain QComboBoxes, the baseline a screen reader is heard
// against: the same labels and names, single choice, free text with a contains completer,
// checkable items, and a fixed one standing for the read-only combo (Qt has no read-only combo).
//   plain_combos [--items N]
#include "NameGenerator.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QWidget>

namespace {

// Builds one window of labelled combos from a single generated name list and runs it until it is
// closed. addRow() appends a label and a filled combo with nothing selected, and main() then turns
// the returned combo into the kind its row needs. Those changes come after the filling, so the
// selection is cleared again where they could bring one back.
QComboBox *addRow(QGridLayout *grid, const QString &kind, const QStringList &names)
{
    QWidget *window = grid->parentWidget();
    const int line = grid->rowCount();
    auto *label = new QLabel(kind, window);
    auto *combo = new QComboBox(window);
    // The buddy link ties the label to the combo, which is where a screen reader gets the combo's
    // name.
    label->setBuddy(combo);
    combo->setMinimumWidth(260);
    combo->addItems(names);
    combo->setCurrentIndex(-1);
    grid->addWidget(label, line, 0);
    grid->addWidget(combo, line, 1, Qt::AlignTop);
    return combo;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption items(QStringLiteral("items"), QStringLiteral("How many names."),
                                   QStringLiteral("N"), QStringLiteral("1000"));
    parser.addOption(items);
    parser.process(app);
    const QStringList names = Sample::generateDistinctNames(parser.value(items).toInt());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Обикновени падащи списъци"));
    auto *grid = new QGridLayout(&window);
    grid->setColumnMinimumWidth(2, 460);

    addRow(grid, QStringLiteral("Единичен избор,\nфилтър по начало"), names);

    QComboBox *freeText = addRow(grid, QStringLiteral("Свободен текст,\nфилтър по съдържание"), names);
    freeText->setEditable(true);
    freeText->setInsertPolicy(QComboBox::NoInsert);
    // The completer exists only once the combo is editable, so setEditable(true) has to come
    // first.
    freeText->completer()->setFilterMode(Qt::MatchContains);
    freeText->completer()->setCompletionMode(QCompleter::PopupCompletion);
    freeText->setCurrentIndex(-1);

    QComboBox *multiple = addRow(grid, QStringLiteral("Множествен избор\n(десен бутон: команди)"), names);
    auto *model = new QStandardItemModel(multiple);
    for (const QString &name : names) {
        auto *item = new QStandardItem(name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        model->appendRow(item);
    }
    // The checkable model replaces the names addRow() put in, and setModel() selects the first
    // item, hence the reset below.
    multiple->setModel(model);
    multiple->setCurrentIndex(-1);

    QComboBox *fixed = addRow(grid, QStringLiteral("Само за четене"), names);
    // Needs at least 43 names; with --items 10 there is no row 42 and the combo shows nothing.
    fixed->setCurrentIndex(42);

    grid->setRowStretch(grid->rowCount(), 1);
    window.resize(1000, 300);
    window.show();
    return app.exec();
}
