#include "fixup/TargetList.h"

#include "fixup/FixupRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cstdio>

namespace fixup {

bool isConnectionString(const QString &target)
{
    // A host (a name, an address or [an IPv6 address]), maybe "/port", then ":" and the
    // path. A path of our own never has that form: it is absolute or has no colon before
    // its first slash.
    static const QRegularExpression form(QStringLiteral(R"(^(\[[^\]/]+\]|[^/:\[\]]+)(/[^/:]+)?:.)"));
    return form.match(target).hasMatch();
}

QString connectionStringForTarget(const QString &target, const QString &currentFolder)
{
    if (isConnectionString(target))
        return target;
    return QString::fromUtf16(ServerPrefix) + databaseFileFromArgument(target, currentFolder);
}

QStringList targetsFromText(const QString &text)
{
    QStringList targets;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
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
    if (list.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace fixup
