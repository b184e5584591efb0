#include "ClientApi.h"

#include "ClientLibrary.h"
#include "ClientLibraryError.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

namespace ibclient {

namespace {

// Databases may be made on several threads at once: the first load happens under the lock, and
// once `loaded` is set the table is only read.
std::mutex loading;
ClientApi loadedTable;
std::atomic<bool> loaded = false;
QByteArray libraryName; // under `loading`; empty: the default names in turn
std::atomic<const ClientApi *> override_ = nullptr;

// The text names the library the product loads, also when a test has asked for another file.
QString notFoundMessage()
{
    return QStringLiteral("InterBase library %1 not found in the path. Please install InterBase to use this functionality")
        .arg(QLatin1String(ClientLibrary::defaultNames().constFirst()));
}

// The table of the file, or nothing when it does not load or lacks an entry point.
std::optional<ClientApi> tableOf(const QByteArray &fileName)
{
    void *handle = ClientLibrary::open(fileName);
    if (!handle)
        return std::nullopt;
    ClientApi table;
    bool complete = true;
#define IBCLIENT_RESOLVE(name)                                                                  \
    table.name = reinterpret_cast<decltype(table.name)>(ClientLibrary::resolve(handle, #name)); \
    complete = complete && table.name != nullptr;
    IBCLIENT_ALL_CALLS(IBCLIENT_RESOLVE)
#undef IBCLIENT_RESOLVE
    if (!complete) {
        ClientLibrary::close(handle);
        return std::nullopt;
    }
    return table;
}

// A file that loads but lacks an entry point (another vendor's older client under the first
// name) gives way to the next name.
void load()
{
    const QList<QByteArray> names = libraryName.isEmpty() ? ClientLibrary::defaultNames() : QList{libraryName};
    for (const QByteArray &name : names) {
        if (const std::optional<ClientApi> table = tableOf(name)) {
            loadedTable = *table;
            loaded.store(true, std::memory_order_release);
            return;
        }
    }
    throw ClientLibraryError(notFoundMessage());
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
    libraryName = fileName;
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
