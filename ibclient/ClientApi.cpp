#include "ClientApi.h"

#include "ClientLibraryError.h"

#include <QString>

#include <atomic>
#include <mutex>

#include <dlfcn.h>

namespace ibclient {

namespace {

// Databases may be made on several threads at once: the first load happens under the lock, and
// once `loaded` is set the table is only read.
std::mutex loading;
ClientApi loadedTable;
std::atomic<bool> loaded = false;
QByteArray libraryName = ClientApi::defaultLibraryName; // under `loading`
std::atomic<const ClientApi *> override_ = nullptr;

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
    loaded.store(true, std::memory_order_release);
}

} // namespace

const ClientApi &ClientApi::library()
{
    if (!loaded.load(std::memory_order_acquire)) {
        const std::lock_guard lock(loading);
        if (!loaded.load(std::memory_order_relaxed))
            load();
    }
    return loadedTable;
}

const ClientApi &ClientApi::current()
{
    const ClientApi *table = override_.load(std::memory_order_acquire);
    return table ? *table : library();
}

bool ClientApi::setLibraryName(const QByteArray &fileName)
{
    const std::lock_guard lock(loading);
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
    return override_.exchange(table, std::memory_order_acq_rel);
}

} // namespace ibclient
