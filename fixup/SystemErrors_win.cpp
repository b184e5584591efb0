/*
 * Gives errno values their names and texts on Windows, and folds Windows error codes into errno
 * values so that both share the same wording. Names come from a small table searched in order,
 * texts from the C runtime. errnoFor maps many codes to few values, so the exact Windows code
 * cannot be recovered from its result.
 */
#include "fixup/SystemErrors_win.h"

#include <cerrno>
#include <cstring>

namespace fixup {

QString systemErrorName(int error)
{
    // The C runtime has no table of names.
    static const struct {
        int error;
        const char *name;
    } names[] = {
        {EPERM, "EPERM"},     {ENOENT, "ENOENT"},   {EINTR, "EINTR"},       {EIO, "EIO"},
        {ENXIO, "ENXIO"},     {EBADF, "EBADF"},     {EAGAIN, "EAGAIN"},     {ENOMEM, "ENOMEM"},
        {EACCES, "EACCES"},   {EFAULT, "EFAULT"},   {EBUSY, "EBUSY"},       {EEXIST, "EEXIST"},
        {EXDEV, "EXDEV"},     {ENODEV, "ENODEV"},   {ENOTDIR, "ENOTDIR"},   {EISDIR, "EISDIR"},
        {EINVAL, "EINVAL"},   {ENFILE, "ENFILE"},   {EMFILE, "EMFILE"},     {EFBIG, "EFBIG"},
        {ENOSPC, "ENOSPC"},   {ESPIPE, "ESPIPE"},   {EROFS, "EROFS"},       {EMLINK, "EMLINK"},
        {EPIPE, "EPIPE"},     {EDEADLK, "EDEADLK"}, {ENAMETOOLONG, "ENAMETOOLONG"},
        {ENOLCK, "ENOLCK"},   {ENOSYS, "ENOSYS"},   {ENOTEMPTY, "ENOTEMPTY"}, {EILSEQ, "EILSEQ"},
    };
    for (const auto &entry : names) {
        if (entry.error == error)
            return QString::fromLatin1(entry.name);
    }
    // Reached for a value the table lacks, such as ERANGE.
    return QString();
}

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int quotaExceededError()
{
    // The errno values are positive, so a comparison with -1 matches none of them.
    return -1;
}

// Missing from mingw-w64's headers.
constexpr DWORD diskQuotaExceeded = 1295; // ERROR_DISK_QUOTA_EXCEEDED

int errnoFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    // A file held open or locked elsewhere gives EACCES just as missing rights do, not EBUSY.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case diskQuotaExceeded:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return EIO;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    }
    // ERROR_SUCCESS ends here too: the result is never 0, so call this only after a failure.
    return EINVAL;
}

} // namespace fixup
