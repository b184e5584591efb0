#pragma once

#include "fixup/DurableFile.h"

#include <QDateTime>
#include <QString>

namespace ibclient {
class Transaction;
} // namespace ibclient

namespace fixup {

// Keeps what the repair's column drop takes away: before the drop, every row of USERS with its
// key and the three domain columns goes into a file of its own for the database, written and
// flushed to disk first, so that the drop runs only once the values are safe.
//
// The file is JSON Lines in UTF-8, one object per row: the key columns (USERS' primary key, or
// every other column when it has none), then the three columns, in that order, each value a
// string or null, so that NULL stays apart from an empty text and a script reads it back
// exactly. The folder is made 0700 and the file 0600: the values are the users' own (on Windows
// both have what the user's own %LOCALAPPDATA% gives them).
class DroppedValues {
public:
    // "dropped" in the state folder: $XDG_STATE_HOME/fixup/dropped, else ~/.local/state/fixup/dropped;
    // %LOCALAPPDATA%\fixup\dropped on Windows. Empty when none is known.
    static QString defaultFolder();

    // A relative folder is taken from the current one. calls flush the file and the folder.
    explicit DroppedValues(const QString &folder, const DurabilityCalls &calls = {});
    const QString &folder() const { return m_folder; }

    // Reads the rows in the transaction (the one that is about to drop the columns, with USERS
    // reserved, so that the file holds exactly what the drop takes) and writes them; returns the
    // file's path, in the system's own form. Throws
    // ibclient::Exception, with a Bulgarian message that names the file or folder and says why,
    // when they cannot be read or the file cannot be written whole and flushed; nothing is left
    // behind then. Never writes over a file that is there: a second run in the same second gets
    // a name of its own.
    QString keep(ibclient::Transaction &transaction, const QString &connectionString) const;

    // The file's name: the database's connection string made a file name, then the time
    // (local, to the second), ".jsonl".
    static QString fileName(const QString &connectionString, const QDateTime &time);

private:
    QString m_folder;
    DurabilityCalls m_calls;
};

} // namespace fixup
