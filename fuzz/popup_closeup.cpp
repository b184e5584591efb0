// Two multiple-choice combos dropped down on the shared check list, driven by the input: the
// driver the property test runs, with its choices drawn from the input. After every step the
// list, Hidden, the marks, the typed text and the combos' values must match the item-by-item
// reference.

#include "DropDownDriver.h"

#include <QApplication>
#include <QThreadPool>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

using namespace ComboBoxNew;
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
    std::fprintf(stderr, "popup_closeup: %s\n", mismatch.c_str());
    std::abort();
}

QtMessageHandler previousHandler = nullptr;

// The offscreen platform notes every raise() of a drop-down form; that is not news.
void quietPlatform(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}

} // namespace

// The unit is started once, as in the process: every input drops down on the same shared forms.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    previousHandler = qInstallMessageHandler(quietPlatform);
    initializeUnit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    InputChoices choices{input};
    CheckClicked = false;
    DropDownDriver driver(choices, tracing ? trace : std::function<void(const QString &)>());
    check(driver.mismatch());
    for (int step = 0; step < 200 && input.remaining_bytes() > 0; ++step) {
        driver.step();
        check(driver.mismatch());
    }
    // The combo prepares its items in the background, and a task may outlive the steps that
    // started it: let it end with this input, so that the leak check counts only this input's own.
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
