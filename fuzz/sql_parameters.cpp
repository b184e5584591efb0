// The :name scanner against a second, independent reading of the SQL text: a character-by-
// character state machine that knows what the server reads as literal text (strings with doubled
// quotes, quoted identifiers, q-strings, both comment forms). Both must find the same names in
// the same order and produce the same text, so the server sees exactly as many ? as names.

#include <ibclient/ParsedSql.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

bool nameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool namePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

QChar closing(QChar open)
{
    switch (open.unicode()) {
    case '(': return QLatin1Char(')');
    case '[': return QLatin1Char(']');
    case '{': return QLatin1Char('}');
    case '<': return QLatin1Char('>');
    default: return open;
    }
}

struct Reading {
    QString text;
    QStringList names;
};

Reading read(const QString &sql)
{
    enum State { Code, Quoted, LineComment, BlockComment, QString_ } state = Code;
    Reading out;
    QChar quote;      // the quote that ends a Quoted run
    QChar qClose;     // the delimiter that, followed by an apostrophe, ends a q-string
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        switch (state) {
        case Code:
            // A q-string starts a token: q' after a name character is a name and a string.
            if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && next == QLatin1Char('\'')
                && i + 2 < sql.size() && (i == 0 || !namePart(sql[i - 1]))) {
                qClose = closing(sql[i + 2]);
                out.text += sql.mid(i, 3);
                i += 2;
                state = QString_;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                out.text += c;
                state = Quoted;
            } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                out.text += QLatin1String("--");
                ++i;
                state = LineComment;
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                out.text += QLatin1String("/*");
                ++i;
                state = BlockComment;
            } else if (c == QLatin1Char(':') && nameStart(next)) {
                qsizetype end = i + 1;
                while (end < sql.size() && namePart(sql[end]))
                    ++end;
                out.names << sql.mid(i + 1, end - i - 1);
                out.text += QLatin1Char('?');
                i = end - 1;
            } else {
                out.text += c;
            }
            break;
        case Quoted:
            // A doubled quote closes and reopens: the same text either way.
            out.text += c;
            if (c == quote)
                state = Code;
            break;
        case LineComment:
            out.text += c;
            if (c == QLatin1Char('\n'))
                state = Code;
            break;
        case BlockComment:
            out.text += c;
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                out.text += next;
                ++i;
                state = Code;
            }
            break;
        case QString_:
            out.text += c;
            if (c == qClose && next == QLatin1Char('\'')) {
                out.text += next;
                ++i;
                state = Code;
            }
            break;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ibclient::ParsedSql parsed(sql);
    const Reading expected = read(sql);
    if (parsed.occurrences() != expected.names || parsed.text() != expected.text) {
        std::fprintf(stderr, "sql_parameters: %s\n  scanner:   %s [%s]\n  reference: %s [%s]\n",
                     qPrintable(sql), qPrintable(parsed.text()),
                     qPrintable(parsed.occurrences().join(QLatin1Char(','))), qPrintable(expected.text),
                     qPrintable(expected.names.join(QLatin1Char(','))));
        std::abort();
    }
    return 0;
}
