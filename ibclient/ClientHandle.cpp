#include "ClientHandle.h"

#include "ClientApi.h"

namespace ibclient {

// A handle exists only once the library is loaded, so current() does not throw here; the
// guards keep the promise of noexcept should a test's table ever do so.

void DetachQuietly::operator()(isc_db_handle *handle) const noexcept
{
    try {
        ISC_STATUS_ARRAY status;
        ClientApi::current().isc_detach_database(status, handle);
    } catch (...) {
    }
}

void RollBackQuietly::operator()(isc_tr_handle *handle) const noexcept
{
    try {
        ISC_STATUS_ARRAY status;
        ClientApi::current().isc_rollback_transaction(status, handle);
    } catch (...) {
    }
}

void DropQuietly::operator()(isc_stmt_handle *handle) const noexcept
{
    try {
        ISC_STATUS_ARRAY status;
        ClientApi::current().isc_dsql_free_statement(status, handle, DSQL_drop);
    } catch (...) {
    }
}

} // namespace ibclient
