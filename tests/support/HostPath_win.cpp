#include "HostPath.h"

namespace testsupport {

// Under Wine, drive Z: is the Linux machine's root (every prefix has it). A path that is already
// a Windows one is left as it is.
QString hostPath(const QString &linuxPath)
{
    if (!linuxPath.startsWith(QLatin1Char('/')) || linuxPath.startsWith(QLatin1String("//")))
        return linuxPath;
    return QStringLiteral("Z:") + linuxPath;
}

} // namespace testsupport
