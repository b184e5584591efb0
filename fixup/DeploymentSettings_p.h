#pragma once

// What the settings reader and writer ask of the system they run on, one file per system.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fixup::settingsfiles {

// The user's file, then the machine-wide ones.
QStringList defaultFiles();

// Whether path has a directory entry of any kind, or one that cannot be looked at (a folder
// we may not search): either is refused when read, never passed over.
bool hasEntry(const QString &path);

// The bytes of the settings file at path, after the system's rules for a file that holds
// secrets (its type, and where the system has them, its owner and mode), at most
// MaxSettingsFileSize of them. Throws SettingsError.
QByteArray readBytes(const QString &path);

// The --check-settings line for a file that passed those rules.
QString rulesPassedText();

} // namespace fixup::settingsfiles
