/*
 * Finds, vets and reads the configuration file that holds the two connection passwords. The first
 * candidate that exists is the one used: if it is refused, the later ones are not tried. Reading
 * goes through one open descriptor, from the checks of type, owner, mode and size to strict UTF-8
 * decoding and the parser for the Connection group. DeploymentSettings does this on the first
 * request for a value and keeps the result, while checkSettings() runs the same steps to give a
 * verdict. Problems travel as SettingsError.
 */
#include "fixup/DeploymentSettings.h"

#include "fixup/Texts.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fixup {

namespace {

const QString relativePath = QStringLiteral("fixup/fixup.conf");
const QString firstKey = QStringLiteral("FirstPassword");
const QString fallbackKey = QStringLiteral("FallbackPassword");

// Closes the file on every way out, including the exceptions thrown while it is being checked.
// Copying is ruled out because two owners would close the same descriptor twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Falls back to the numeric id when the user has no entry or the lookup fails, so that the error
// text can still name an owner.
QString userName(uid_t uid)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// A secret the running user keeps to himself, or one that root shares with a
// group of operators: the rule trusted tools apply to a key file.
void checkOwnerAndMode(const QString &path, const struct stat &info)
{
    // The effective user counts, since the file is opened with that user's rights. Our own file
    // passes with mode 0600 but not 0640; root's passes with 0640 but not with 0660 or 0644, as
    // the group may read but not write and others get nothing.
    const uid_t me = ::geteuid();
    const mode_t mode = info.st_mode & 07777;
    const bool ownAndPrivate = info.st_uid == me && (mode & (S_IRWXG | S_IRWXO)) == 0;
    const bool rootsAndShared = info.st_uid == 0 && (mode & (S_IWGRP | S_IRWXO)) == 0;
    if (ownAndPrivate || rootsAndShared)
        return;
    if (info.st_uid == me)
        throw SettingsError(texts::settingsNotPrivate(path));
    if (info.st_uid == 0)
        throw SettingsError(texts::settingsSharedNotPrivate(path));
    throw SettingsError(texts::settingsForeignOwner(path, userName(info.st_uid)));
}

QByteArray readAtMost(int fd, qint64 limit, const QString &path)
{
    QByteArray bytes;
    // The one byte beyond the limit tells a file of exactly the limit from a longer one without
    // reading the rest.
    bytes.resize(limit + 1);
    qint64 total = 0;
    while (total <= limit) {
        const ssize_t n = ::read(fd, bytes.data() + total, size_t(limit + 1 - total));
        // A signal interrupted the read before any data arrived; that is no failure, so it is
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw SettingsError(texts::settingsUnreadable(path));
        if (n == 0)
            break;
        total += n;
    }
    // It grew after the size was checked.
    if (total > limit)
        throw SettingsError(texts::settingsTooLarge(path));
    bytes.resize(total);
    return bytes;
}

std::optional<QString> unquoted(const QString &value)
{
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return value;
    QString out;
    const qsizetype end = value.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        QChar c = value[i];
        if (c == QLatin1Char('"'))
            return std::nullopt;
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= end)
                return std::nullopt;
            c = value[++i];
            if (c != QLatin1Char('"') && c != QLatin1Char('\\'))
                return std::nullopt;
        }
        out += c;
    }
    return out;
}

} // namespace

// Qt lists the folders by priority with the user's own first, so that file is preferred to the
// system-wide ones.
QStringList DeploymentSettings::defaultFiles()
{
    QStringList files;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << folder + QLatin1Char('/') + relativePath;
    return files;
}

QString DeploymentSettings::chooseFile(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        struct stat info {};
        // lstat does not follow links, so a link that leads nowhere is chosen too and refused on
        // opening, instead of quietly giving way to a later candidate.
        if (::lstat(QFile::encodeName(candidate).constData(), &info) == 0)
            return candidate;
        // Present but out of reach (a folder we may not search): refused when read, not skipped.
        if (errno != ENOENT && errno != ENOTDIR)
            return candidate;
    }
    return QString();
}

DeploymentSettings::DeploymentSettings(QStringList candidates) : m_candidates(std::move(candidates)) {}

QString DeploymentSettings::FirstPassword()
{
    return value(firstKey);
}

QString DeploymentSettings::FallbackPassword()
{
    return value(fallbackKey);
}

QString DeploymentSettings::value(const QString &key)
{
    // The file is read once, at the first request. If load() throws, m_values stays unset and the
    // next request tries again.
    if (!m_values)
        load();
    const auto found = m_values->constFind(key);
    if (found == m_values->constEnd())
        throw SettingsError(texts::settingsKeyMissing(m_file, key));
    return *found;
}

void DeploymentSettings::load()
{
    // Stored before reading, because the message about a missing key names this file.
    m_file = chooseFile(m_candidates);
    if (m_file.isEmpty())
        throw SettingsError(texts::settingsMissing(m_candidates));
    m_values = readSettingsFile(m_file);
}

QHash<QString, QString> readSettingsFile(const QString &path)
{
    // Non-blocking, so that a FIFO or a device cannot hold the program before fstat refuses it.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    // Asks the open descriptor, not the path, so that the file checked is the one read even if the
    // path is replaced in between.
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
        throw SettingsError(texts::settingsUnreadable(path));
    if (!S_ISREG(info.st_mode))
        throw SettingsError(texts::settingsNotRegularFile(path));
    checkOwnerAndMode(path, info);
    if (info.st_size > MaxSettingsFileSize)
        throw SettingsError(texts::settingsTooLarge(path));
    const QByteArray bytes = readAtMost(fd.get(), MaxSettingsFileSize, path);
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion happens on assignment to a QString; with auto here, hasError() would be asked
    // before anything was decoded.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw SettingsError(texts::settingsNotUtf8(path));
    return parseConnectionGroup(text, path);
}

// Outside the Connection group, and for lines without an equals sign, content is skipped without
// an error. Comments are recognised only at the start of a line, so a # or ; further along belongs
// to the value.
QHash<QString, QString> parseConnectionGroup(const QString &text, const QString &file)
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
            // Any other group header switches collecting off again. The name is case-sensitive,
            // but blanks inside the brackets are allowed. If the group appears twice, both parts
            // share one set of keys, and a key repeated across them is refused.
            inGroup = trimmed.mid(1, trimmed.size() - 2).trimmed() == QLatin1String("Connection");
            continue;
        }
        // Splits at the first equals sign, so key=a=b gives the value a=b.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // A secret set twice is a deployment mistake that the one connection message would hide.
        if (values.contains(key))
            throw SettingsError(texts::settingsDuplicateKey(file, key));
        // Trimmed before the quotes are removed, so blanks at either end survive only inside
        // quotes.
        const std::optional<QString> value = unquoted(line.mid(equals + 1).trimmed());
        if (!value)
            throw SettingsError(texts::settingsBadQuoting(file, key));
        values.insert(key, *value);
    }
    return values;
}

// Writes a value so that parseConnectionGroup() reads back the same text. A line break is refused
// because the parser works line by line and has no escape for it.
QString settingsValueText(const QString &value)
{
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        throw SettingsError(texts::settingsValueHasLineBreak());
    // Quotes are needed only where reading would alter the value: outer blanks would be trimmed,
    // and enclosing quotes removed. So a"b is written as it is.
    const bool looksQuoted = value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
    if (!looksQuoted && value.trimmed() == value)
        return value;
    QString quoted = value;
    // Backslashes must be doubled first; the other way round, those just added before the quotes
    // would be doubled too.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Reports the first problem found as text instead of throwing SettingsError. usable becomes true
// only after the file has been read and both keys are present.
SettingsCheck checkSettings(const QStringList &candidates)
{
    SettingsCheck check;
    check.file = DeploymentSettings::chooseFile(candidates);
    if (check.file.isEmpty()) {
        check.verdict = texts::settingsMissing(candidates);
        return check;
    }
    try {
        const QHash<QString, QString> values = readSettingsFile(check.file);
        for (const QString &key : {firstKey, fallbackKey}) {
            if (!values.contains(key)) {
                check.verdict = texts::settingsKeyMissing(check.file, key);
                return check;
            }
        }
        check.usable = true;
        check.verdict = texts::settingsInOrder(check.file);
    } catch (const SettingsError &e) {
        check.verdict = e.message();
    }
    return check;
}

} // namespace fixup
