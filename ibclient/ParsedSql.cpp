/*
 * Copies SQL text in one pass from left to right, putting ? where a parameter stands and noting
 * its name. Each branch takes a whole string, comment or parameter and moves i past it, so a colon
 * inside quoted text is never examined. An unclosed string or block comment runs to the end of the
 * text.
 */
#include "ParsedSql.h"

namespace ibclient {

namespace {

// A digit cannot start a name, so the colon in an array slice such as [1:3] stays as it is.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The delimiter that closes a q-string opened with open.
QChar closingOf(QChar open)
{
    switch (open.unicode()) {
    case '(': return QLatin1Char(')');
    case '[': return QLatin1Char(']');
    case '{': return QLatin1Char('}');
    case '<': return QLatin1Char('>');
    default: return open;
    }
}

} // namespace

ParsedSql::ParsedSql(const QString &sql)
{
    const qsizetype n = sql.size();
    m_text.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        // In a name ending in q the letter belongs to the name, and a quote after it opens an
        // ordinary string.
        const bool startsToken = i == 0 || !isNamePart(sql[i - 1]);
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && next == QLatin1Char('\'') && startsToken && i + 2 < n) {
            // q'<open>...<close>': quotes inside are literal; it ends at the closing delimiter
            // followed by a quote.
            const QString close = QString(closingOf(sql[i + 2])) + QLatin1Char('\'');
            // The search starts after the opening delimiter: in q'{a'b}' the closing pair is found
            // at 6, so end is 8 and the inner quote is passed over.
            qsizetype end = sql.indexOf(close, i + 3);
            end = end < 0 ? n : end + 2;
            m_text += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside is an escaped quote: the scan just reopens the string.
            qsizetype end = sql.indexOf(c, i + 1);
            end = end < 0 ? n : end + 1;
            m_text += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            m_text += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            m_text += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char(':') && isNameStart(next)) {
            qsizetype end = i + 1;
            while (end < n && isNamePart(sql[end]))
                ++end;
            // "a = :id or b = :id" becomes "a = ? or b = ?" and records id twice.
            m_occurrences << sql.mid(i + 1, end - i - 1);
            m_text += QLatin1Char('?');
            i = end;
        } else {
            m_text += c;
            ++i;
        }
    }
}

} // namespace ibclient
