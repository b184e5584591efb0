/*
 * Collects the times of a benchmark run while it is printed to the console, then derives tables of
 * ratios, growth and goals from them. ReportRuns() stores wall and CPU time per iteration in two
 * maps keyed by benchmark name and size, and the table printers read them back through ms() and
 * cpuMs(). The printers therefore have to be called after the benchmarks have run, and the
 * benchmarks have to be registered in milliseconds under the names used here. The memory figure
 * does not come from the runs: the caller measures it and passes it to setMemory().
 */
#include "RatioReport.h"

#include <algorithm>
#include <cstdio>

namespace Bench {

void RatioReport::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark; it is reported after the runs.
    for (const Run &run : runs) {
        // Other aggregates, such as the mean and the deviation, are skipped. For repetitions of 5,
        // 7 and 9 ms the plain runs overwrite one another and leave 9, then the median arrives and
        // sets 7. A run with an error stores nothing, so its name reads as missing.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred) {
            // function_name is the registered name without the suffixes the library adds for
            // display, such as the minimum time, so it equals the key that find() builds.
            m_ms[run.run_name.function_name] = run.GetAdjustedRealTime();  // registered in ms
            m_cpuMs[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
}

void RatioReport::setMemory(int items, double bytesPerItem)
{
    m_memoryItems = items;
    m_bytesPerItem = bytesPerItem;
}

namespace {

// Builds the key the way the benchmarks are registered: Floor/Contains and 1000 give
// Floor/Contains/1000. A missing time is -1, and it is still negative after a caller halves it, so
// a test for below zero works either way.
double find(const std::map<std::string, double> &times, const std::string &name, int n)
{
    const auto it = times.find(name + "/" + std::to_string(n));
    return it == times.end() ? -1 : it->second;
}

} // namespace

double RatioReport::ms(const std::string &name, int n) const
{
    return find(m_ms, name, n);
}

double RatioReport::cpuMs(const std::string &name, int n) const
{
    return find(m_cpuMs, name, n);
}

void RatioReport::printTable(const std::vector<int> &sizes) const
{
    // Filters run two steps per iteration (narrow, widen back); so do the floor passes.
    std::printf("\nPer filter step (narrowing and widening averaged), model update and repaint "
                "included; floor = one linear pass over pre-upper-cased texts.\n");
    std::printf("%9s | %8s | %9s %7s %9s %8s | %9s %7s %9s %8s | %9s %7s | %9s %7s\n", "N",
                "floor ms", "contains", "xfloor", "proxy", "proxy/us", "prefix", "xfloor",
                "proxy", "proxy/us", "ShowOnly", "xfloor", "mark all", "xfloor");
    for (const int n : sizes) {
        // With 4 ms for the floor's iteration, 10 for the engine's and 60 for the proxy's, the
        // steps are 2, 5 and 30 ms: xfloor is 2.50 and proxy/us is 6.0.
        const double floorStep = ms("Floor/Contains", n) / 2;
        const double floorPrefix = ms("Floor/Prefix", n) / 2;
        const double contains = ms("Engine/Contains", n) / 2;
        const double prefix = ms("Engine/Prefix", n) / 2;
        const double proxyContains = ms("Proxy/Contains", n) / 2;
        const double proxyPrefix = ms("Proxy/Prefix", n) / 2;
        // One step per iteration, so these two are not halved. Both are set against the contains
        // floor, as they have no floor pass of their own.
        const double showOnly = ms("Engine/ShowOnly", n);
        const double markAll = ms("Engine/MarkAll", n);
        std::printf("%9d | %8.3f | %9.3f %7.2f %9.3f %8.1f | %9.3f %7.2f %9.3f %8.1f | %9.3f "
                    "%7.2f | %9.3f %7.2f\n",
                    n, floorStep, contains, contains / floorStep, proxyContains,
                    proxyContains / contains, prefix, prefix / floorPrefix, proxyPrefix,
                    proxyPrefix / prefix, showOnly, showOnly / floorStep, markAll,
                    markAll / floorStep);
    }

    std::printf("\nGrowth: nanoseconds per item and step (linear growth keeps them flat).\n");
    std::printf("%9s | %9s %9s %9s %9s\n", "N", "contains", "prefix", "ShowOnly", "mark all");
    for (const int n : sizes) {
        // An iteration of 10 ms over 1000000 items is 5 ms per step; times 1e6 for nanoseconds and
        // divided by n, that is 5.00 per item.
        std::printf("%9d | %9.2f %9.2f %9.2f %9.2f\n", n, ms("Engine/Contains", n) / 2 * 1e6 / n,
                    ms("Engine/Prefix", n) / 2 * 1e6 / n, ms("Engine/ShowOnly", n) * 1e6 / n,
                    ms("Engine/MarkAll", n) * 1e6 / n);
    }
    if (m_memoryItems > 0)
        std::printf("\nHeap held by a filled, shown, filtered check list of %d items: %.1f bytes "
                    "per item.\n",
                    m_memoryItems, m_bytesPerItem);
}

void RatioReport::printComboTable(const std::vector<int> &keySizes,
                                  const std::vector<int> &dropSizes) const
{
    // Wall time is what a person feels; on a busy machine the process's CPU time (its workers
    // included) is what the code costs, so the keystroke's goals are judged on it. Both are shown.
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    // Times that fit their fields give 18 characters (8 + 2 + 7 + 1), which lines the cells up
    // with the headings of the same width.
    auto cell = [](double wall, double cpu) {
        char text[32];
        std::snprintf(text, sizeof text, "%8.3f (%7.3f)", wall, cpu);
        return std::string(text);
    };

    // Keystroke runs two keys per iteration (narrow, Backspace to widen back).
    std::printf("\nKeystroke to repainted list, list dropped down, contains filter, per key "
                "(narrowing and widening averaged), the pause skipped; and the first key typed "
                "into a list just dropped down, which filters all of it. ms wall (CPU).\n");
    std::printf("%9s | %18s | %18s | %18s | %8s | %18s | %s\n", "N", "combo", "QCompleter",
                "proxy model", "x faster", "combo, first key", "goals on CPU time");
    for (const int n : keySizes) {
        if (cpuMs("Combo/Keystroke", n) < 0)
            continue;  // not run (filtered out)
        const double combo = cpuMs("Combo/Keystroke", n) / 2;
        // The faster of the Qt set-ups that ran.
        double qt = -1;
        for (const double t : {cpuMs("Completer/Keystroke", n), cpuMs("Proxy/Keystroke", n)}) {
            if (t >= 0 && (qt < 0 || t < qt))
                qt = t;
        }
        // qt still covers two keys, combo already one. If the completer takes 40 ms per iteration,
        // the proxy 24 and the combo 3, then qt is 24 and faster is 12 / 1.5 = 8, which meets the
        // goal of 6.
        const double faster = qt < 0 ? -1 : qt / 2 / combo;
        std::string goals = faster < 0 ? std::string("no Qt set-up ran")
                                       : std::string(">= 6x: ") + verdict(faster >= 6);
        if (n == 1000000)
            goals += std::string(", <= 16 ms: ") + verdict(combo <= 16);
        std::printf("%9d | %s | %s | %s | %8.1f | %s | %s\n", n,
                    cell(ms("Combo/Keystroke", n) / 2, combo).c_str(),
                    cell(ms("Completer/Keystroke", n) / 2, cpuMs("Completer/Keystroke", n) / 2).c_str(),
                    cell(ms("Proxy/Keystroke", n) / 2, cpuMs("Proxy/Keystroke", n) / 2).c_str(),
                    faster, cell(ms("Combo/FirstKeystroke", n), cpuMs("Combo/FirstKeystroke", n)).c_str(),
                    goals.c_str());
    }

    // A drop-down waits for work that may run on the second core: a person feels wall time, and
    // the CPU time shown is the process's, workers included.
    std::printf("\nDrop-down to shown list (fill, show, paint) beside QComboBox::showPopup. The "
                "first drop-down of new items comes at once after they were set, or a second "
                "later (their sort runs meanwhile on a worker). ms wall (CPU).\n");
    std::printf("%9s | %18s | %18s | %18s | %18s | %18s | %s\n", "N", "set items",
                "first, at once", "first, 1 s later", "later", "showPopup", "goals on wall time");
    for (const int n : dropSizes) {
        if (ms("Combo/DropDown", n) < 0 || ms("Combo/FirstDropDown", n) < 0)
            continue;
        const double atOnce = ms("Combo/FirstDropDown", n);
        const double later = ms("Combo/FirstDropDownLater", n);
        const double again = ms("Combo/DropDown", n);
        std::string goal;
        // later may be -1 here, since a row needs only the other two times. Without the test for
        // >= 0 a benchmark that did not run would count as met.
        if (n == 100000)
            goal = std::string("first <= 33 ms: ") + verdict(later >= 0 && later <= 33);
        if (n == 1000000) {
            goal = std::string("first 1 s later <= 300 ms: ") + verdict(later >= 0 && later <= 300)
                 + ", at once <= 1 s: " + verdict(atOnce <= 1000) + ", later <= 16 ms: "
                 + verdict(again <= 16);
        }
        std::printf("%9d | %s | %s | %s | %s | %s | %s\n", n,
                    cell(ms("Combo/SetItems", n), cpuMs("Combo/SetItems", n)).c_str(),
                    cell(atOnce, cpuMs("Combo/FirstDropDown", n)).c_str(),
                    cell(later, cpuMs("Combo/FirstDropDownLater", n)).c_str(),
                    cell(again, cpuMs("Combo/DropDown", n)).c_str(),
                    cell(ms("QComboBox/ShowPopup", n), cpuMs("QComboBox/ShowPopup", n)).c_str(),
                    goal.c_str());
    }
    // The count stays 0 until setMemory() is called, and the line is then left out.
    if (m_memoryItems > 0) {
        std::printf("\nHeap held by a combo of %d items beyond its items' texts, after a "
                    "drop-down, typing and closing (every cache included): %.1f bytes per item "
                    "(goal <= 150: %s).\n",
                    m_memoryItems, m_bytesPerItem, verdict(m_bytesPerItem <= 150));
    }
}

} // namespace Bench
