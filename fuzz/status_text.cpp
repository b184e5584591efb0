// The text of a DatabaseError, composed from status vectors of the shapes the client library
// hands back: error and warning clusters with string, counted-string and number arguments,
// interpreted texts, operating-system codes and SQLSTATEs, with texts of any bytes and length.
// The composer must never read past what it was given, keep the primary code and show every
// line the client library renders, decoded from WIN1251, without the final full stop (a cut
// line's "..." stays).

#include <ibclient/ClientApi.h>
#include <ibclient/DatabaseError.h>
#include <ibclient/Win1251.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char *what, const QString &message)
{
    std::fprintf(stderr, "status_text: %s\n  message: %s\n", what, qPrintable(message));
    std::abort();
}

ISC_STATUS code(FuzzedDataProvider &input)
{
    // Mostly known codes of the engine's first facilities, sometimes anything at all.
    if (input.ConsumeIntegralInRange(0, 7) == 0)
        return input.ConsumeIntegral<ISC_STATUS>();
    return isc_arith_except + input.ConsumeIntegralInRange<ISC_STATUS>(0, 1200);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    std::deque<std::string> texts;  // the vector points into these; a deque never moves them
    std::vector<ISC_STATUS> status;
    auto text = [&](size_t maxLength) {
        texts.push_back(input.ConsumeRandomLengthString(maxLength));
        return texts.back().c_str();
    };

    const int clusters = input.ConsumeIntegralInRange(1, 6);
    for (int n = 0; n < clusters; ++n) {
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            status.push_back(isc_arg_interpreted);
            status.push_back(reinterpret_cast<ISC_STATUS>(text(2000)));
            break;
        case 1:
            status.push_back(isc_arg_unix);
            status.push_back(input.ConsumeIntegral<int>());
            break;
        default:
            status.push_back(n > 0 && input.ConsumeIntegralInRange(0, 3) == 0 ? isc_arg_warning : isc_arg_gds);
            status.push_back(code(input));
            break;
        }
        for (int a = input.ConsumeIntegralInRange(0, 4); a > 0; --a) {
            switch (input.ConsumeIntegralInRange(0, 3)) {
            case 0:
                status.push_back(isc_arg_string);
                status.push_back(reinterpret_cast<ISC_STATUS>(text(2000)));
                break;
            case 1: {
                const char *s = text(2000);
                status.push_back(isc_arg_cstring);
                status.push_back(ISC_STATUS(input.ConsumeIntegralInRange<size_t>(0, texts.back().size())));
                status.push_back(reinterpret_cast<ISC_STATUS>(s));
                break;
            }
            case 2:
                status.push_back(isc_arg_number);
                status.push_back(input.ConsumeIntegral<ISC_LONG>());
                break;
            default:
                status.push_back(isc_arg_sql_state);
                status.push_back(reinterpret_cast<ISC_STATUS>(text(5)));
                break;
            }
        }
    }
    status.push_back(isc_arg_end);
    if (status[0] != isc_arg_gds)
        status.insert(status.begin(), {isc_arg_gds, isc_random});

    const ibclient::DatabaseError error(status.data());
    const QString message = error.message();
    if (error.errorCode() != status[1])
        fail("another primary code", message);

    // The same vector read again with room for any line: the message is these lines, decoded,
    // joined by CR LF, without a final full stop. A line that nearly fills 1 KiB or more may come
    // cut: an interpreted text plainly, a formatted message marked with "...", already a little
    // before the buffer is full. The vector does not say which line came from which, so each
    // such line may take any of these forms.
    std::vector<QByteArray> lines;
    std::vector<char> wide(1 << 16);
    const ISC_STATUS *cursor = status.data();
    while (ibclient::ClientApi::library().fb_interpret(wide.data(), unsigned(wide.size()), &cursor) > 0)
        lines.emplace_back(wide.data());
    auto forms = [](const QByteArray &line) {
        QList<QByteArray> result;
        if (line.size() <= 1023)
            result << line;
        if (line.size() >= 1020) {
            result << line.left(1023) << line.left(1020) + "...";
        }
        return result;
    };
    int combinations = 1;
    for (const QByteArray &line : lines)
        combinations *= int(forms(line).size());
    bool matched = false;
    QString expected;
    for (int choice = 0; choice < combinations && !matched; ++choice) {
        QStringList decoded;
        int rest = choice;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = forms(line);
            decoded << ibclient::Win1251::decode(f[rest % f.size()]);
            rest /= int(f.size());
        }
        expected = decoded.join(QStringLiteral("\r\n"));
        if (expected.endsWith(QLatin1Char('.')) && !expected.endsWith(QLatin1String("...")))
            expected.chop(1);
        matched = message == expected;
    }
    if (!matched)
        fail("another text than the vector holds",
             QStringLiteral("%1 characters, ending %2\n  expected: %3 characters, ending %4")
                 .arg(message.size()).arg(message.right(8)).arg(expected.size()).arg(expected.right(8)));
    return 0;
}
