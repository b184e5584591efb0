/*
 * Installs a private copy of the table, then reinstates the earlier one on destruction.
 */
#include "ClientApiOverride.h"

namespace ibclient {

ClientApiOverride::ClientApiOverride(const ClientApi &table)
    : m_table(table), m_previous(ClientApi::installOverride(&m_table))
{
}

ClientApiOverride::~ClientApiOverride()
{
    ClientApi::installOverride(m_previous);
}

} // namespace ibclient
