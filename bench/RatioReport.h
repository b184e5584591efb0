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

private:
    double ms(const std::string &name, int n) const;  // per iteration; negative when missing

    std::map<std::string, double> m_ms;
    int m_memoryItems = 0;
    double m_bytesPerItem = 0;
};

} // namespace Bench
