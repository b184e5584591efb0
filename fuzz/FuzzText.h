#pragma once

// A short text drawn from the fuzz input, letter by letter from a target's own alphabet.

#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

inline QString fuzzText(FuzzedDataProvider &input, const QString &alphabet, int maxLength)
{
    QString s;
    for (int n = input.ConsumeIntegralInRange(0, maxLength); n > 0; --n)
        s += alphabet.at(input.ConsumeIntegralInRange<qsizetype>(0, alphabet.size() - 1));
    return s;
}
