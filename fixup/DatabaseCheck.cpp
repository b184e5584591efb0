#include "fixup/DatabaseCheck.h"

#include "fixup/Texts.h"

namespace fixup {

namespace {

struct PrivilegeName {
    const char *letter;
    const char *name;
};
constexpr PrivilegeName everyPrivilege[] = {
    {"S", "SELECT"}, {"I", "INSERT"}, {"U", "UPDATE"}, {"D", "DELETE"}, {"R", "REFERENCES"},
};

QStringList lacksText(const Findings &findings)
{
    QStringList parts;
    const auto add = [&parts](const char *user, const QStringList &lacks) {
        if (!lacks.isEmpty())
            parts << texts::privilegesMissing(QString::fromLatin1(user), lacks,
                                              lacks.size() == int(std::size(everyPrivilege)));
    };
    add("ADMNACCOUNT", findings.admnaccountLacks);
    add("SYSCREAT", findings.syscreatLacks);
    return parts;
}

} // namespace

QStringList lackingPrivileges(const QList<PrivilegeRow> &rows, const QString &user)
{
    QStringList lacks;
    for (const PrivilegeName &privilege : everyPrivilege) {
        const bool held = std::any_of(rows.begin(), rows.end(), [&](const PrivilegeRow &row) {
            return row.user.compare(user, Qt::CaseInsensitive) == 0 &&
                   row.privilege == QLatin1String(privilege.letter) && row.grantOption && !row.column;
        });
        if (!held)
            lacks << QString::fromLatin1(privilege.name);
    }
    return lacks;
}

TargetResult checkVerdict(const Findings &findings)
{
    if (!findings.markerPresent && !findings.domainColumnsLeft.isEmpty() && !findings.allDomainColumnsLeft())
        return {Verdict::Error, texts::columnsPartlyLeft(findings.domainColumnsLeft)};
    QStringList changes;
    if (!findings.privilegesComplete())
        changes << texts::willGrantAgain(lacksText(findings));
    if (findings.columnsToDrop())
        changes << texts::willDropColumns();
    if (changes.isEmpty())
        return {Verdict::UpToDate, QString()};
    return {Verdict::NeedsRepair, changes.join(QStringLiteral("; "))};
}

QString changesMade(const Findings &findings)
{
    QStringList changes;
    if (!findings.privilegesComplete())
        changes << texts::grantedAgain(lacksText(findings));
    if (findings.columnsToDrop())
        changes << texts::columnsDropped();
    return changes.join(QStringLiteral("; "));
}

} // namespace fixup
