/*
 * Maps each operation onto the dynamic linker; RTLD_NOW makes an unresolved symbol fail open()
 * instead of a later call through the table.
 */
#include "ClientLibrary.h"

#include <dlfcn.h>

namespace ibclient::ClientLibrary {

QList<QByteArray> defaultNames()
{
    return {QByteArrayLiteral("libfbclient.so.2")};
}

void *open(const QByteArray &fileName)
{
    return dlopen(fileName.constData(), RTLD_NOW | RTLD_LOCAL);
}

void *resolve(void *library, const char *name)
{
    return dlsym(library, name);
}

void close(void *library)
{
    dlclose(library);
}

} // namespace ibclient::ClientLibrary
