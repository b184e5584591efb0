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

// The error codes of the vector, up to its warnings.
std::vector<ISC_STATUS> codesOf(const ISC_STATUS *status)
{
    std::vector<ISC_STATUS> codes;
    for (int i = 0; i + 1 < ISC_STATUS_LENGTH && status[i] != isc_arg_end;) {
        const ISC_STATUS kind = status[i];
        if (kind == isc_arg_warning)
            break;
        if (kind == isc_arg_gds)
            codes.push_back(status[i + 1]);
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

// The number that follows isc_concurrent_transaction, up to the vector's warnings.
qint64 concurrentTransactionOf(const ISC_STATUS *status)
{
    for (int i = 0; i + 3 < ISC_STATUS_LENGTH && status[i] != isc_arg_end;) {
        const ISC_STATUS kind = status[i];
        if (kind == isc_arg_warning)
            break;
        if (kind == isc_arg_gds && status[i + 1] == isc_concurrent_transaction) {
            // A number too wide for the vector's slot comes as its text.
            if (status[i + 2] == isc_arg_number)
                return qint64(status[i + 3]);
            if (status[i + 2] == isc_arg_string)
                return QByteArray(reinterpret_cast<const char *>(status[i + 3])).toLongLong();
            return 0;
        }
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    return 0;
}

} // namespace

DatabaseError::DatabaseError(const ISC_STATUS *status)
    : Exception(interpret(status)), m_errorCode(status[1]), m_codes(codesOf(status)),
      m_concurrentTransaction(concurrentTransactionOf(status))
{
}

bool DatabaseError::hasCode(ISC_STATUS code) const noexcept
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

void DatabaseError::check(const ISC_STATUS *status)
{
    if (isError(status))
        throw DatabaseError(status);
}

} // namespace ibclient
