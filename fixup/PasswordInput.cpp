#include "fixup/PasswordInput.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/Texts.h"

#include <QStringDecoder>

namespace fixup {

namespace {

QString decoded(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw SettingsError(texts::passwordInputNotUtf8());
    return text;
}

QString askTwice(QTextStream &prompts, const std::function<std::optional<QByteArray>()> &readLine,
                 const QString &prompt, const QString &again)
{
    prompts << prompt << Qt::flush;
    const std::optional<QByteArray> once = readLine();
    if (!once)
        throw SettingsError(texts::passwordInputEnded());
    prompts << again << Qt::flush;
    const std::optional<QByteArray> twice = readLine();
    if (!twice)
        throw SettingsError(texts::passwordInputEnded());
    if (*once != *twice)
        throw SettingsError(texts::passwordsDiffer());
    return decoded(*once);
}

} // namespace

qsizetype maxPasswordInput()
{
    // A stream that goes on past a settings file's size is not a pair of passwords.
    return MaxSettingsFileSize;
}

PasswordPair askPasswords(QTextStream &prompts, const std::function<std::optional<QByteArray>()> &readLine)
{
    PasswordPair pair;
    pair.first = askTwice(prompts, readLine, texts::askFirstPassword(), texts::askFirstPasswordAgain());
    pair.fallback = askTwice(prompts, readLine, texts::askFallbackPassword(), texts::askFallbackPasswordAgain());
    return pair;
}

PasswordPair passwordsFromInput(QByteArray input)
{
    if (input.endsWith('\n'))
        input.chop(1);
    const QList<QByteArray> lines = input.split('\n');
    if (lines.size() < 2)
        throw SettingsError(texts::passwordInputEnded());
    if (lines.size() > 2)
        throw SettingsError(texts::passwordInputTooManyLines());
    return {decoded(lines[0]), decoded(lines[1])};
}

} // namespace fixup
