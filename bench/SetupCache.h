#pragma once

// What both benchmark programs keep between runs of one benchmark: the generated names and the
// widget set-ups built on them. Widgets must go before the application object, so every cached
// set-up registers its clean-up and main() calls freeSetups() before the unit shuts down.

#include "NameGenerator.h"

#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace Bench {

inline const QStringList &names(int n)
{
    static std::map<int, QStringList> cache;
    auto it = cache.find(n);
    if (it == cache.end())
        it = cache.emplace(n, Sample::generateNames(n)).first;
    return it->second;
}

inline std::vector<std::function<void()>> &cleanups()
{
    static std::vector<std::function<void()>> list;
    return list;
}

inline void freeSetups()
{
    for (auto &cleanup : cleanups())
        cleanup();
    cleanups().clear();
}

} // namespace Bench
