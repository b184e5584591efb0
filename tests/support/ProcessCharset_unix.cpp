/*
 * Names the character set of the locale in force at the call.
 */
#include "ProcessCharset.h"

#include <langinfo.h>

namespace testsupport {

QString processCharset()
{
    return QString::fromLatin1(nl_langinfo(CODESET));
}

} // namespace testsupport
