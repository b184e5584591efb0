#pragma once

#include "fixup/Repair.h"
#include "fixup/SysdbaAttach.h"
#include "fixup/TargetResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <iterator>

namespace fixup {

// A row of RDB$USER_PRIVILEGES on SELFUPDATES: grantee, privilege letter, grant option,
// and whether it is limited to a column.
struct PrivilegeRow {
    QString user;
    QString privilege;
    bool grantOption = false;
    bool column = false;
};

// What a look at a database finds, all that decides its verdict.
struct Findings {
    // Per grantee, what it lacks of "all" with grant option, as SQL names.
    QStringList admnaccountLacks;
    QStringList syscreatLacks;
    bool markerPresent = false;
    // Which of the domain columns (script::DomainColumns) USERS still has.
    QStringList domainColumnsLeft;

    bool privilegesComplete() const { return admnaccountLacks.isEmpty() && syscreatLacks.isEmpty(); }
    bool allDomainColumnsLeft() const
    {
        return domainColumnsLeft.size() == qsizetype(std::size(script::DomainColumns));
    }
    // The repair would drop the columns: the marker is absent and all three are there.
    bool columnsToDrop() const { return !markerPresent && allDomainColumnsLeft(); }
};

// The privileges of "all" that user lacks with grant option, in the order SELECT, INSERT,
// UPDATE, DELETE, REFERENCES. A column's privilege does not count for the table.
QStringList lackingPrivileges(const QList<PrivilegeRow> &rows, const QString &user);

// up-to-date: the privileges complete, and the marker there or no column left;
// needs-repair, saying what the repair would change; error when the repair would fail
// (the marker absent and only one or two of the columns left).
TargetResult checkVerdict(const Findings &findings);
// What a repair of a database with these findings changed.
QString changesMade(const Findings &findings);

class DroppedValues;

// Reads the database at connectionString in a read-only transaction and changes nothing.
// Attaches as sysdba with the two passwords (see attachForBatch).
TargetResult checkDatabase(const QString &connectionString, const BatchLogin &login);

// Checks, and runs the repair script only where the check says needs-repair: the same
// statements, commit points and error texts as the interactive run, the column drop left
// out when no column is left to drop. Before the drop, keeper (when given) keeps the values;
// when it cannot, nothing is dropped and the target ends in error. While the columns are to
// go, USERS is reserved for protected write (see ScriptWaits), so the kept rows are the dropped
// ones. The script waits for other transactions' locks at most login.timeoutSeconds (the
// dialog's bound when 0); a wait that runs out ends the target at once with a reason of its
// own. A repair that fails is followed by another check: when another run has repaired the
// database meanwhile, the target is up to date (with a note); after a conflict with such a run
// the script runs again, a few times at most, while the database still needs it. The files
// that failed attempts kept are named on the target's line, whatever its end.
TargetResult repairDatabase(const QString &connectionString, const BatchLogin &login,
                            const DroppedValues *keeper = nullptr);

inline TargetResult checkDatabase(const QString &connectionString, const Passwords &passwords)
{
    return checkDatabase(connectionString, BatchLogin{passwords});
}
inline TargetResult repairDatabase(const QString &connectionString, const Passwords &passwords)
{
    return repairDatabase(connectionString, BatchLogin{passwords});
}

} // namespace fixup
