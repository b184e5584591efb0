#pragma once

// Realistic item texts for the examples and benchmarks: people and firms, Latin and Cyrillic
// mixed, 5 to 40 characters, the same for every run.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <random>

namespace Sample {

inline QStringList generateNames(int count)
{
    static const QStringList firstNames{
        "Ivan", "Georgi", "Maria", "Elena", "Dimitar", "Nikolay", "Petar", "Stefan", "Anna",
        "Viktoria", "Alexander", "Hristo", "Иван", "Георги", "Мария", "Елена", "Димитър",
        "Николай", "Петър", "Стефан", "Анна", "Виктория", "Александър", "Христо", "Цветелина",
        "Йордан", "Теодора", "Любомир"};
    static const QStringList lastNames{
        "Petrov", "Ivanova", "Dimitrov", "Georgieva", "Stoyanov", "Nikolova", "Todorov",
        "Angelova", "Hristov", "Kostadinova", "Петров", "Иванова", "Димитров", "Георгиева",
        "Стоянов", "Николова", "Тодоров", "Ангелова", "Христов", "Костадинова", "Вълчев",
        "Zhelyazkova"};
    static const QStringList firmWords{
        "Строй", "Инвест", "Консулт", "Транс", "Агро", "Мед", "Trade", "Group", "Logistics",
        "Energy", "Soft", "Build", "Holding", "Дистрибуция", "Имоти", "Сервиз"};
    static const QStringList firmKinds{"ООД", "ЕООД", "АД", "ЕТ", "Ltd", "JSC"};

    std::mt19937 rng(20240229);
    auto pick = [&rng](const QStringList &list) {
        return list.at(std::uniform_int_distribution<int>(0, int(list.size()) - 1)(rng));
    };
    auto percent = [&rng] { return std::uniform_int_distribution<int>(0, 99)(rng); };

    QStringList names;
    names.reserve(count);
    while (names.size() < count) {
        QString name;
        const int kind = percent();
        if (kind < 45)
            name = pick(firstNames) + ' ' + pick(lastNames);
        else if (kind < 65)
            name = pick(lastNames) + ", " + pick(firstNames) + ' ' + pick(lastNames);
        else
            name = pick(firmWords) + pick(firmWords) + ' ' + pick(firmKinds);
        if (percent() < 30)
            name += ' ' + QString::number(percent() * 37 + 1);
        if (name.size() < 5 || name.size() > 40)
            continue;
        names.append(name);
    }
    return names;
}

// As many names, each once, in the order they were first generated. The generator repeats
// itself long before 100,000: the names it lacks are its own numbered on, past any number it
// gives (at most 3,664), so none can meet another.
inline QStringList generateDistinctNames(int count)
{
    QStringList names = generateNames(count + count / 2);
    names.removeDuplicates();
    names.resize(std::min<qsizetype>(count, names.size()));
    const qsizetype distinct = names.size();
    for (qsizetype k = 0; distinct > 0 && names.size() < count; ++k)
        names.append(names[k % distinct] + ' ' + QString::number(4000 + k / distinct));
    return names;
}

} // namespace Sample
