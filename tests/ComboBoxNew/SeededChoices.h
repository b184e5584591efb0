#pragma once

// The choices of a random driver drawn from a seeded generator: the same seed, the same run.

#include <random>

namespace ComboBoxNewTest {

class SeededChoices
{
public:
    explicit SeededChoices(unsigned seed) : m_engine(seed) {}
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_engine); }

private:
    std::mt19937 m_engine;
};

} // namespace ComboBoxNewTest
