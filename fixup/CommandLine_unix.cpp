#include "fixup/CommandLine.h"

namespace fixup {

QStringList argumentsOf(int argc, char *argv[])
{
    // What QCoreApplication::arguments() gives on Unix: every argument from the local 8-bit form.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace fixup
