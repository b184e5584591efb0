#include "fixup/DeploymentSettings.h"

#include "fixup/Texts.h"

#include "fixup/DeploymentSettings_p.h"
#include "fixup/SettingsProtection.h"
#include "fixup/SettingsTexts.h"

#include <QStringDecoder>

namespace fixup {

namespace {

const QString firstKey = QStringLiteral("FirstPassword");
const QString fallbackKey = QStringLiteral("FallbackPassword");
const QString protectionKey = QStringLiteral("Protection");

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

// A protected value is the system's blob in base64; what it holds is the password in UTF-8.
QString unprotectedValue(SettingsProtection protection, const QString &key, const QString &text,
                         const QString &file)
{
    const auto blob = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A character outside Latin-1 becomes a question mark, which base64 refuses too.
    if (!blob || blob.decoded.isEmpty())
        throw SettingsError(texts::settingsNotDecryptable(file, key));
    const QByteArray bytes = unprotectBytes(protection, key, blob.decoded, file);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString password = decoder.decode(bytes);
    if (decoder.hasError())
        throw SettingsError(texts::settingsNotDecryptable(file, key));
    return password;
}

} // namespace

QStringList DeploymentSettings::defaultFiles()
{
    return settingsfiles::defaultFiles();
}

QString DeploymentSettings::chooseFile(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        if (settingsfiles::hasEntry(candidate))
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

SettingsContents readSettings(const QString &path)
{
    const QByteArray bytes = settingsfiles::readBytes(path);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw SettingsError(texts::settingsNotUtf8(path));
    SettingsContents contents;
    contents.values = parseConnectionGroup(text, path);
    const auto word = contents.values.constFind(protectionKey);
    if (word == contents.values.constEnd())
        return contents;
    const std::optional<SettingsProtection> protection = protectionNamed(*word);
    if (!protection)
        throw SettingsError(texts::settingsUnknownProtection(path));
    contents.protection = *protection;
    contents.values.remove(protectionKey);
    for (const QString &key : {firstKey, fallbackKey}) {
        const auto found = contents.values.find(key);
        if (found == contents.values.end())
            continue;
        *found = unprotectedValue(contents.protection, key, *found, path);
    }
    return contents;
}

QHash<QString, QString> readSettingsFile(const QString &path)
{
    return readSettings(path).values;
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

QString protectionWord(SettingsProtection protection)
{
    switch (protection) {
    case SettingsProtection::ThisUser:
        return QStringLiteral("dpapi-user");
    case SettingsProtection::ThisMachine:
        return QStringLiteral("dpapi-machine");
    case SettingsProtection::ClearText:
        break;
    }
    return QString();
}

std::optional<SettingsProtection> protectionNamed(const QString &word)
{
    for (const SettingsProtection protection : {SettingsProtection::ThisUser, SettingsProtection::ThisMachine}) {
        if (word == protectionWord(protection))
            return protection;
    }
    return std::nullopt;
}

} // namespace fixup
