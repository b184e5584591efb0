/*
 * Names and describes errno values through the C library; strerrorname_np returns null for an
 * unknown number, which becomes an empty string.
 */
#include "fixup/SystemErrors.h"

#include <cerrno>
#include <cstring>

namespace fixup {

QString systemErrorName(int error)
{
    const char *name = ::strerrorname_np(error);
    return name ? QString::fromLatin1(name) : QString();
}

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int quotaExceededError()
{
    return EDQUOT;
}

} // namespace fixup
