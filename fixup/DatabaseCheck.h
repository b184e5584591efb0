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

// Reads the database at connectionString in a read-only transaction and changes nothing.
// Attaches as the interactive run does: sysdba, the first then the fallback password.
TargetResult checkDatabase(const QString &connectionString, const Passwords &passwords);

// Checks, and runs the repair script only where the check says needs-repair: the same
// statements, commit points and error texts as the interactive run, the column drop left
// out when no column is left to drop.
TargetResult repairDatabase(const QString &connectionString, const Passwords &passwords);

} // namespace fixup
