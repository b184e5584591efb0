/*
 * Turns the column an XSQLVAR describes into an integer or a string. Both conversions deal with
 * NULL first, then choose by sqltype with its lowest bit masked off, since that bit only marks the
 * column as nullable. The field holds no value of its own: it reads the row buffer at each call,
 * so a later fetch changes what it returns.
 */
#include "Field.h"

#include "Exception.h"
#include "Win1251.h"

#include <cmath>
#include <cstring>

namespace ibclient {

namespace {

template <typename T>
T read(const char *data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

qint64 pow10(int exponent)
{
    qint64 result = 1;
    while (exponent-- > 0)
        result *= 10;
    return result;
}

QByteArray textBytes(const XSQLVAR *var)
{
    // A VARYING buffer starts with a two-byte length; the bytes after that length may be left over
    // from a longer earlier row.
    if ((var->sqltype & ~1) == SQL_VARYING) {
        const auto length = read<unsigned short>(var->sqldata);
        return QByteArray(var->sqldata + 2, length);
    }
    return QByteArray(var->sqldata, var->sqllen);
}

Exception unsupported(const XSQLVAR *var)
{
    return Exception(QStringLiteral("Field %1: unsupported conversion")
                         .arg(QString::fromLatin1(var->aliasname, var->aliasname_length)));
}

} // namespace

bool Field::isNull() const
{
    return (m_var->sqltype & 1) && m_var->sqlind && *m_var->sqlind < 0;
}

qint64 Field::AsInteger() const
{
    if (isNull())
        return 0;
    qint64 raw;
    switch (m_var->sqltype & ~1) {
    case SQL_SHORT:
        raw = read<ISC_SHORT>(m_var->sqldata);
        break;
    case SQL_LONG:
        raw = read<ISC_LONG>(m_var->sqldata);
        break;
    case SQL_INT64:
        raw = read<ISC_INT64>(m_var->sqldata);
        break;
    case SQL_FLOAT:
        return std::llround(read<float>(m_var->sqldata));
    case SQL_DOUBLE:
        return std::llround(read<double>(m_var->sqldata));
    case SQL_TEXT:
    case SQL_VARYING: {
        // Padding is trimmed first, so "42   " gives 42; empty text or "4.5" throws instead of
        // reading as 0.
        bool ok = false;
        const qint64 value = textBytes(m_var).trimmed().toLongLong(&ok);
        if (!ok)
            throw unsupported(m_var);
        return value;
    }
    default:
        throw unsupported(m_var);
    }
    if (m_var->sqlscale >= 0)
        return raw * pow10(m_var->sqlscale);
    // A raw 1250 with scale -2 is 12.50: the divisor is 100 and the result 13, halves going away
    // from zero.
    const qint64 divisor = pow10(-m_var->sqlscale);
    return std::llround(double(raw) / double(divisor));
}

QString Field::AsString() const
{
    if (isNull())
        return QString();
    switch (m_var->sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        return Win1251::decode(textBytes(m_var));
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (m_var->sqlscale == 0)
            return QString::number(AsInteger());
        break;
    default:
        break;
    }
    throw unsupported(m_var);
}

QString Field::name() const
{
    return QString::fromLatin1(m_var->aliasname, m_var->aliasname_length);
}

} // namespace ibclient
