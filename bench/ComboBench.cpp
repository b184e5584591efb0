// What a person feels of the combo: a keystroke to the repainted list while the list is down,
// and the drop-down to the shown list. Beside it, in the same run and on the same items, the two
// set-ups a Qt developer would reach for: a QComboBox with a QCompleter in contains mode, and a
// QComboBox whose view is filtered through a QSortFilterProxyModel; and QComboBox::showPopup.
//
// Keystrokes are real key events sent to the widget that has them in use; the contains filter's
// pause is skipped by driving the engine's timer at once, so what is timed is the work after
// the pause. Each step ends with a forced repaint of the shown list.

#include "SetupCache.h"
#include "RatioReport.h"

#include "ComboBoxNew/ComboBoxNew.h"
#include "ComboBoxNew/DropDownForms.h"
#include "ComboBoxNew/TComboBoxNew.h"
#include "ComboBoxNew/THintListBox.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <type_traits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace ComboBoxNew;
using Bench::cleanups;
using Bench::freeSetups;
using Bench::names;

namespace {

const std::vector<int> kKeySizes{10000, 100000, 1000000};
const std::vector<int> kDropSizes{100000, 1000000};

// One set-up of each kind lives at a time: a million items in three widgets is plenty.
template <class Setup>
Setup &setup(int n)
{
    static std::unique_ptr<Setup> current;
    static int currentN = -1;
    static bool registered = false;
    if (!registered) {
        cleanups().push_back([] { current.reset(); currentN = -1; });
        registered = true;
    }
    if (currentN != n) {
        current.reset();
        current = std::make_unique<Setup>(n);
        currentN = n;
    }
    return *current;
}

// As the window system delivers it: Backspace too carries a text ("\b").
void press(QWidget *target, int key, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &up);
}

// The real combo in a window, with the contains filter; its list is dropped down on demand.
struct ComboSetup
{
    explicit ComboSetup(int n)
    {
        window.resize(400, 120);
        combo = new TComboBoxNew(&window);
        combo->setGeometry(20, 20, 300, 26);
        combo->setFilterMode(TFilterMode::Contains);
        combo->Items() = names(n);
        window.show();
        combo->setFocus();
    }
    ~ComboSetup()
    {
        if (combo->DroppedDown())
            combo->CloseUp(false);
    }

    TListBoxFilterEngine *engine() const { return DropListBox->FilterEngine(); }
    void paint() { DropListBox->viewport()->repaint(); }

    // One keystroke to the combo, the pause skipped, the list repainted.
    void key(int key, const QString &text)
    {
        press(combo, key, text);
        engine()->TimerTick();
        paint();
    }

    void forget() {}
    bool showsFilteredList() const
    {
        const int shown = DropListBox->Items().Count();
        return DropListBox->isVisible() && shown > 0 && shown < combo->Items().size();
    }

    // Dropped down, with exactly "a" typed (the edit shows the typed text while the list is
    // down; the combo keeps it from one drop-down to the next).
    void downWithA()
    {
        if (!combo->DroppedDown())
            combo->DropDown();
        while (!combo->text().isEmpty())
            key(Qt::Key_Backspace, QStringLiteral("\b"));
        key(Qt::Key_A, QStringLiteral("a"));
    }

    QWidget window;
    TComboBoxNew *combo;
};

// An editable QComboBox whose completer pops up every item containing the typed text.
struct CompleterSetup
{
    explicit CompleterSetup(int n)
    {
        model.setStringList(names(n));
        combo.setEditable(true);
        combo.setInsertPolicy(QComboBox::NoInsert);
        combo.setModel(&model);
        combo.setCurrentIndex(-1);
        completer.setModel(&model);
        completer.setFilterMode(Qt::MatchContains);
        completer.setCaseSensitivity(Qt::CaseInsensitive);
        completer.setCompletionMode(QCompleter::PopupCompletion);
        combo.setCompleter(&completer);
        combo.resize(300, 26);
        combo.show();
        combo.setFocus();
        key(Qt::Key_A, QStringLiteral("a"));
    }
    void paint() { completer.popup()->viewport()->repaint(); }
    void key(int key, const QString &text)
    {
        press(combo.lineEdit(), key, text);
        paint();
    }
    // The completer keeps the matches of every text it has filtered for; the alternating texts
    // of the benchmark would only ever meet that cache. A new filter mode clears it.
    void forget()
    {
        completer.setFilterMode(Qt::MatchStartsWith);
        completer.setFilterMode(Qt::MatchContains);
    }
    bool showsFilteredList() const
    {
        return completer.popup()->isVisible() && completer.completionCount() > 0
            && completer.completionCount() < model.rowCount();
    }

    QStringListModel model;
    QComboBox combo;
    QCompleter completer;
};

// An editable QComboBox with its list shown, filtered through a proxy on every edit.
struct ProxySetup
{
    explicit ProxySetup(int n)
    {
        source.setStringList(names(n));
        proxy.setSourceModel(&source);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        combo.setEditable(true);
        combo.setInsertPolicy(QComboBox::NoInsert);
        combo.setCompleter(nullptr);
        combo.setModel(&proxy);
        // No current item, so filtering never moves it and never rewrites the typed text.
        combo.setCurrentIndex(-1);
        QObject::connect(combo.lineEdit(), &QLineEdit::textEdited, &proxy,
                         &QSortFilterProxyModel::setFilterFixedString);
        combo.resize(300, 26);
        combo.show();
        combo.setFocus();
        combo.showPopup();
        key(Qt::Key_A, QStringLiteral("a"));
    }
    void paint() { combo.view()->viewport()->repaint(); }
    void key(int key, const QString &text)
    {
        press(combo.lineEdit(), key, text);
        paint();
    }
    void forget() {}
    bool showsFilteredList() const
    {
        return combo.view()->isVisible() && proxy.rowCount() > 0
            && proxy.rowCount() < source.rowCount();
    }

    QStringListModel source;
    QSortFilterProxyModel proxy;
    QComboBox combo;
};

// A plain QComboBox whose list is shown by showPopup.
struct PopupSetup
{
    explicit PopupSetup(int n)
    {
        model.setStringList(names(n));
        combo.setModel(&model);
        combo.resize(300, 26);
        combo.show();
    }

    QStringListModel model;
    QComboBox combo;
};

// Each iteration is two keystrokes: one that narrows ("an") and Backspace that widens back.
template <class Setup>
void keystroke(benchmark::State &state, int n)
{
    Setup &s = setup<Setup>(n);
    if constexpr (std::is_same_v<Setup, ComboSetup>)
        s.downWithA();
    if (!s.showsFilteredList()) {
        state.SkipWithError("the typed text does not show a filtered list");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        s.forget();
        state.ResumeTiming();
        s.key(Qt::Key_N, QStringLiteral("n"));
        state.PauseTiming();
        s.forget();
        state.ResumeTiming();
        s.key(Qt::Key_Backspace, QStringLiteral("\b"));
    }
    if (!s.showsFilteredList())
        state.SkipWithError("the list was not filtered after the keystrokes");
}

// The first key typed into a list just dropped down: the whole list is filtered at once.
void firstKeystroke(benchmark::State &state, int n)
{
    ComboSetup &s = setup<ComboSetup>(n);
    for (auto _ : state) {
        state.PauseTiming();
        if (!s.combo->DroppedDown())
            s.combo->DropDown();
        while (!s.combo->text().isEmpty())
            s.key(Qt::Key_Backspace, QStringLiteral("\b"));
        s.combo->CloseUp(false);
        s.combo->DropDown();
        s.paint();
        state.ResumeTiming();
        s.key(Qt::Key_A, QStringLiteral("a"));
    }
    if (!s.showsFilteredList())
        state.SkipWithError("the first key did not filter the list");
}

// The first drop-down after new items were set (a deep copy of the same names counts as new).
// At once it sorts them itself; a second later, with the event loop run in between, it finds
// them sorted by the worker it handed them to.
void firstDropDown(benchmark::State &state, int n, bool aSecondLater)
{
    ComboSetup &s = setup<ComboSetup>(n);
    for (auto _ : state) {
        state.PauseTiming();
        if (s.combo->DroppedDown())
            s.combo->CloseUp(false);
        QStringList items = names(n);
        items.detach();
        s.combo->Items() = items;
        if (aSecondLater) {
            QCoreApplication::sendPostedEvents(s.combo, QEvent::MetaCall);
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        state.ResumeTiming();
        s.combo->DropDown();
        s.paint();
    }
    if (s.combo->DroppedDown())
        s.combo->CloseUp(false);
}

// What setting new items costs the combo's thread: the assignment, and handing the sort to a
// worker when the event loop runs. The worker is waited for outside the timing.
void comboSetItems(benchmark::State &state, int n)
{
    ComboSetup &s = setup<ComboSetup>(n);
    if (s.combo->DroppedDown())
        s.combo->CloseUp(false);
    for (auto _ : state) {
        state.PauseTiming();
        QStringList items = names(n);
        items.detach();
        state.ResumeTiming();
        s.combo->Items() = items;
        QCoreApplication::sendPostedEvents(s.combo, QEvent::MetaCall);
        state.PauseTiming();
        s.combo->DropDown();
        s.combo->CloseUp(false);
        items = QStringList();
        state.ResumeTiming();
    }
}

// Every later drop-down of the same items: the combo keeps their sort order.
void comboDropDown(benchmark::State &state, int n)
{
    ComboSetup &s = setup<ComboSetup>(n);
    if (s.combo->DroppedDown())
        s.combo->CloseUp(false);
    for (auto _ : state) {
        s.combo->DropDown();
        s.paint();
        state.PauseTiming();
        s.combo->CloseUp(false);
        state.ResumeTiming();
    }
}

void qtShowPopup(benchmark::State &state, int n)
{
    PopupSetup &s = setup<PopupSetup>(n);
    for (auto _ : state) {
        s.combo.showPopup();
        s.combo.view()->viewport()->repaint();
        state.PauseTiming();
        s.combo.hidePopup();
        state.ResumeTiming();
    }
}

// Large blocks (a million-item vector) are mapped apart from the heap: both count.
size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Bytes a combo holds per item beyond its items' texts (which it shares with whoever set them):
// dropped down, typed into and closed, so that every cache it keeps is filled.
double comboBytesPerItem(int n)
{
    const QStringList &items = names(n);
    const size_t before = heapInUse();
    {
        ComboSetup s(n);
        s.downWithA();
        s.key(Qt::Key_N, QStringLiteral("n"));
        s.key(Qt::Key_Backspace, QStringLiteral("\b"));
        s.combo->CloseUp(false);
        const size_t after = heapInUse();
        if (!s.combo->Items().isSharedWith(items))
            return -1;
        return double(after - before) / n;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    initializeUnit();

    auto reg = [](const std::string &name, int n, std::function<void(benchmark::State &, int)> fn) {
        benchmark::RegisterBenchmark((name + "/" + std::to_string(n)).c_str(),
                                     [fn, n](benchmark::State &st) { fn(st, n); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(n >= 1000000 ? 1.0 : 0.3)
            ->MeasureProcessCPUTime();
    };
    for (const int n : kKeySizes) {
        reg("Combo/Keystroke", n, keystroke<ComboSetup>);
        reg("Completer/Keystroke", n, keystroke<CompleterSetup>);
        reg("Proxy/Keystroke", n, keystroke<ProxySetup>);
        reg("Combo/FirstKeystroke", n, firstKeystroke);
    }
    for (const int n : kDropSizes) {
        // Each run waits untimed for the worker: a few runs are enough.
        benchmark::RegisterBenchmark(("Combo/SetItems/" + std::to_string(n)).c_str(),
                                     [n](benchmark::State &st) { comboSetItems(st, n); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(4)
            ->MeasureProcessCPUTime();
        reg("Combo/FirstDropDown", n, [](benchmark::State &st, int size) { firstDropDown(st, size, false); });
        // Each run sleeps a second untimed.
        benchmark::RegisterBenchmark(("Combo/FirstDropDownLater/" + std::to_string(n)).c_str(),
                                     [n](benchmark::State &st) { firstDropDown(st, n, true); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(4)
            ->MeasureProcessCPUTime();
        reg("Combo/DropDown", n, comboDropDown);
        reg("QComboBox/ShowPopup", n, qtShowPopup);
    }

    Bench::RatioReport report;
    report.setMemory(1000000, comboBytesPerItem(1000000));
    benchmark::RunSpecifiedBenchmarks(&report);
    report.printComboTable(kKeySizes, kDropSizes);
    freeSetups();
    finalizeUnit();
    benchmark::Shutdown();
    return 0;
}
