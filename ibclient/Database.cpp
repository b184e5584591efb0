/*
 * Turns connection settings into one client attachment and ends it again. setConnected() compares
 * the wanted state with the handle and calls attach() or detach(). attach() converts the name and
 * builds the parameter block before it calls the client, so unusable settings fail without a
 * server being contacted. After each client call the status is checked first, and the handle and
 * attachment number change only once it passes, so a failed call leaves both as they were.
 */
#include "Database.h"

#include "ClientApi.h"
#include "DatabaseError.h"
#include "ReleaseOrder_p.h"
#include "SystemCharset.h"
#include "Win1251.h"

namespace ibclient {

namespace {

// Gives 0 for an unknown name, which parameterBlock() turns into an exception.
char itemFor(const QString &name)
{
    if (name.compare(QLatin1String("user_name"), Qt::CaseInsensitive) == 0)
        return isc_dpb_user_name;
    if (name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
        return isc_dpb_password;
    if (name.compare(QLatin1String("lc_ctype"), Qt::CaseInsensitive) == 0)
        return isc_dpb_lc_ctype;
    if (name.compare(QLatin1String("connect_timeout"), Qt::CaseInsensitive) == 0)
        return isc_dpb_connect_timeout;
    return 0;
}

// Pads to four hexadecimal digits: 0xE9 gives U+00E9, while 0x1F600 keeps all five.
QString codePoint(char32_t character)
{
    return QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// The user name and password are passed with quote false, so the exception's text repeats none of
// their characters.
QByteArray Database::clientForm(const QString &text, const QString &what, bool quote)
{
    char32_t missing = 0;
    if (std::optional<QByteArray> bytes = SystemCharset::encode(text, &missing))
        return *bytes;
    // Sent with a substitute, the text would name another file or another password.
    const QString character = quote ? QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&missing, 1), codePoint(missing))
                                    : QStringLiteral("a character");
    throw CharsetError(QStringLiteral("%1 holds %2 that the client's character set, %3, cannot carry")
                           .arg(what, character, SystemCharset::name()),
                       missing);
}

Database::Database()
{
    ClientApi::library();
}

Database::~Database()
{
    // A transaction left would roll back and its queries free statements on an ended attachment.
    requireNoneLeft(m_liveTransactions, "Database", "transaction", "transactions");
}

void Database::setDatabaseName(const QString &name)
{
    if (name == m_name)
        return;
    if (Connected())
        throw Exception(QStringLiteral("Cannot change the database name while connected"));
    m_name = name;
}

void Database::setConnected(bool connected)
{
    if (connected == Connected())
        return;
    if (connected)
        attach();
    else
        detach();
}

QByteArray Database::parameterBlock(const QStringList &params)
{
    // After the version byte each item is its code, one length byte and the value: user_name=ann
    // adds the code, 3 and "ann".
    QByteArray block(1, char(isc_dpb_version1));
    for (const QString &line : params) {
        // Only the first "=" splits the line, so password=a=b gives the value "a=b". The name is
        // trimmed but a text value is not: its spaces are sent.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = (equals < 0 ? line : line.left(equals)).trimmed();
        const char item = itemFor(name);
        if (!item)
            throw Exception(QStringLiteral("Unknown connection parameter: %1").arg(name));
        const QString text = equals < 0 ? QString() : line.mid(equals + 1);
        if (item == isc_dpb_connect_timeout) {
            // A number of seconds, sent as the client reads numbers: four bytes, least significant first.
            bool number = false;
            const int seconds = text.trimmed().toInt(&number);
            if (!number || seconds < 0)
                throw Exception(QStringLiteral("Connection parameter %1 must be a number of seconds").arg(name));
            block += item;
            block += char(4);
            // 300 is 0x12C and goes out as 2C 01 00 00.
            for (int shift = 0; shift < 32; shift += 8)
                block += char((quint32(seconds) >> shift) & 0xff);
            continue;
        }
        // Refused when the connection's character set could not carry it, whatever form it travels in.
        QByteArray value = Win1251::encode(text, QStringLiteral("Connection parameter %1").arg(name));
        // The client reads the user name and the password in the process's character set (as it
        // reads the database name), not in lc_ctype, which governs the connection's data.
        if (item == isc_dpb_user_name || item == isc_dpb_password)
            value = clientForm(text, QStringLiteral("Connection parameter %1").arg(name), false);
        // Counted in encoded bytes, not characters. The length has a single byte, so 256 would be
        // written as 0 and the value read as further items.
        if (value.size() > 255)
            throw Exception(QStringLiteral("Connection parameter %1 is too long").arg(name));
        block += item;
        block += char(value.size());
        block += value;
    }
    return block;
}

void Database::attach()
{
    if (m_name.isEmpty())
        throw Exception(QStringLiteral("Database name is missing"));
    const QByteArray name = clientForm(m_name, QStringLiteral("Database name"), true);
    const QByteArray block = parameterBlock(m_params);
    // Both lengths are passed as short; a larger one would change value in the casts below.
    if (name.size() > SHRT_MAX || block.size() > SHRT_MAX)
        throw Exception(QStringLiteral("Database name is too long"));
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    ClientApi::current().isc_attach_database(status, short(name.size()), name.constData(), &handle,
                                             short(block.size()), block.constData());
    DatabaseError::check(status);
    m_handle.adopt(handle);
    // Starting from 0, attaching gives 1, detaching 2 and attaching again 3, so a statement that
    // recorded 1 matches neither later state.
    ++m_attachments;
}

void Database::drop()
{
    if (!Connected())
        throw Exception(QStringLiteral("Database not open"));
    ISC_STATUS_ARRAY status;
    ClientApi::current().isc_drop_database(status, m_handle.get());
    DatabaseError::check(status);
    // forget(), not reset(): the attachment is already gone, and reset() would ask the client to
    // detach it again.
    m_handle.forget();
    ++m_attachments;
}

// Unlike the handle's own release in the destructor, this reports a refusal by throwing, and the
// handle stays set so the caller can try again.
void Database::detach()
{
    ISC_STATUS_ARRAY status;
    ClientApi::current().isc_detach_database(status, m_handle.get());
    DatabaseError::check(status);
    m_handle.forget();
    ++m_attachments;
}

} // namespace ibclient
