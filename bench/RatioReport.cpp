#include "RatioReport.h"

#include <cstdio>

namespace Bench {

void RatioReport::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        if (run.run_type == Run::RT_Iteration && !run.error_occurred)
            m_ms[run.run_name.function_name] = run.GetAdjustedRealTime();  // registered in ms
    }
}

void RatioReport::setMemory(int items, double bytesPerItem)
{
    m_memoryItems = items;
    m_bytesPerItem = bytesPerItem;
}

double RatioReport::ms(const std::string &name, int n) const
{
    const auto it = m_ms.find(name + "/" + std::to_string(n));
    return it == m_ms.end() ? -1 : it->second;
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
        const double floorStep = ms("Floor/Contains", n) / 2;
        const double floorPrefix = ms("Floor/Prefix", n) / 2;
        const double contains = ms("Engine/Contains", n) / 2;
        const double prefix = ms("Engine/Prefix", n) / 2;
        const double proxyContains = ms("Proxy/Contains", n) / 2;
        const double proxyPrefix = ms("Proxy/Prefix", n) / 2;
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
        std::printf("%9d | %9.2f %9.2f %9.2f %9.2f\n", n, ms("Engine/Contains", n) / 2 * 1e6 / n,
                    ms("Engine/Prefix", n) / 2 * 1e6 / n, ms("Engine/ShowOnly", n) * 1e6 / n,
                    ms("Engine/MarkAll", n) * 1e6 / n);
    }
    if (m_memoryItems > 0)
        std::printf("\nHeap held by a filled, shown, filtered check list of %d items: %.1f bytes "
                    "per item.\n",
                    m_memoryItems, m_bytesPerItem);
}

} // namespace Bench
