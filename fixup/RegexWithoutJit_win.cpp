// Qt runs a pattern compiled just in time through a thread_local of its own DLL. With mingw's
// emulated thread-local storage that object's destructor may run on storage already freed when a
// thread ends, and the process crashes as a worker of --check or --repair exits (one run in three
// under Wine). The patterns of this program are short: Qt's interpreter serves them as well.
// Set before main, so before Qt reads it at the first pattern it compiles; a value given in the
// environment stands.
#include <QByteArray>
#include <QtGlobal>

namespace {

const bool regexJitOff = [] {
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", QByteArray("0"));
    return true;
}();

} // namespace
