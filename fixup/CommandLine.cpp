#include "fixup/CommandLine.h"

#include "fixup/Texts.h"

#include <QFileInfo>

namespace fixup {

CommandLine::CommandLine()
    : m_help({QStringLiteral("h"), QStringLiteral("help")}, texts::optionHelp())
    , m_version({QStringLiteral("v"), QStringLiteral("version")}, texts::optionVersion())
    , m_setPasswords(QStringLiteral("set-passwords"), texts::optionSetPasswords())
    , m_system(QStringLiteral("system"), texts::optionSystem())
    , m_groupOption(QStringLiteral("group"), texts::optionGroup(), texts::optionGroupValue())
    , m_checkSettings(QStringLiteral("check-settings"), texts::optionCheckSettings())
    , m_check(QStringLiteral("check"), texts::optionCheck())
    , m_repair(QStringLiteral("repair"), texts::optionRepair())
    , m_jobsOption(QStringLiteral("jobs"), texts::optionJobs(), texts::optionJobsValue())
    , m_from(QStringLiteral("from"), texts::optionFrom(), texts::optionFromValue())
    , m_jsonOption(QStringLiteral("json"), texts::optionJson())
    , m_timeoutOption(QStringLiteral("timeout"), texts::optionTimeout(), texts::optionTimeoutValue())
    , m_keepDroppedOption(QStringLiteral("keep-dropped"), texts::optionKeepDropped(), texts::optionKeepDroppedValue())
{
    m_parser.setApplicationDescription(texts::programDescription());
    // The help text lists the options in this order. The parser keeps its own copies and later
    // finds them by name, so the members serve as lookup keys.
    m_parser.addOptions({m_help, m_version, m_setPasswords, m_system, m_groupOption, m_checkSettings,
                         m_check, m_repair, m_jobsOption, m_from, m_jsonOption, m_timeoutOption,
                         m_keepDroppedOption});
    // Serves the help text only: Qt does not enforce how many paths are given, so parse() and
    // parseMany() count them.
    m_parser.addPositionalArgument(texts::argumentPath(),
                                   texts::argumentPathDescription() + QLatin1Char(' ') +
                                       texts::argumentTargetsDescription(),
                                   QStringLiteral("[%1…]").arg(texts::argumentPath()));
}

CommandLine::Request CommandLine::parse(const QStringList &arguments)
{
    // Wrong comes first, so that each early return below reports a failure and only has to fill in
    // the error text. The other fields are reset so that a second parse() inherits nothing from
    // the first.
    m_request = Request::Wrong;
    m_databaseFile.reset();
    m_systemFile = false;
    m_groupName.clear();
    m_error.clear();
    m_targets.clear();
    m_targetLists.clear();
    m_jobs = DefaultJobs;
    m_json = false;
    m_timeout = DefaultTimeout;
    m_keepDropped.clear();

    if (!m_parser.parse(arguments)) {
        // Qt's own text names only the first unknown option; ours names them all.
        const QStringList unknown = m_parser.unknownOptionNames();
        m_error = unknown.isEmpty() ? m_parser.errorText() : texts::unknownOptions(unknown);
        return m_request;
    }
    // Help wins over version, and both win over the conflicts tested below: --help --check
    // --repair still shows the help. An unknown option has already been refused by now.
    if (m_parser.isSet(m_help))
        return m_request = Request::Help;
    if (m_parser.isSet(m_version))
        return m_request = Request::Version;

    // Collects what each mode would be called in the error text; more than one entry is a
    // conflict. With --set-passwords and a path the list holds two entries and is refused.
    const QStringList paths = m_parser.positionalArguments();
    QStringList requests;
    if (m_parser.isSet(m_setPasswords))
        requests << QStringLiteral("--set-passwords");
    if (m_parser.isSet(m_checkSettings))
        requests << QStringLiteral("--check-settings");
    // For --check and --repair the paths are targets, not a request of their own, so --check a b
    // yields the single entry --check.
    const bool many = m_parser.isSet(m_check) || m_parser.isSet(m_repair);
    if (m_parser.isSet(m_check) && m_parser.isSet(m_repair)) {
        m_error = texts::checkAndRepairTogether();
        return m_request;
    }
    if (many)
        requests << (m_parser.isSet(m_check) ? QStringLiteral("--check") : QStringLiteral("--repair"));
    else if (!paths.isEmpty())
        requests << texts::argumentPath();
    if (requests.size() > 1) {
        m_error = texts::notTogether(requests);
        return m_request;
    }
    // Before the modes part ways, so that --check and --repair refuse them too.
    if (m_parser.isSet(m_system) && !m_parser.isSet(m_setPasswords)) {
        m_error = texts::systemNeedsSetPasswords();
        return m_request;
    }
    // Together with the test above this forms a chain: --group needs --system, which needs
    // --set-passwords.
    if (m_parser.isSet(m_groupOption) && !m_parser.isSet(m_system)) {
        m_error = texts::groupNeedsSystem();
        return m_request;
    }
    if (many)
        return parseMany(paths);
    // The batch modes have left by now, so one of these options would have no effect; the first
    // one found is named in the error.
    for (const QCommandLineOption *option : {&m_jobsOption, &m_from, &m_jsonOption, &m_timeoutOption,
                                             &m_keepDroppedOption}) {
        if (m_parser.isSet(*option)) {
            m_error = texts::batchOptionsNeedMode(QStringLiteral("--") + option->names().constFirst());
            return m_request;
        }
    }
    // Only the dialog run can get here with paths, since --set-passwords and --check-settings were
    // refused together with one.
    if (paths.size() > 1) {
        m_error = texts::oneDatabaseFileOnly();
        return m_request;
    }
    // value() would silently take the last of several groups, and an empty one could not be told
    // from no group at all.
    if (m_parser.values(m_groupOption).size() > 1 || (m_parser.isSet(m_groupOption) && m_parser.value(m_groupOption).isEmpty())) {
        m_error = texts::groupOnce();
        return m_request;
    }

    if (m_parser.isSet(m_setPasswords)) {
        m_systemFile = m_parser.isSet(m_system);
        m_groupName = m_parser.value(m_groupOption);
        return m_request = Request::SetPasswords;
    }
    if (m_parser.isSet(m_checkSettings))
        return m_request = Request::CheckSettings;
    if (!paths.isEmpty()) {
        if (paths.constFirst().isEmpty()) {
            m_error = texts::emptyDatabaseFile();
            return m_request;
        }
        // The file dialog would open a folder rather than accept it.
        if (QFileInfo(paths.constFirst()).isDir()) {
            m_error = texts::databaseFileIsFolder(paths.constFirst());
            return m_request;
        }
        m_databaseFile = paths.constFirst();
    }
    return m_request = Request::Run;
}

// Relies on parse() having set the request to Wrong, which the refusals here return unchanged.
// Some settings may already be stored when a later test refuses, so they count only once the
// result is Check or Repair.
CommandLine::Request CommandLine::parseMany(const QStringList &targets)
{
    if (m_parser.isSet(m_jobsOption)) {
        const QStringList values = m_parser.values(m_jobsOption);
        bool number = false;
        // The last value wins: --jobs 2 --jobs 8 gives 8. Text that is no number, 0 and 65 are all
        // refused, not clamped.
        const int jobs = values.constLast().toInt(&number);
        if (!number || jobs < 1 || jobs > MaxJobs) {
            m_error = texts::jobsOutOfRange(MaxJobs);
            return m_request;
        }
        m_jobs = jobs;
    }
    if (m_parser.isSet(m_timeoutOption)) {
        bool number = false;
        const int seconds = m_parser.values(m_timeoutOption).constLast().toInt(&number);
        if (!number || seconds < 1 || seconds > MaxTimeout) {
            m_error = texts::timeoutOutOfRange(MaxTimeout);
            return m_request;
        }
        m_timeout = seconds;
    }
    if (m_parser.isSet(m_keepDroppedOption)) {
        if (!m_parser.isSet(m_repair)) {
            m_error = texts::keepDroppedNeedsRepair();
            return m_request;
        }
        m_keepDropped = m_parser.values(m_keepDroppedOption).constLast();
        // An empty folder has to be refused, because an empty m_keepDropped already stands for the
        // default one.
        if (m_keepDropped.isEmpty()) {
            m_error = texts::keepDroppedEmpty();
            return m_request;
        }
    }
    for (const QString &target : targets) {
        if (target.trimmed().isEmpty()) {
            m_error = texts::emptyTarget();
            return m_request;
        }
    }
    m_targetLists = m_parser.values(m_from);
    for (const QString &list : m_targetLists) {
        if (list.isEmpty()) {
            m_error = texts::targetListUnreadable(list);
            return m_request;
        }
    }
    // A list given with --from is enough here, although its content is still unknown; it may turn
    // out to name no target when it is read.
    if (targets.isEmpty() && m_targetLists.isEmpty()) {
        m_error = texts::noTargets();
        return m_request;
    }
    m_targets = targets;
    m_json = m_parser.isSet(m_jsonOption);
    return m_request = m_parser.isSet(m_check) ? Request::Check : Request::Repair;
}

QString CommandLine::helpText() const
{
    return m_parser.helpText() + texts::helpFooter();
}

} // namespace fixup
