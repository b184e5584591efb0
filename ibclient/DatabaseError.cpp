#include "DatabaseError.h"

#include "ClientApi.h"
#include "Win1251.h"

#include <QStringList>

namespace ibclient {

namespace {

QString interpret(const ISC_STATUS *status)
{
    QStringList lines;
    const ISC_STATUS *cursor = status;
    char buffer[1024];
    while (ClientApi::current().fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines << Win1251::decode(QByteArray(buffer));
    QString text = lines.join(QStringLiteral("\r\n"));
    // A line longer than the buffer comes back cut and marked with "...": no full stop to drop.
    if (text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1String("...")))
        text.chop(1);
    return text;
}

} // namespace

DatabaseError::DatabaseError(const ISC_STATUS *status)
    : Exception(interpret(status)), m_errorCode(status[1])
{
}

void DatabaseError::check(const ISC_STATUS *status)
{
    if (isError(status))
        throw DatabaseError(status);
}

} // namespace ibclient
