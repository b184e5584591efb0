/*
 * On Linux a path already names the file, so it passes through unchanged.
 */
#include "HostPath.h"

namespace testsupport {

QString hostPath(const QString &linuxPath)
{
    return linuxPath;
}

} // namespace testsupport
