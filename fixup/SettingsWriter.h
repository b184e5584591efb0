#pragma once

#include "fixup/DurableFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <optional>

namespace fixup {

// Where --set-passwords writes, and who may read what it writes.
struct SettingsTarget {
    QString file;
    bool system = false;              // owned by root
    std::optional<gid_t> group;       // system only: this group may read it (mode 0640)
};

// The user's own file, or the first system-wide file the reader looks at,
// both taken from the reader's list of candidates. Throws SettingsError for a
// system file asked for without root's rights or for a group that does not exist.
SettingsTarget settingsTarget(bool system, const QString &groupName,
                              const QStringList &candidates);

// The whole settings file for the two passwords, each written so that the
// reader gives it back exactly. Throws SettingsError, naming which password,
// for one that is empty, holds a line break, or has a character WIN1251
// cannot carry (the connection could never send it).
QByteArray settingsFileText(const QString &first, const QString &fallback);

// Throws SettingsError when the running user may not create files in the
// target's folder (or the nearest folder above it that is there): asked before
// the passwords are, so that nobody types them in vain.
void checkWritable(const SettingsTarget &target);

// Puts text in place of target.file all at once: a temporary file in the same
// folder, created with mode 0600, given its owner and mode, flushed to disk and
// renamed over the old file, then the folder flushed so that the rename lasts.
// On failure the old file is left as it was, no temporary file remains, and
// SettingsError says why.
void writeSettingsFile(const SettingsTarget &target, const QByteArray &text, const DurabilityCalls &calls = {});

} // namespace fixup
