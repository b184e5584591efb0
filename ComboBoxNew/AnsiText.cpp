/*
 * Converts between UTF-16 text and single bytes of one code page, and builds case tables on top of
 * that conversion. encodeChar and decodeChar hold the mapping: two ranges follow by arithmetic,
 * and the 64 bytes between them go through kHighHalf. encode and decode apply them to whole texts,
 * one byte per UTF-16 unit. The two tables are built on first use and then shared; upperCased
 * reads upperTable and turns to Unicode mapping only for characters that have no byte.
 */
#include "ComboBoxNew/AnsiText_p.h"

#include <QLocale>

namespace ComboBoxNew::AnsiText {

namespace {

// 0x80..0xBF; 0x98 has no character. 0xC0..0xFF are U+0410..U+044F.
constexpr char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Each byte starts mapped to itself and changes only if its upper case encodes back to one byte.
// So 0xE0 (U+0430) becomes 0xC0 (U+0410), while 0xB5 (U+00B5) stays, since its capital U+039C has
// no byte.
std::array<unsigned char, 256> buildUpperTable()
{
    const QLocale locale;  // the user's locale, unless the program chose another
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[b] = static_cast<unsigned char>(b);
        const char16_t c = decodeChar(static_cast<unsigned char>(b));
        // Both byte 0 and the unassigned 0x98 decode to 0; each keeps its own value.
        if (c == 0)
            continue;
        const QString upper = locale.toUpper(QString(QChar(c)));
        unsigned char mapped;
        if (upper.size() == 1 && encodeChar(upper.at(0).unicode(), mapped))
            table[b] = mapped;
    }
    return table;
}

} // namespace

bool encodeChar(char16_t c, unsigned char &byte)
{
    if (c < 0x80) {
        byte = static_cast<unsigned char>(c);
        return true;
    }
    if (c >= 0x0410 && c <= 0x044F) {
        byte = static_cast<unsigned char>(c - 0x0410 + 0xC0);
        return true;
    }
    // U+0401 sits at index 40, giving 0xA8. The empty slot for 0x98 is never matched, because a
    // zero character has already returned as byte 0.
    for (int i = 0; i < 64; ++i) {
        if (kHighHalf[i] == c) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    // byte is left unwritten here, so callers may read it only after true.
    return false;
}

char16_t decodeChar(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return static_cast<char16_t>(0x0410 + byte - 0xC0);
    return kHighHalf[byte - 0x80];
}

bool encode(QStringView text, std::string &out)
{
    // One byte per character: the room is made once, not per byte.
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(text.size()));
    // Taken after the resize, which may move the buffer.
    char *next = out.data() + at;
    for (const QChar ch : text) {
        unsigned char b;
        if (!encodeChar(ch.unicode(), b))
            return false;
        *next++ = static_cast<char>(b);
    }
    return true;
}

QString decode(std::string_view bytes)
{
    // The loop must fill every position, as the characters start uninitialized.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes)
        *out++ = QChar(decodeChar(static_cast<unsigned char>(b)));
    return text;
}

const std::array<unsigned char, 256> &upperTable()
{
    // The locale is read at the first call; a later change of the default locale does not alter
    // the table.
    static const std::array<unsigned char, 256> table = buildUpperTable();
    return table;
}

const std::array<char16_t, 256> &foldTable()
{
    // Entries are characters, not bytes, because a folded form may lie outside the code page: 0xB5
    // gives U+03BC.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> folded{};
        for (int b = 0; b < 256; ++b)
            folded[b] = QChar(decodeChar(static_cast<unsigned char>(b))).toCaseFolded().unicode();
        return folded;
    }();
    return table;
}

QString upperCased(QStringView text)
{
    const auto &table = upperTable();
    QString upper(text.size(), Qt::Uninitialized);
    QChar *out = upper.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        unsigned char b;
        if (encodeChar(ch.unicode(), b)) {
            *out++ = QChar(decodeChar(table[b]));
        } else if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // A letter beyond U+FFFF has its case too (Deseret, Osage, Adlam), and its upper case
            // is beyond U+FFFF as well: the text keeps its length.
            const char32_t letter = QChar::surrogateToUcs4(ch, text[i + 1]);
            char32_t mapped = QChar::toUpper(letter);
            if (!QChar::requiresSurrogates(mapped))
                mapped = letter;
            *out++ = QChar(QChar::highSurrogate(mapped));
            *out++ = QChar(QChar::lowSurrogate(mapped));
            // Steps over the low surrogate, already consumed with its high half.
            ++i;
        } else if (ch.isSurrogate()) {
            *out++ = ch;
        } else {
            *out++ = ch.toUpper();
        }
    }
    return upper;
}

} // namespace ComboBoxNew::AnsiText
