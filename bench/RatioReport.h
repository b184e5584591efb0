#pragma once

// Google Benchmark's console output, plus a table of ratios worked out from the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace Bench {

class RatioReport : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    void setMemory(int items, double bytesPerItem);
    void printTable(const std::vector<int> &sizes) const;
    // The combo's keystroke and drop-down latencies beside Qt's combo set-ups, with the goals.
    void printComboTable(const std::vector<int> &keySizes, const std::vector<int> &dropSizes) const;

private:
    double ms(const std::string &name, int n) const;  // per iteration; negative when missing
    double cpuMs(const std::string &name, int n) const;

    std::map<std::string, double> m_ms;
    std::map<std::string, double> m_cpuMs;
    int m_memoryItems = 0;
    double m_bytesPerItem = 0;
};

} // namespace Bench
