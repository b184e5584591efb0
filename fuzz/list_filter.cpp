// Operation sequences on a check list box with its filter engine, chosen by the input: the
// driver the property test runs, with its choices drawn from the input. After every step the
// list box must match the item-by-item reference: the same items in the same order, the same
// Hidden, marks, selection (in the view too) and seek state, nothing lost or doubled; Qt's model
// tester watches the model's signals throughout.

#include "ListDriver.h"

#include <QApplication>
#include <QThreadPool>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

using namespace ComboBoxNewTest;

namespace {

struct InputChoices
{
    FuzzedDataProvider &input;
    int below(int n) { return input.ConsumeIntegralInRange(0, n - 1); }
};

// FIXUP_FUZZ_TRACE=1 writes the operations out, to turn a failing input into a test case.
const bool tracing = qEnvironmentVariableIsSet("FIXUP_FUZZ_TRACE");

void trace(const QString &operation)
{
    std::fprintf(stderr, "  %s\n", qPrintable(operation));
}

void check(const std::string &mismatch)
{
    if (mismatch.empty())
        return;
    std::fprintf(stderr, "list_filter: %s\n", mismatch.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    InputChoices choices{input};
    const bool sorted = input.ConsumeBool();
    const bool cLocale = input.ConsumeBool();
    ListDriver driver(choices, sorted, cLocale, tracing ? trace : std::function<void(const QString &)>());
    check(driver.mismatch());
    for (int step = 0; step < 200 && input.remaining_bytes() > 0; ++step) {
        driver.step();
        check(driver.mismatch());
    }
    // A batch prepared in the background frees its task on a pool thread after handing over the
    // result: let that end with this input, so that the leak check counts only this input's own.
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
