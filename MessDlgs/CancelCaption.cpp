/*
 * Looks up the Cancel caption for a language in one fixed table. Both public functions go through
 * captionFor, so the raw bytes and the decoded text come from the same row.
 */
#include "MessDlgs/CancelCaption.h"

#include <QStringDecoder>

#include <array>

namespace MessDlgs {

namespace {

struct Caption {
    const char *bytes;
    const char *codePage; // null for plain ASCII
};

// Row 0 also stands for every index from 10 up.
constexpr std::array<Caption, 10> captions{{
    {"Cancel", nullptr},
    {"\xCE\xF2\xEC\xE5\xED\xE0", "windows-1251"},
    {"Cancela", nullptr},
    {"Vazge\xE7", "windows-1254"},
    {"Abbrechen", nullptr},
    {"Annuleren", nullptr},
    {"Annuler", nullptr},
    {"\xA2\xEA\xF5\xF1\xEF", "windows-1253"},
    {"Cancelar", nullptr},
    {"\xCE\xF2\xEC\xFF\xED\xE0", "windows-1251"},
}};

const Caption &captionFor(DialogLanguage language)
{
    // The top bit is masked off first: 137 becomes 9 and picks the last row, while 10 is past the
    // end and falls back to row 0.
    const unsigned index = language & 0x7F;
    return captions[index < captions.size() ? index : 0];
}

} // namespace

QByteArray CancelCaption(DialogLanguage language)
{
    return QByteArray(captionFor(language).bytes);
}

QString cancelCaptionText(DialogLanguage language)
{
    const Caption &caption = captionFor(language);
    if (!caption.codePage)
        return QString::fromLatin1(caption.bytes);
    // The bytes mean nothing without their code page, so the row names the decoder to use.
    QStringDecoder decode(caption.codePage);
    return decode(QByteArray(caption.bytes));
}

} // namespace MessDlgs
