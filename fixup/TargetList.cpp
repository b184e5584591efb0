#include "fixup/TargetList.h"

#include "fixup/Console.h"
#include "fixup/FixupRun.h"
#include "fixup/PathRules.h"
#include "fixup/Texts.h"

#include <ibclient/SystemCharset.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <cstdio>

namespace fixup {

namespace {

// The client's ways to a server.
enum class Route { Tcp, Tcp4, Tcp6, Pipes, SharedMemory };

struct Address {
    Route route = Route::Tcp;
    QString host; // as written, without brackets
    QString port; // as written; empty when none
    QString path;
};

QString withoutBrackets(const QString &host)
{
    return host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')) ? host.mid(1, host.size() - 2) : host;
}

// "inet://host:port/path" and its kin, read as the client reads them: the host is what stands
// before the first slash, when anything does; without it the client goes to this machine.
std::optional<Address> urlAddress(const QString &text)
{
    struct Form {
        QLatin1StringView prefix;
        Route route;
        bool hasHost;
    };
    static constexpr Form forms[] = {
        {QLatin1StringView("inet://"), Route::Tcp, true},    {QLatin1StringView("inet4://"), Route::Tcp4, true},
        {QLatin1StringView("inet6://"), Route::Tcp6, true},  {QLatin1StringView("wnet://"), Route::Pipes, true},
        {QLatin1StringView("xnet://"), Route::SharedMemory, false},
    };
    for (const Form &form : forms) {
        if (!text.startsWith(form.prefix, Qt::CaseInsensitive))
            continue;
        Address address{form.route, QString(), QString(), text.mid(form.prefix.size())};
        const qsizetype slash = form.hasHost ? address.path.indexOf(QLatin1Char('/')) : -1;
        if (slash > 0) {
            QString node = address.path.left(slash);
            address.path.remove(0, slash + 1);
            const qsizetype bracket = node.startsWith(QLatin1Char('[')) ? node.indexOf(QLatin1Char(']')) : -1;
            const qsizetype colon = node.indexOf(QLatin1Char(':'), std::max<qsizetype>(bracket, 0));
            if (colon >= 0) {
                address.port = node.mid(colon + 1);
                node.truncate(colon);
            }
            address.host = withoutBrackets(node);
        } else if (address.route != Route::SharedMemory && address.route != Route::Pipes) {
            address.host = QStringLiteral("localhost");
        }
        // With nothing after the host the client takes the text for host:path after all.
        if (address.path.isEmpty())
            return std::nullopt;
        return address;
    }
    return std::nullopt;
}

// "host:path" and "host/port:path", where the host is a name, an address or [an IPv6 address].
// A path of our own never has that form: it is absolute or has no colon before its first slash.
const QRegularExpression &tcpForm()
{
    static const QRegularExpression form(QStringLiteral(R"(^(\[[^\]/]+\]|[^/:\[\]]+)(?:/([^/:]+))?:(.+)$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return form;
}

// "\\host@port\path", named pipes as Windows clients name them.
const QRegularExpression &pipeForm()
{
    static const QRegularExpression form(QStringLiteral(R"(^\\\\([^\\@/]+)(?:@([^\\/]+))?\\(.+)$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return form;
}

std::optional<Address> addressOf(const QString &connectionString)
{
    if (pathrules::isPathOfThisMachine(connectionString))
        return std::nullopt;
    if (std::optional<Address> address = urlAddress(connectionString))
        return address;
    if (const QRegularExpressionMatch pipe = pipeForm().match(connectionString); pipe.hasMatch())
        return Address{Route::Pipes, pipe.captured(1), pipe.captured(2), pipe.captured(3)};
    if (const QRegularExpressionMatch tcp = tcpForm().match(connectionString); tcp.hasMatch())
        return Address{Route::Tcp, withoutBrackets(tcp.captured(1)), tcp.captured(2), tcp.captured(3)};
    return std::nullopt;
}

QString serverPart(const Address &address)
{
    const QString host = address.host.toLower();
    QString port = address.port.toLower();
    switch (address.route) {
    case Route::SharedMemory:
        return QStringLiteral("xnet:");
    case Route::Pipes:
        return QStringLiteral("wnet:") + host + (port.isEmpty() ? QString() : QLatin1Char('@') + port);
    case Route::Tcp:
    case Route::Tcp4:
    case Route::Tcp6:
        break;
    }
    if (port.isEmpty() || port == QLatin1String("gds_db"))
        port = QStringLiteral("3050");
    const QString only = address.route == Route::Tcp4 ? QStringLiteral("inet4:")
                         : address.route == Route::Tcp6 ? QStringLiteral("inet6:")
                                                        : QString();
    return only + host + QLatin1Char('/') + port;
}

// Dropping "." and doubled slashes inside a path names the same file wherever it is read;
// exactly two slashes at the start may name a network share, so they stay.
QString withoutDotsAndDoubledSlashes(const QString &path)
{
    qsizetype lead = 0;
    while (lead < path.size() && path[lead] == QLatin1Char('/'))
        ++lead;
    QStringList kept;
    for (const QString &part : path.mid(lead).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String("."))
            kept << part;
    const QString start = lead == 2 ? QStringLiteral("//") : lead > 0 ? QStringLiteral("/") : QString();
    return start + kept.join(QLatin1Char('/'));
}

// A path a Windows server reads: a drive letter or a share. Its file system knows no letter case
// and takes "/" for "\", whichever system the target was written on.
bool isWindowsPath(const QString &path)
{
    const bool drive = path.size() >= 3 && path[1] == QLatin1Char(':') && path[0].isLetter() &&
                       path[0].unicode() < 0x80 && (path[2] == QLatin1Char('\\') || path[2] == QLatin1Char('/'));
    return drive || path.startsWith(QLatin1String("\\\\"));
}

// In the simple mapping of each letter to its capital, as the file system compares names: "ß"
// stays one letter.
QString windowsPathKey(const QString &path)
{
    QString slashes = path;
    slashes.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString key;
    for (const char32_t c : withoutDotsAndDoubledSlashes(slashes).toUcs4())
        key += QChar::fromUcs4(QChar::toUpper(c));
    return key;
}

QString pathKey(const QString &path)
{
    return isWindowsPath(path) ? windowsPathKey(path) : withoutDotsAndDoubledSlashes(path);
}

} // namespace

bool isConnectionString(const QString &target)
{
    return addressOf(target).has_value();
}

QString connectionStringForFile(const QString &file)
{
    return QString::fromUtf16(ServerPrefix) + QDir::toNativeSeparators(file);
}

QString connectionStringForTarget(const QString &target, const QString &currentFolder)
{
    if (isConnectionString(target))
        return target;
    return connectionStringForFile(databaseFileFromArgument(target, currentFolder));
}

QString sameDatabaseKey(const QString &connectionString)
{
    const std::optional<Address> address = addressOf(connectionString);
    if (!address)
        return connectionString;
    return serverPart(*address) + QLatin1Char(':') + pathKey(address->path);
}

QString serverKey(const QString &connectionString)
{
    const std::optional<Address> address = addressOf(connectionString);
    return address ? serverPart(*address) : QString();
}

void requireClientCanRead(const QString &connectionString)
{
    char32_t missing = 0;
    if (ibclient::SystemCharset::encode(connectionString, &missing))
        return;
    const QString codePoint = QStringLiteral("U+%1").arg(uint(missing), 4, 16, QLatin1Char('0')).toUpper();
    // Half a surrogate pair cannot be shown, only named.
    const bool showable = QChar::isPrint(missing) && !QChar::isSurrogate(missing);
    const QString character = showable ? QStringLiteral("„%1“ (%2)").arg(QString::fromUcs4(&missing, 1), codePoint)
                                       : codePoint;
    throw ibclient::CharsetError(
        texts::connectionStringNotCarried(connectionString, character, ibclient::SystemCharset::name()), missing);
}

QStringList distinctTargets(const QStringList &targets, const QString &currentFolder)
{
    QStringList distinct;
    QSet<QString> seen;
    for (const QString &target : targets) {
        const QString connectionString = connectionStringForTarget(target, currentFolder);
        QString key = sameDatabaseKey(connectionString);
        if (!isConnectionString(target)) {
            const QString file = databaseFileFromArgument(target, currentFolder);
            const QString canonical = QFileInfo(file).canonicalFilePath();
            if (!canonical.isEmpty())
                key = sameDatabaseKey(QString::fromUtf16(ServerPrefix) + QDir::toNativeSeparators(canonical));
        }
        if (seen.contains(key))
            continue;
        seen.insert(key);
        distinct << connectionString;
    }
    return distinct;
}

QString databaseFileFromArgument(const QString &argument, const QString &currentFolder)
{
    // The file dialog's own rule: the suffix goes on a name without any dot.
    QString path = pathrules::absolutePath(QDir::fromNativeSeparators(argument), currentFolder);
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QLatin1Char('.') + texts::openDialogDefaultSuffix();
    return QDir::toNativeSeparators(path);
}

std::optional<QStringList> targetsFromText(const QString &text, int *refusedLine)
{
    if (refusedLine)
        *refusedLine = 0;
    QStringList targets;
    int number = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        ++number;
        const QString target = line.trimmed();
        if (target.isEmpty() || target.startsWith(QLatin1Char('#')))
            continue;
        if (target.contains(QChar(u'\0'))) {
            if (refusedLine)
                *refusedLine = number;
            return std::nullopt;
        }
        targets << target;
    }
    return targets;
}

std::optional<QString> readTargetList(const QString &file)
{
    std::optional<QByteArray> bytes;
    if (file == QLatin1String("-")) {
        bytes = readStandardInput();
    } else {
        QFile list(file);
        if (list.open(QIODevice::ReadOnly))
            bytes = list.readAll();
        if (list.error() != QFileDevice::NoError)
            bytes.reset();
    }
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace fixup
