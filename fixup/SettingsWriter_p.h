#pragma once

// What the settings writer asks of the system it runs on, one file per system.

#include "fixup/SettingsWriter.h"

#include <QString>

namespace fixup::settingswriter {

// A new file in folder for the settings of target, made exclusively (never one that is there)
// and given the target's owner and access before a byte is in it: the user alone for the
// user's file; root (on Windows SYSTEM and the administrators) and the group for reading for
// the machine's. fd -1 with errno set when it cannot be made; SettingsError for a group that
// is gone.
struct Temporary {
    int fd = -1;
    QString path;
};
Temporary createTemporary(const QString &folder, const SettingsTarget &target);

} // namespace fixup::settingswriter
