// Names: every name here is this layer's own, in Qt's style.
#pragma once

#include "ClientApi.h"

namespace ibclient {

// Test seam: while an override lives, every client call of this layer goes through its table.
// Overrides nest; each restores the table that was in force when it was made. The table is
// copied, so it need not outlive the override. Typical use: copy ClientApi::library(), replace
// some members by wrappers that count or fail and otherwise call ClientApi::library().
//
// Loading is not affected: Database() still loads the real library first, so an override
// cannot hide a missing library (use ClientApi::setLibraryName for that).
class ClientApiOverride {
public:
    explicit ClientApiOverride(const ClientApi &table);
    ~ClientApiOverride();

    ClientApiOverride(const ClientApiOverride &) = delete;
    ClientApiOverride &operator=(const ClientApiOverride &) = delete;

private:
    ClientApi m_table;
    const ClientApi *m_previous;
};

} // namespace ibclient
