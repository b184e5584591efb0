// The list box's filters against the floor (one linear pass over pre-upper-cased texts) and
// against Qt's QSortFilterProxyModel with a shown uniform-size QListView, in one run. Every
// filter step includes the model update and a forced repaint of the shown list.

#include "SetupCache.h"
#include "RatioReport.h"

#include "ComboBoxNew/AnsiText_p.h"
#include "ComboBoxNew/ComboBoxNew.h"
#include "ComboBoxNew/DropDownForms.h"
#include "ComboBoxNew/TComboBoxNew_p.h"
#include "ComboBoxNew/TGlobalWindow.h"
#include "ComboBoxNew/THintListBox.h"
#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QListView>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ComboBoxNew;
using Bench::cleanups;
using Bench::freeSetups;
using Bench::names;

namespace {

// main() registers the benchmarks from this list and hands the same list to printTable(), so each
// row of the report asks for names that were registered.
const std::vector<int> kSizes{1000, 10000, 100000, 1000000};

// The shared check list as the drop-down uses it: sorted, shown, with its engine.
struct EngineSetup
{
    // The list is filled between BeginUpdate() and EndUpdate(), and the engine is attached once
    // the items are in. The closing paint() keeps the first full paint out of the timed loops.
    explicit EngineSetup(int n)
    {
        list.setSorted(true);
        list.resize(300, 400);
        list.show();
        const QStringList &texts = names(n);
        list.Items().BeginUpdate();
        // The object is the text's position in names(n), from 0 to n - 1. engineShowOnly() picks
        // items by these numbers, so they have to stay distinct and must not depend on the sorted
        // order.
        for (int i = 0; i < n; ++i)
            list.Items().AddObject(texts[i], static_cast<ItemObject>(i));
        list.Items().EndUpdate();
        engine = new TListBoxFilterEngine(&list);
        paint();
    }
    // repaint() paints before it returns. update() would only queue the paint, and the timed loops
    // never run the event loop that would deliver it.
    void paint() { list.viewport()->repaint(); }

    TCheckListBox list;
    TListBoxFilterEngine *engine;
};

// What a Qt developer would write instead: the texts in sorted order in a string list model,
// filtered by a proxy, shown in a uniform-size list view.
struct ProxySetup
{
    explicit ProxySetup(int n)
    {
        QStringList texts = names(n);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(texts.begin(), texts.end(), collator);
        source.setStringList(texts);
        proxy.setSourceModel(&source);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        view.setUniformItemSizes(true);
        view.setModel(&proxy);
        view.resize(300, 400);
        view.show();
        paint();
    }
    void paint() { view.viewport()->repaint(); }
    // The anchor makes this a prefix match and escape() keeps the typed characters literal. The
    // expression replaces the proxy's current one together with its options, so case-insensitivity
    // has to be given here again.
    void prefix(const QString &text)
    {
        proxy.setFilterRegularExpression(QRegularExpression(
            '^' + QRegularExpression::escape(text), QRegularExpression::CaseInsensitiveOption));
    }

    // Members are destroyed in reverse order: the view goes first, then the proxy, then the
    // source, so none of them outlives the model it reads.
    QStringListModel source;
    QSortFilterProxyModel proxy;
    QListView view;
};

// The floor: the texts upper-cased once, in the code page, and one pass that tests them all.
struct FloorSetup
{
    // Upper-casing and encoding happen here, so the timed passes only compare bytes. A pattern has
    // to arrive upper-cased and in the same code page to match.
    explicit FloorSetup(int n)
    {
        const QStringList &texts = names(n);
        upper.reserve(n);
        for (const QString &t : texts) {
            std::string bytes;
            AnsiText::encode(QLocale().toUpper(t), bytes);
            upper.push_back(std::move(bytes));
        }
    }
    size_t contains(std::string_view pattern) const
    {
        size_t hits = 0;
        for (const std::string &s : upper)
            hits += s.find(pattern) != std::string::npos;
        return hits;
    }
    size_t startsWith(std::string_view pattern) const
    {
        size_t hits = 0;
        for (const std::string &s : upper)
            hits += std::string_view(s).starts_with(pattern);
        return hits;
    }

    std::vector<std::string> upper;
};

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count. With one cached set-up per type and size, a million-item list is built once. The returned
// reference stays valid until freeSetups().
template <class Setup>
Setup &setup(int n)
{
    static std::map<int, std::unique_ptr<Setup>> cache;
    // Each Setup type has its own static map. It is empty at the first call, so its clean-up is
    // registered once however many sizes follow.
    if (cache.empty())
        cleanups().push_back([] { cache.clear(); });
    auto &slot = cache[n];
    if (!slot)
        slot = std::make_unique<Setup>(n);
    return *slot;
}

std::string cyr(const char *utf8)
{
    std::string bytes;
    AnsiText::encode(QString::fromUtf8(utf8), bytes);
    return bytes;
}

// Each iteration is two filter steps: narrowing and widening back; the report halves it.
void engineContains(benchmark::State &state, int n)
{
    EngineSetup &s = setup<EngineSetup>(n);
    // Starting from the wide filter makes the first timed step a narrowing, like those of the
    // later iterations.
    s.engine->FilterContains(QStringLiteral("a"));
    for (auto _ : state) {
        s.engine->FilterContains(QStringLiteral("an"));
        s.paint();
        s.engine->FilterContains(QStringLiteral("a"));
        s.paint();
    }
    s.engine->FilterContains(QString());
}

void enginePrefix(benchmark::State &state, int n)
{
    EngineSetup &s = setup<EngineSetup>(n);
    s.engine->FilterPrefix(QStringLiteral("с"));
    for (auto _ : state) {
        s.engine->FilterPrefix(QStringLiteral("ст"));
        s.paint();
        s.engine->FilterPrefix(QStringLiteral("с"));
        s.paint();
    }
    s.engine->FilterPrefix(QString());
}

void engineShowOnly(benchmark::State &state, int n)
{
    EngineSetup &s = setup<EngineSetup>(n);
    // Every second object: for n = 1000 these are the 500 numbers 0, 2, ... 998. An iteration is
    // one step here, so the report takes its time whole.
    QList<ItemObject> half;
    for (int i = 0; i < n; i += 2)
        half.append(static_cast<ItemObject>(i));
    for (auto _ : state) {
        QList<ItemObject> copy = half;  // the combo hands over a copy of its set
        s.engine->ShowOnly(copy);
        s.paint();
    }
    s.engine->FilterPrefix(QString());
}

void proxyContains(benchmark::State &state, int n)
{
    ProxySetup &s = setup<ProxySetup>(n);
    s.proxy.setFilterFixedString(QStringLiteral("a"));
    for (auto _ : state) {
        s.proxy.setFilterFixedString(QStringLiteral("an"));
        s.paint();
        s.proxy.setFilterFixedString(QStringLiteral("a"));
        s.paint();
    }
    s.proxy.setFilterFixedString(QString());
}

void proxyPrefix(benchmark::State &state, int n)
{
    ProxySetup &s = setup<ProxySetup>(n);
    s.prefix(QStringLiteral("с"));
    for (auto _ : state) {
        s.prefix(QStringLiteral("ст"));
        s.paint();
        s.prefix(QStringLiteral("с"));
        s.paint();
    }
    s.proxy.setFilterFixedString(QString());
}

void floorContains(benchmark::State &state, int n)
{
    const FloorSetup &s = setup<FloorSetup>(n);
    for (auto _ : state) {
        // Without DoNotOptimize() the compiler could drop a pass whose count nobody reads. Two
        // passes match the two steps of a filter iteration, so the report halves both.
        benchmark::DoNotOptimize(s.contains("AN"));
        benchmark::DoNotOptimize(s.contains("A"));
    }
}

void floorPrefix(benchmark::State &state, int n)
{
    const FloorSetup &s = setup<FloorSetup>(n);
    // Encoded ahead of the loop, so that the conversion is not timed.
    const std::string narrow = cyr("СТ");
    const std::string wide = cyr("С");
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.startsWith(narrow));
        benchmark::DoNotOptimize(s.startsWith(wide));
    }
}

// Mark all through the popup command, on the shared check list of the unit, with a
// multiple-choice combo of n items dropped down.
struct MarkAllSetup
{
    explicit MarkAllSetup(int n)
    {
        if (!DropCheckListBox)
            initializeUnit();
        combo.setMultiChoice(true);
        combo.Items() = names(n);
        TCheckListBox *list = DropCheckListBox;
        list->Items().Clear();
        list->Items().BeginUpdate();
        for (int i = 0; i < n; ++i)
            list->Items().AddObject(names(n)[i], static_cast<ItemObject>(i));
        list->Items().EndUpdate();
        list->resize(300, 400);
        list->show();
        TComboBoxNewPrivate::get(&combo)->setDropList(list);
        TComboBoxNewPrivate::get(&combo)->setDroppedDown(true);
        action.setData(1);
    }
    void paint() { DropCheckListBox->viewport()->repaint(); }

    TComboBoxNew combo;
    QAction action;
};

void markAll(benchmark::State &state, int n)
{
    auto s = std::make_unique<MarkAllSetup>(n);
    setActiveCombo(&s->combo);
    for (auto _ : state) {
        state.PauseTiming();
        s->combo.CheckedItems().clear();
        state.ResumeTiming();
        TGlobalWindow::PopupItemClick(&s->action);
        s->paint();
    }
    setActiveCombo(nullptr);
}

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// Bytes the list box holds per item: a filled, shown list, after a filter and a ShowOnly.
double bytesPerItem(int n)
{
    // Generates the names before the first reading, so the cached texts are not charged to the
    // list.
    names(n);
    const size_t before = heapInUse();
    // Not taken from setup(), so the list is freed on return and does not stay in the cache.
    auto s = std::make_unique<EngineSetup>(n);
    s->engine->FilterContains(QStringLiteral("an"));
    QList<ItemObject> some{1, 3, 5};
    s->engine->ShowOnly(some);
    s->engine->FilterContains(QStringLiteral("a"));
    s->paint();
    const size_t after = heapInUse();
    return double(after - before) / n;
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication reads the variable in its constructor, so the default has to be in place first.
    // A platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    Bench::RatioReport report;
    report.setMemory(1000000, bytesPerItem(1000000));

    for (const int n : kSizes) {
        const double minTime = n >= 1000000 ? 1.0 : 0.3;
        // Builds names such as Floor/Contains/1000, the keys RatioReport looks up. fn and n are
        // captured by value because the benchmark runs after this loop has ended.
        auto reg = [&](const char *name, void (*fn)(benchmark::State &, int)) {
            benchmark::RegisterBenchmark((std::string(name) + "/" + std::to_string(n)).c_str(),
                                         [fn, n](benchmark::State &st) { fn(st, n); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(minTime);
        };
        reg("Floor/Contains", floorContains);
        reg("Floor/Prefix", floorPrefix);
        reg("Engine/Contains", engineContains);
        reg("Engine/Prefix", enginePrefix);
        reg("Engine/ShowOnly", engineShowOnly);
        reg("Engine/MarkAll", markAll);
        reg("Proxy/Contains", proxyContains);
        reg("Proxy/Prefix", proxyPrefix);
    }
    benchmark::RunSpecifiedBenchmarks(&report);
    report.printTable(kSizes);
    freeSetups();
    finalizeUnit();
    benchmark::Shutdown();
    return 0;
}
