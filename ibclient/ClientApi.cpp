#include "ClientApi.h"

#include "ClientLibraryError.h"

#include <QString>

#include <dlfcn.h>

namespace ibclient {

namespace {

ClientApi loadedTable;
bool loaded = false;
QByteArray libraryName = ClientApi::defaultLibraryName;
const ClientApi *override_ = nullptr;

// The text names the library the product loads, also when a test has asked for another file.
QString notFoundMessage()
{
    return QStringLiteral("InterBase library %1 not found in the path. Please install InterBase to use this functionality")
        .arg(QLatin1String(ClientApi::defaultLibraryName));
}

void load()
{
    void *handle = dlopen(libraryName.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw ClientLibraryError(notFoundMessage());
    ClientApi table;
    bool complete = true;
#define IBCLIENT_RESOLVE(name)                                                         \
    table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, #name));         \
    complete = complete && table.name != nullptr;
    IBCLIENT_ALL_CALLS(IBCLIENT_RESOLVE)
#undef IBCLIENT_RESOLVE
    if (!complete) {
        dlclose(handle);
        throw ClientLibraryError(notFoundMessage());
    }
    loadedTable = table;
    loaded = true;
}

} // namespace

const ClientApi &ClientApi::library()
{
    if (!loaded)
        load();
    return loadedTable;
}

const ClientApi &ClientApi::current()
{
    return override_ ? *override_ : library();
}

bool ClientApi::setLibraryName(const QByteArray &fileName)
{
    if (loaded)
        return false;
    libraryName = fileName.isEmpty() ? QByteArray(defaultLibraryName) : fileName;
    return true;
}

bool ClientApi::isLoaded()
{
    return loaded;
}

const ClientApi *ClientApi::installOverride(const ClientApi *table)
{
    const ClientApi *previous = override_;
    override_ = table;
    return previous;
}

} // namespace ibclient
