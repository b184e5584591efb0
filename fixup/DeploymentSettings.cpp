#include "fixup/DeploymentSettings.h"

#include "fixup/Texts.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace fixup {

namespace {

const QString relativePath = QStringLiteral("fixup/fixup.conf");

QString unquote(const QString &value)
{
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return value;
    QString out;
    for (qsizetype i = 1; i < value.size() - 1; ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size() - 1)
            ++i;
        out += value[i];
    }
    return out;
}

// Refuses what a secret must not be kept in: a file others can read or write.
void checkPrivate(const QString &file)
{
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        throw SettingsError(texts::settingsUnreadable(file));
    if (info.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH))
        throw SettingsError(texts::settingsNotPrivate(file));
}

} // namespace

QStringList DeploymentSettings::defaultFiles()
{
    QStringList files;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << folder + QLatin1Char('/') + relativePath;
    return files;
}

DeploymentSettings::DeploymentSettings(QStringList candidates) : m_candidates(std::move(candidates)) {}

QString DeploymentSettings::FirstPassword()
{
    return value(QStringLiteral("FirstPassword"));
}

QString DeploymentSettings::FallbackPassword()
{
    return value(QStringLiteral("FallbackPassword"));
}

QString DeploymentSettings::value(const QString &key)
{
    if (!m_values)
        load();
    const auto found = m_values->constFind(key);
    if (found == m_values->constEnd())
        throw SettingsError(texts::settingsKeyMissing(m_file, key));
    return *found;
}

void DeploymentSettings::load()
{
    for (const QString &candidate : m_candidates) {
        if (QFile::exists(candidate)) {
            m_file = candidate;
            break;
        }
    }
    if (m_file.isEmpty())
        throw SettingsError(texts::settingsMissing(m_candidates));
    checkPrivate(m_file);
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsError(texts::settingsUnreadable(m_file));
    m_values = parseConnectionGroup(QString::fromUtf8(file.readAll()));
}

QHash<QString, QString> parseConnectionGroup(const QString &text)
{
    QHash<QString, QString> values;
    bool inGroup = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            inGroup = trimmed.mid(1, trimmed.size() - 2).trimmed() == QLatin1String("Connection");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals < 0)
            continue;
        values.insert(line.left(equals).trimmed(), unquote(line.mid(equals + 1).trimmed()));
    }
    return values;
}

} // namespace fixup
