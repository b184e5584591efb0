#include "fixup/ProcessFrame.h"

#include "fixup/RunUi.h"

#include <ComboBoxNew/ComboBoxNew.h>
#include <ibclient/Exception.h>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>
#include <vector>

namespace fixup {

namespace {

struct Unit {
    void (*startUp)();
    void (*shutDown)();
};

// Link order. The dialog support has nothing to do at start-up or shut-down.
constexpr Unit units[] = {
    {&ComboBoxNew::initializeUnit, &ComboBoxNew::finalizeUnit},
};

QString kindOf(const std::type_info &type)
{
    // The demangled name is allocated with malloc, so std::free must release it; when demangling
    // fails, the raw type name is shown instead.
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

void reportEscaped(RunUi &ui, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ibclient::Exception &e) {
        ui.showErrorReport(kindOf(typeid(e)), e.message());
    } catch (const std::exception &e) {
        ui.showErrorReport(kindOf(typeid(e)), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ui.showErrorReport(QStringLiteral("unknown error"), QString());
    }
}

} // namespace

int runProcess(RunUi &ui, const std::function<void()> &run)
{
    useUtf8CharacterTypes();
    int exitCode = 0;
    std::vector<void (*)()> shutDowns;
    try {
        for (const Unit &unit : units) {
            unit.startUp();
            // Noted only after the start-up has returned, so a unit whose start-up threw is not
            // shut down.
            shutDowns.push_back(unit.shutDown);
        }
        run();
    } catch (...) {
        exitCode = 1;
        reportEscaped(ui, std::current_exception());
    }
    for (auto it = shutDowns.rbegin(); it != shutDowns.rend(); ++it)
        (*it)();
    return exitCode;
}

} // namespace fixup
