/*
 * Names the process's ANSI code page, with 65001 given as UTF-8 and 1251 as Windows-1251.
 */
#include "ProcessCharset.h"

#include <windows.h>

namespace testsupport {

QString processCharset()
{
    const UINT codePage = GetACP();
    return codePage == CP_UTF8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-%1").arg(codePage);
}

} // namespace testsupport
