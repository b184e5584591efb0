/* The client calls the bridge carries, for both of its halves: name, result type, number of
 * parameters, their types. Every call of the database layer's table (ibclient/ClientApi.h) must
 * be here: the layer refuses a library that lacks one, so the Windows tests would find none. */
#pragma once

#include <ibase.h>

#include <stdint.h>

#define BRIDGE_CALLS(X)                                                                            \
    X(isc_attach_database, ISC_STATUS, 6, ISC_STATUS *, short, const ISC_SCHAR *, isc_db_handle *, \
      short, const ISC_SCHAR *)                                                                    \
    X(isc_detach_database, ISC_STATUS, 2, ISC_STATUS *, isc_db_handle *)                           \
    X(isc_create_database, ISC_STATUS, 7, ISC_STATUS *, short, const ISC_SCHAR *, isc_db_handle *, \
      short, const ISC_SCHAR *, short)                                                             \
    X(isc_drop_database, ISC_STATUS, 2, ISC_STATUS *, isc_db_handle *)                             \
    X(isc_start_multiple, ISC_STATUS, 4, ISC_STATUS *, isc_tr_handle *, short, void *)             \
    X(isc_commit_retaining, ISC_STATUS, 2, ISC_STATUS *, isc_tr_handle *)                          \
    X(isc_commit_transaction, ISC_STATUS, 2, ISC_STATUS *, isc_tr_handle *)                        \
    X(isc_rollback_transaction, ISC_STATUS, 2, ISC_STATUS *, isc_tr_handle *)                      \
    X(isc_dsql_allocate_statement, ISC_STATUS, 3, ISC_STATUS *, isc_db_handle *, isc_stmt_handle *) \
    X(isc_dsql_prepare, ISC_STATUS, 7, ISC_STATUS *, isc_tr_handle *, isc_stmt_handle *,           \
      unsigned short, const ISC_SCHAR *, unsigned short, XSQLDA *)                                 \
    X(isc_dsql_describe, ISC_STATUS, 4, ISC_STATUS *, isc_stmt_handle *, unsigned short, XSQLDA *) \
    X(isc_dsql_describe_bind, ISC_STATUS, 4, ISC_STATUS *, isc_stmt_handle *, unsigned short,      \
      XSQLDA *)                                                                                    \
    X(isc_dsql_execute, ISC_STATUS, 5, ISC_STATUS *, isc_tr_handle *, isc_stmt_handle *,           \
      unsigned short, const XSQLDA *)                                                              \
    X(isc_dsql_execute_immediate, ISC_STATUS, 7, ISC_STATUS *, isc_db_handle *, isc_tr_handle *,   \
      unsigned short, const ISC_SCHAR *, unsigned short, const XSQLDA *)                           \
    X(isc_dsql_fetch, ISC_STATUS, 4, ISC_STATUS *, isc_stmt_handle *, unsigned short,              \
      const XSQLDA *)                                                                              \
    X(isc_dsql_free_statement, ISC_STATUS, 3, ISC_STATUS *, isc_stmt_handle *, unsigned short)     \
    X(fb_interpret, ISC_LONG, 3, ISC_SCHAR *, unsigned int, const ISC_STATUS **)

/* The numbers of the unix calls: 0 loads the Linux client, then one per client call. */
enum {
    BRIDGE_LOAD,
#define BRIDGE_NUMBER(name, ...) BRIDGE_##name,
    BRIDGE_CALLS(BRIDGE_NUMBER)
#undef BRIDGE_NUMBER
    BRIDGE_CALL_COUNT
};

/* One call's arguments and result as they cross from the Windows half to the Linux one. Every
 * parameter is a pointer or an integer of the same width on both sides, so each travels as a
 * 64-bit slot and is cast back to its own type. */
struct bridge_call {
    uint64_t slot[7];
    int64_t result;
};

#define BRIDGE_SLOT(value) ((uint64_t)(uintptr_t)(value))
#define BRIDGE_ARG(type, i) ((type)(uintptr_t)call->slot[i])
