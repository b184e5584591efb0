/*
 * Turns targets, given directly or as lines of a list, into connection strings and into keys for
 * comparing them. One regular expression decides whether a target already names a host, and
 * addressOf splits it for the other functions. The strings keep a given host and port as written
 * while the keys normalise them, so a key is for comparing, not for attaching.
 */
#include "fixup/TargetList.h"

#include "fixup/FixupRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <cstdio>

namespace fixup {

namespace {

// A host (a name, an address or [an IPv6 address]), maybe "/port", then ":" and the path.
// A path of our own never has that form: it is absolute or has no colon before its first slash.
const QRegularExpression &connectionForm()
{
    // srv/3051:/data/a.gdb gives host srv, port 3051 and path /data/a.gdb; /data/a:b.gdb does not
    // match, since a host cannot be empty or hold a slash. The brackets let an IPv6 address
    // contain colons.
    static const QRegularExpression form(QStringLiteral(R"(^(\[[^\]/]+\]|[^/:\[\]]+)(?:/([^/:]+))?:(.+)$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return form;
}

struct Address {
    QString host;
    QString port; // as written; empty when none
    QString path;
};

std::optional<Address> addressOf(const QString &connectionString)
{
    const QRegularExpressionMatch match = connectionForm().match(connectionString);
    if (!match.hasMatch())
        return std::nullopt;
    return Address{match.captured(1), match.captured(2), match.captured(3)};
}

QString serverPart(const Address &address)
{
    // SRV:/d/a.gdb and srv/GDS_DB:/d/a.gdb both end up with the server srv/3050.
    QString port = address.port.toLower();
    if (port.isEmpty() || port == QLatin1String("gds_db"))
        port = QStringLiteral("3050");
    return address.host.toLower() + QLatin1Char('/') + port;
}

} // namespace

bool isConnectionString(const QString &target)
{
    return connectionForm().match(target).hasMatch();
}

QString connectionStringForTarget(const QString &target, const QString &currentFolder)
{
    if (const std::optional<Address> address = addressOf(target)) {
        const QString server = address->port.isEmpty() ? address->host : address->host + QLatin1Char('/') + address->port;
        return server + QLatin1Char(':') + QDir::cleanPath(address->path);
    }
    return QString::fromUtf16(ServerPrefix) + QDir::cleanPath(databaseFileFromArgument(target, currentFolder));
}

QString sameDatabaseKey(const QString &connectionString)
{
    const std::optional<Address> address = addressOf(connectionString);
    if (!address)
        return connectionString;
    return serverPart(*address) + QLatin1Char(':') + QDir::cleanPath(address->path);
}

QString serverKey(const QString &connectionString)
{
    const std::optional<Address> address = addressOf(connectionString);
    return address ? serverPart(*address) : QString();
}

QStringList distinctTargets(const QStringList &targets, const QString &currentFolder)
{
    QStringList distinct;
    QSet<QString> seen;
    for (const QString &target : targets) {
        const QString connectionString = connectionStringForTarget(target, currentFolder);
        // The key decides what is a duplicate but the string is what is kept, so the first
        // spelling of the host and port survives.
        const QString key = sameDatabaseKey(connectionString);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        distinct << connectionString;
    }
    return distinct;
}

QStringList targetsFromText(const QString &text)
{
    QStringList targets;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return of a CRLF list and lets an indented # start a
        // comment line.
        const QString target = line.trimmed();
        if (!target.isEmpty() && !target.startsWith(QLatin1Char('#')))
            targets << target;
    }
    return targets;
}

std::optional<QString> readTargetList(const QString &file)
{
    QFile list;
    const bool opened = file == QLatin1String("-") ? list.open(stdin, QIODevice::ReadOnly)
                                                   : (list.setFileName(file), list.open(QIODevice::ReadOnly));
    if (!opened)
        return std::nullopt;
    const QByteArray bytes = list.readAll();
    // readAll returns what it got even when reading broke off; without this test a shortened list
    // would pass as a whole one.
    if (list.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoding happens in the conversion to QString, so hasError() can tell something only
    // after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace fixup
