#pragma once

#include <QString>
#include <QStringList>

#include <ibase.h>

namespace testsupport {

class TestDatabase;

// Another attachment to a test database with one transaction held open: its statements run at once
// and stay uncommitted, with the locks they took, until commit() or rollback(); the end of the
// object rolls back. Its client calls go straight to the library, past any ClientApiOverride, so a
// recorder of the code under test neither counts them nor is called from this one's thread: it may
// commit on a thread of its own while the code under test waits for it.
class HeldTransaction {
public:
    HeldTransaction(const TestDatabase &database, const QStringList &statements);
    ~HeldTransaction();

    HeldTransaction(const HeldTransaction &) = delete;
    HeldTransaction &operator=(const HeldTransaction &) = delete;

    void commit();
    void rollback();

private:
    isc_db_handle m_database = 0;
    isc_tr_handle m_transaction = 0;
};

} // namespace testsupport
