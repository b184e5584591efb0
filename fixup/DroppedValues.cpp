/*
 * Writes the rows of USERS as JSON text into a new file before their columns go. keep drives the
 * work: it reads the rows through the caller's transaction into memory, makes the folder, claims
 * an unused file name, then writes, flushes and closes the file and syncs the folder. The column
 * list is worked out from the database's own system tables, so the key may have any shape. A
 * failed step throws, so the caller must go on to the drop only after keep has returned.
 */
#include "fixup/DroppedValues.h"

#include "fixup/Repair.h"
#include "fixup/RepairTexts.h"
#include "fixup/StateFolder.h"
#include "fixup/Texts.h"

#include <ibclient/Exception.h>
#include <ibclient/Query.h>
#include <ibclient/Transaction.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cerrno>

namespace fixup {

namespace {

// Quoting keeps a name's exact case and lets it hold odd characters; a quote inside is doubled, so
// a"b becomes "a""b".
QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// USERS' primary key, in its order; when it has none, every column but the three, so that a
// person can still find each row.
QStringList keyColumns(ibclient::Query &query)
{
    QStringList key;
    // System tables pad names with spaces, hence the trim; without it the names would not match
    // domainColumns() below.
    query.setSQL(QStringLiteral("select trim(s.rdb$field_name) from rdb$relation_constraints c "
                                "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                                "where c.rdb$relation_name = 'USERS' and c.rdb$constraint_type = 'PRIMARY KEY' "
                                "order by s.rdb$field_position"));
    for (query.Open(); !query.Eof(); query.Next())
        key << query.Fields(0).AsString();
    if (!key.isEmpty())
        return key;
    const QStringList dropped = domainColumns();
    query.setSQL(QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields "
                                "where rdb$relation_name = 'USERS' order by rdb$field_position"));
    for (query.Open(); !query.Eof(); query.Next()) {
        const QString column = query.Fields(0).AsString();
        if (!dropped.contains(column))
            key << column;
    }
    return key;
}

// A JSON string, or null.
QByteArray jsonValue(const ibclient::Field &field)
{
    // NULL is settled first and written bare, while an empty text comes out as a pair of quotes.
    if (field.isNull())
        return QByteArrayLiteral("null");
    // QJsonDocument takes only an array or object at the top, so the value goes into a one-element
    // array and the brackets are cut off again: ["abc"] gives "abc". A line break in the value is
    // escaped, which keeps each row on one line.
    const QByteArray array = QJsonDocument(QJsonArray{field.AsString()}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray rowsText(ibclient::Transaction &transaction)
{
    ibclient::Query query(transaction);
    const QStringList key = keyColumns(query);
    // columns, selected and names must keep the same order, key first and then the domain columns,
    // because the row loop pairs them by index.
    const QStringList columns = key + domainColumns();

    QStringList selected;
    for (const QString &column : key)
        // Whatever the key's type, as text a person can search for.
        selected << QStringLiteral("cast(%1 as varchar(1000))").arg(quotedName(column));
    for (const QString &column : domainColumns())
        selected << quotedName(column);
    QList<QByteArray> names;
    for (const QString &column : columns) {
        const QByteArray array = QJsonDocument(QJsonArray{column}).toJson(QJsonDocument::Compact);
        names << array.mid(1, array.size() - 2);
    }
    QStringList keyOrder;
    // Sorts by the columns themselves, not by their text form, so a numeric key puts 2 before 10.
    for (const QString &column : key)
        keyOrder << quotedName(column);
    const QString order = keyOrder.isEmpty() ? QString() : QStringLiteral(" order by ") + keyOrder.join(QStringLiteral(", "));
    query.setSQL(QStringLiteral("select %1 from USERS%2").arg(selected.join(QStringLiteral(", ")), order));
    QByteArray text;
    for (query.Open(); !query.Eof(); query.Next()) {
        text += '{';
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                text += ',';
            text += names[i] + ':' + jsonValue(query.Fields(i));
        }
        text += "}\n";
    }
    query.Close();
    return text;
}

} // namespace

// The path is made absolute here, so a later change of the current folder does not move it, and
// makeFolders needs it so. An empty folder stays empty, and keep refuses it.
DroppedValues::DroppedValues(const QString &folder, const DurabilityCalls &calls)
    : m_folder(folder.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(folder))), m_calls(calls)
{
}

QString DroppedValues::defaultFolder()
{
    const QString state = stateFolder();
    return state.isEmpty() ? QString() : QDir(state).filePath(QStringLiteral("dropped"));
}

QString DroppedValues::fileName(const QString &connectionString, const QDateTime &time)
{
    QString name = connectionString;
    // host:/db/a.fdb becomes host__db_a.fdb. Different strings can end up with the same name,
    // which keep settles by numbering.
    for (QChar &c : name) {
        // Every character a file name cannot hold on Linux or Windows, so that a name is the same on both.
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    // The end of a long path tells most; a file name holds at most 255 bytes.
    const QString suffix = QLatin1Char('_') + time.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) + QStringLiteral(".jsonl");
    // The suffix takes 26 bytes, so at most 214 are left for the name. Stopping at 240 leaves room
    // for the number keep may add.
    while ((name + suffix).toUtf8().size() > 240)
        name.remove(0, 1);
    return name + suffix;
}

QString DroppedValues::keep(ibclient::Transaction &transaction, const QString &connectionString) const
{
    if (m_folder.isEmpty())
        throw ibclient::Exception(texts::droppedValuesNotKept(QString(), texts::noStateFolder()));
    // Read before anything is made on disk, so a failing query leaves no folder or file behind.
    const QByteArray text = rowsText(transaction);

    if (!makeFolders(m_folder))
        throw ibclient::Exception(texts::droppedValuesNotKept(QDir::toNativeSeparators(m_folder), texts::systemReason(errno)));
    const QString base = QDir(m_folder).filePath(fileName(connectionString, QDateTime::currentDateTime()));
    // Never over another file: two runs, or two spellings, in the same second get their own.
    QString path = base;
    int descriptor = -1;
    // The first try is base itself; each name already taken leads to the next, -2, -3 and so on up
    // to -100, put in before the six characters of ".jsonl". Any other error ends the search at
    // once.
    for (int n = 2; descriptor < 0; ++n) {
        descriptor = createNewFile(path);
        if (descriptor < 0 && (errno != EEXIST || n > 100))
            throw ibclient::Exception(texts::droppedValuesNotKept(QDir::toNativeSeparators(path), texts::systemReason(errno)));
        if (descriptor < 0)
            path = base.chopped(6) + QStringLiteral("-%1.jsonl").arg(n);
    }
    const bool written = writeAll(descriptor, text) && m_calls.fsync(descriptor) == 0;
    // Saved before closeFile, which can set errno anew. The file is closed even after a failed
    // write, and a failed close counts as a failure too.
    const int error = errno;
    if (closeFile(descriptor) != 0 || !written) {
        removeFile(path);
        throw ibclient::Exception(
            texts::droppedValuesNotKept(QDir::toNativeSeparators(path), texts::systemReason(written ? errno : error)));
    }
    // The folder's entry for the file must last too.
    syncFolder(m_folder, m_calls);
    return QDir::toNativeSeparators(path);
}

} // namespace fixup
