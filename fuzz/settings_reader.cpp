// The settings reader on files a deployment could write: two passwords from the input, written in
// the documented form (plain, or quoted with \" and \\) inside a layout the input also chooses
// (comments, other groups with the same keys, spaces, CR LF, key order, a key left out). The
// reader must give back exactly the passwords written, or refuse with a message that names the
// file and quotes no password.

#include <fixup/DeploymentSettings.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

QTemporaryDir *folder = nullptr;

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "settings_reader: %s %s\n", what, qPrintable(detail));
    std::abort();
}

// The quoted form: kept whole, outer spaces included.
QString quoted(const QString &value)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

// The plain form is the rest of the line after the spaces around it, so it cannot carry outer
// spaces, and a value in quotes would read as the quoted form.
bool canBePlain(const QString &value)
{
    if (value.trimmed() != value)
        return false;
    return !(value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')));
}

struct Key {
    QString name;
    QString value;
    bool present = true;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    folder = new QTemporaryDir;
    return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    Key keys[2] = {{QStringLiteral("FirstPassword"), {}}, {QStringLiteral("FallbackPassword"), {}}};
    for (Key &key : keys) {
        const std::string bytes = input.ConsumeRandomLengthString(64);
        key.value = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        // A line holds one key: no form carries a line break.
        if (key.value.contains(QLatin1Char('\n')))
            return -1;
    }

    const QString newline = input.ConsumeBool() ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    auto line = [&](const QString &l) { text += l + newline; };
    auto noise = [&] {
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0: line(QStringLiteral("; ") + keys[0].name + QStringLiteral("=commented")); break;
        case 1: line(QStringLiteral("# note")); break;
        case 2: line(QString()); break;
        case 3: line(QStringLiteral("Timeout=30")); break;
        case 4: line(QStringLiteral("   ")); break;
        default: break;
        }
    };
    // Another group with the same keys, which must not leak into [Connection].
    auto otherGroup = [&] {
        line(input.ConsumeBool() ? QStringLiteral("[Other]") : QStringLiteral("[Connection2]"));
        for (const Key &key : keys)
            line(key.name + QStringLiteral("=wrong-") + key.name);
    };

    if (input.ConsumeBool())
        otherGroup();
    noise();
    line(input.ConsumeBool() ? QStringLiteral("[Connection]") : QStringLiteral("  [ Connection ]  "));
    const bool swapped = input.ConsumeBool();
    for (int n = 0; n < 2; ++n) {
        Key &key = keys[swapped ? 1 - n : n];
        noise();
        key.present = input.ConsumeIntegralInRange(0, 15) != 0;
        if (!key.present)
            continue;
        const QString value = canBePlain(key.value) && input.ConsumeBool() ? key.value : quoted(key.value);
        const QString before = input.ConsumeBool() ? QStringLiteral("  ") : QString();
        const QString around = input.ConsumeBool() ? QStringLiteral(" \t") : QString();
        line(before + key.name + around + QLatin1Char('=') + around + value);
    }
    noise();
    if (input.ConsumeBool())
        otherGroup();
    if (input.ConsumeBool() && text.endsWith(newline))
        text.chop(newline.size());

    const QString path = folder->filePath(QStringLiteral("fixup.conf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            fail("cannot write", path);
        const QByteArray bytes = text.toUtf8();
        if (file.write(bytes) != bytes.size())
            fail("cannot write", path);
    }

    fixup::DeploymentSettings settings({path});
    for (const Key &key : keys) {
        std::optional<QString> read;
        QString refusal;
        try {
            read = key.name == keys[0].name ? settings.FirstPassword() : settings.FallbackPassword();
        } catch (const fixup::SettingsError &e) {
            refusal = e.message();
        }
        if (key.present && read != key.value)
            fail(read ? "read back another value for" : "refused a file that holds", key.name + QLatin1Char(' ') + refusal);
        if (!key.present && read)
            fail("read a key the file lacks:", key.name);
        if (read)
            continue;
        if (!refusal.contains(path) || !refusal.contains(key.name))
            fail("the refusal does not name the file and the key:", refusal);
        // Short passwords can be part of any text; a long one showing up was quoted.
        for (const Key &other : keys) {
            if (other.value.size() >= 8 && !key.name.contains(other.value) && !path.contains(other.value)
                && refusal.contains(other.value))
                fail("the refusal quotes a password:", refusal);
        }
    }
    return 0;
}
