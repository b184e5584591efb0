// The settings reader on files a deployment could write: two passwords from the input, written in
// the documented form (plain, or quoted with \" and \\, by hand or by settingsValueText) inside
// a layout the input also chooses (comments, other groups with the same keys, spaces, CR LF, key
// order, a key left out or given twice, a file too large). The reader must give back exactly the
// passwords written, or refuse what the rules refuse with a message that names the file and
// quotes no password.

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
    int lines = 0;  // how often the file gives it in [Connection]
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
        // A line holds one key: no form carries a line break, and the writer says so.
        if (key.value.contains(QLatin1Char('\n')) || key.value.contains(QLatin1Char('\r'))) {
            try {
                fixup::settingsValueText(key.value);
            } catch (const fixup::SettingsError &) {
                if (key.value.contains(QLatin1Char('\n')))
                    return -1;
                continue;  // a CR alone still fits a line written by hand
            }
            fail("the writer took a line break");
        }
    }
    int otherKeys = 0;

    const QString newline = input.ConsumeBool() ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    auto line = [&](const QString &l) { text += l + newline; };
    auto noise = [&] {
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0: line(QStringLiteral("; ") + keys[0].name + QStringLiteral("=commented")); break;
        case 1: line(QStringLiteral("# note")); break;
        case 2: line(QString()); break;
        case 3: line(QStringLiteral("Timeout%1=30").arg(++otherKeys)); break;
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
        const int choice = input.ConsumeIntegralInRange(0, 31);
        key.lines = choice == 0 ? 0 : choice == 1 ? 2 : 1;
        for (int k = 0; k < key.lines; ++k) {
            QString value;
            switch (input.ConsumeIntegralInRange(0, 2)) {
            case 0:
                value = canBePlain(key.value) ? key.value : quoted(key.value);
                break;
            case 1:
                value = quoted(key.value);
                break;
            default:
                if (key.value.contains(QLatin1Char('\r')))
                    value = quoted(key.value);
                else
                    value = fixup::settingsValueText(key.value);
                break;
            }
            const QString before = input.ConsumeBool() ? QStringLiteral("  ") : QString();
            const QString around = input.ConsumeBool() ? QStringLiteral(" \t") : QString();
            line(before + key.name + around + QLatin1Char('=') + around + value);
        }
    }
    noise();
    if (input.ConsumeBool())
        otherGroup();
    // Past the size limit: refused whole, never cut.
    if (input.ConsumeIntegralInRange(0, 63) == 0) {
        const int size = input.ConsumeIntegralInRange(60, 70) * 1024;
        while (text.toUtf8().size() < size)
            line(QStringLiteral("; ") + QString(1000, QLatin1Char('x')));
    }
    if (input.ConsumeBool() && text.endsWith(newline))
        text.chop(newline.size());

    const QString path = folder->filePath(QStringLiteral("fixup.conf"));
    const QByteArray bytes = text.toUtf8();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            fail("cannot write", path);
        if (file.write(bytes) != bytes.size())
            fail("cannot write", path);
    }
    const bool tooLarge = bytes.size() > fixup::MaxSettingsFileSize;
    const bool twice = keys[0].lines > 1 || keys[1].lines > 1;

    fixup::DeploymentSettings settings({path});
    for (const Key &key : keys) {
        std::optional<QString> read;
        QString refusal;
        try {
            read = key.name == keys[0].name ? settings.FirstPassword() : settings.FallbackPassword();
        } catch (const fixup::SettingsError &e) {
            refusal = e.message();
        }
        const bool refused = tooLarge || twice || key.lines == 0;
        if (!refused && read != key.value)
            fail(read ? "read back another value for" : "refused a file that holds", key.name + QLatin1Char(' ') + refusal);
        if (refused && read)
            fail("read a file the rules refuse, key", key.name);
        if (read)
            continue;
        if (!refusal.contains(path))
            fail("the refusal does not name the file:", refusal);
        if (!tooLarge && !twice && !refusal.contains(key.name))
            fail("the refusal does not name the missing key:", refusal);
        if (!tooLarge && twice
            && !((keys[0].lines > 1 && refusal.contains(keys[0].name)) || (keys[1].lines > 1 && refusal.contains(keys[1].name))))
            fail("the refusal does not name the key given twice:", refusal);
        // Short passwords can be part of any text; a long one showing up was quoted.
        for (const Key &other : keys) {
            if (other.value.size() >= 8 && !key.name.contains(other.value) && !path.contains(other.value)
                && refusal.contains(other.value))
                fail("the refusal quotes a password:", refusal);
        }
    }
    return 0;
}
