// Names: the members isc_* and fb_interpret are the client library's entry points under their
// C names; the rest are this layer's own, in Qt's style: a noun reads (library, current), setX
// sets, isX asks (isLoaded), a verb acts (installOverride); macros are in capitals (IBCLIENT_*).
#pragma once

#include <ibase.h>

#include <QByteArray>

namespace ibclient {

// Every entry point of the client library that this layer calls. The list is public so that
// a test can build a wrapping table member by member (see ClientApiOverride).
// Entry points whose first argument is the status vector:
#define IBCLIENT_STATUS_CALLS(X)      \
    X(isc_attach_database)            \
    X(isc_detach_database)            \
    X(isc_create_database)            \
    X(isc_drop_database)              \
    X(isc_start_multiple)             \
    X(isc_commit_retaining)           \
    X(isc_commit_transaction)         \
    X(isc_rollback_transaction)       \
    X(isc_dsql_allocate_statement)    \
    X(isc_dsql_prepare)               \
    X(isc_dsql_describe)              \
    X(isc_dsql_describe_bind)         \
    X(isc_dsql_execute)               \
    X(isc_dsql_execute_immediate)     \
    X(isc_dsql_fetch)                 \
    X(isc_dsql_free_statement)
// The others:
#define IBCLIENT_OTHER_CALLS(X) \
    X(fb_interpret)

#define IBCLIENT_ALL_CALLS(X) IBCLIENT_STATUS_CALLS(X) IBCLIENT_OTHER_CALLS(X)

// The table of entry points, resolved by name once per process from the client library
// (loaded at run time, never unloaded; ClientLibrary.h says which files). Every call of this
// layer goes through current(), so this table is also the test seam: ClientApiOverride installs
// another table (for example one that counts calls or makes a chosen call fail and passes
// everything else to library()).
struct ClientApi {
#define IBCLIENT_MEMBER(name) decltype(&::name) name = nullptr;
    IBCLIENT_ALL_CALLS(IBCLIENT_MEMBER)
#undef IBCLIENT_MEMBER

    // Loads the library on the first call (once per process, safe from any thread) and returns
    // its table. Throws ClientLibraryError when it cannot be loaded or lacks an entry point; a
    // later call tries again.
    static const ClientApi &library();

    // The table in force: an installed override, else library(). Throws like library().
    static const ClientApi &current();

    // Test only: the file name to load instead of the default ones, for the next loading
    // attempt. An empty name restores the defaults. Once loaded, the library stays.
    // Returns false (and changes nothing) when the library is loaded already.
    static bool setLibraryName(const QByteArray &fileName);
    static bool isLoaded();

    // Used by ClientApiOverride; nullptr restores the library's table. Installing is not meant
    // to race with calls on other threads: a test installs before it starts them.
    static const ClientApi *installOverride(const ClientApi *table);
};

} // namespace ibclient
