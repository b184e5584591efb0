#include "fixup/CommandLine.h"

#include <windows.h>

#include <shellapi.h>

namespace fixup {

QStringList argumentsOf(int, char *[])
{
    // What QCoreApplication::arguments() gives on Windows: the wide command line, split by the
    // system's own rules for quotes and backslashes.
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList arguments;
    if (!wide)
        return arguments;
    for (int i = 0; i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    LocalFree(wide);
    return arguments;
}

} // namespace fixup
