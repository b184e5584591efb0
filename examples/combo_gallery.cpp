// Four combos over 100,000 generated names (--items N for another count), each with its value
// and the time of its last filter step beside it: single choice with the prefix filter, free text
// with the contains filter, multiple choice on the check list, and a read-only one.
//
// With --report every change of a value or a filter time is also printed on stdout, one line
// each ("value N: ..." / "filter N: ... ms"), so that a script driving the gallery by keys can
// read back what the window shows.
#include "NameGenerator.h"

#include <ComboBoxNew/ComboBoxNew.h>
#include <ComboBoxNew/DropDownForms.h>
#include <ComboBoxNew/TComboBoxNew.h>
#include <ComboBoxNew/THintListBox.h>
#include <ComboBoxNew/TListBoxFilterEngine.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace ComboBoxNew;

namespace {

constexpr int kDefaultItemCount = 100000;

// Names wider than any list, so that their hint shows when the mouse rests on them.
const QStringList kWideNames{
    QStringLiteral("Министерство на регионалното развитие и благоустройството, Областна дирекция „Пловдив“"),
    QStringLiteral("Национален осигурителен институт, Териториално поделение Велико Търново, отдел „Пенсии“"),
    QStringLiteral("Сдружение на производителите на екологично чисти селскостопански продукти ЕООД"),
    QStringLiteral("International Logistics and Trade Consolidated Holding of Southeast Europe Ltd"),
};

QStringList galleryNames(int count)
{
    const int generated = std::max(0, count - int(kWideNames.size()));
    QStringList names = Sample::generateDistinctNames(generated);
    // Spread over the item numbers rather than all at the end.
    const qsizetype step = names.size() / (kWideNames.size() + 1);
    for (int i = 0; i < kWideNames.size(); ++i)
        names.insert((i + 1) * step + i, kWideNames[i]);
    return names;
}

class Gallery : public QWidget
{
public:
    Gallery(const QStringList &names, bool report) : m_report(report)
    {
        setWindowTitle(QStringLiteral("Галерия на падащите списъци"));
        auto *grid = new QGridLayout(this);
        grid->setColumnMinimumWidth(2, 460);
        grid->setColumnStretch(2, 1);
        const QStringList headers{QStringLiteral("Вид"), QStringLiteral("Списък"),
                                  QStringLiteral("Стойност"),
                                  QStringLiteral("Последно филтриране")};
        for (int column = 0; column < headers.size(); ++column) {
            auto *header = new QLabel(QStringLiteral("<b>%1</b>").arg(headers[column]), this);
            grid->addWidget(header, 0, column);
        }

        addRow(grid, QStringLiteral("Единичен избор,\nфилтър по начало"), names,
               [](TComboBoxNew &) {});
        addRow(grid, QStringLiteral("Свободен текст,\nфилтър по съдържание"), names,
               [](TComboBoxNew &combo) {
                   combo.setFreeText(true);
                   combo.setFilterMode(TFilterMode::Contains);
               });
        addRow(grid, QStringLiteral("Множествен избор\n(десен бутон: команди)"), names,
               [](TComboBoxNew &combo) { combo.setMultiChoice(true); });
        addRow(grid, QStringLiteral("Само за четене"), names, [](TComboBoxNew &combo) {
            combo.SelectIndex(42);
            combo.setReadOnly(true);
        });
        grid->setRowStretch(grid->rowCount(), 1);

        // The two lists are shared by every combo: a filter step belongs to the combo whose
        // list is down at that moment.
        for (TListBoxFilterEngine *engine :
             {DropListBox->FilterEngine(), DropCheckListBox->FilterEngine()}) {
            QObject::connect(engine, &TListBoxFilterEngine::filtered, this,
                             [this](qint64 nsecs) { showFilterTime(nsecs); });
        }
    }

private:
    struct Row
    {
        int number = 0;
        QPointer<TComboBoxNew> combo;
        QLabel *value = nullptr;
        QLabel *time = nullptr;
        QString shown;
    };

    template <class Setup>
    void addRow(QGridLayout *grid, const QString &kind, const QStringList &names, Setup setup)
    {
        auto row = std::make_unique<Row>();
        row->number = int(m_rows.size()) + 1;
        const int line = row->number;
        auto *label = new QLabel(kind, this);
        grid->addWidget(label, line, 0);

        auto *combo = new TComboBoxNew(this);
        label->setBuddy(combo);   // the label names the combo for screen readers
        combo->setMinimumWidth(260);
        combo->Items() = names;
        setup(*combo);
        row->combo = combo;
        grid->addWidget(combo, line, 1, Qt::AlignTop);

        row->value = new QLabel(this);
        row->value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(row->value, line, 2, Qt::AlignTop);
        row->time = new QLabel(QStringLiteral("—"), this);
        grid->addWidget(row->time, line, 3, Qt::AlignTop);

        Row *r = row.get();
        combo->setOnSelect([this, r](QObject *) { showValue(*r); });
        combo->setOnCloseUp([this, r](QObject *) { showValue(*r); });
        // While the list is down the edit shows the typed text, which is no value yet.
        QObject::connect(combo, &QLineEdit::textChanged, this, [this, r] {
            if (!r->combo->DroppedDown())
                showValue(*r);
        });
        showValue(*r);
        m_rows.push_back(std::move(row));
    }

    void showValue(Row &row)
    {
        const TComboBoxNew &combo = *row.combo;
        QString text = QStringLiteral("Текст: „%1“   Индекс: %2")
                           .arg(combo.text())
                           .arg(combo.ItemIndex());
        if (combo.MultiChoice()) {
            const QList<ItemObject> &checked = combo.CheckedItems();
            QStringList first;
            for (qsizetype i = 0; i < checked.size() && i < 3; ++i)
                first.append(combo.Items().value(int(checked[i])));
            if (checked.size() > 3)
                first.append(QStringLiteral("…"));
            text += QStringLiteral("\nМаркирани: %1  %2").arg(checked.size()).arg(first.join(QStringLiteral("; ")));
        }
        if (text == row.shown)
            return;
        row.shown = text;
        row.value->setText(text);
        print(QStringLiteral("value %1: %2").arg(row.number).arg(QString(text).replace('\n', QStringLiteral("   "))));
    }

    void showFilterTime(qint64 nsecs)
    {
        for (const auto &row : m_rows) {
            if (row->combo && row->combo == ActiveCombo()) {
                const QString ms = QString::number(double(nsecs) / 1e6, 'f', 2) + QStringLiteral(" мс");
                row->time->setText(ms);
                print(QStringLiteral("filter %1: %2").arg(row->number).arg(ms));
            }
        }
    }

    void print(const QString &line) const
    {
        if (!m_report)
            return;
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }

    bool m_report;
    std::vector<std::unique_ptr<Row>> m_rows;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Галерия на падащите списъци"));
    parser.addHelpOption();
    const QCommandLineOption reportOption(
        QStringLiteral("report"),
        QStringLiteral("Всяка промяна на стойност или филтър и на стандартния изход."));
    const QCommandLineOption itemsOption(
        QStringLiteral("items"),
        QStringLiteral("Брой на елементите (от 4 до 5000000, по подразбиране 100000)."),
        QStringLiteral("N"), QString::number(kDefaultItemCount));
    parser.addOption(reportOption);
    parser.addOption(itemsOption);
    parser.process(application);
    bool isNumber = false;
    const int items = parser.value(itemsOption).toInt(&isNumber);
    if (!isNumber || items < 4 || items > 5000000) {
        const QString message =
            QStringLiteral("--items: очаква се цяло число от 4 до 5000000, а не „%1“.")
                .arg(parser.value(itemsOption));
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 2;
    }
    const bool report = parser.isSet(reportOption);

    initializeUnit();
    int status = 0;
    {
        Gallery gallery(galleryNames(items), report);
        // Room below the combos for a dropped-down list of 16 rows.
        gallery.resize(gallery.sizeHint().width(), 440);
        gallery.show();
        status = application.exec();
    }
    finalizeUnit();
    return status;
}
