#include "MessDlgs/CancelCaption.h"

#include "MessDlgs/CodePage.h"

#include <array>

namespace MessDlgs {

namespace {

struct Caption {
    const char *bytes;
    unsigned codePage; // 0 for plain ASCII
};

// Row 0 also stands for every index from 10 up.
constexpr std::array<Caption, 10> captions{{
    {"Cancel", 0},
    {"\xCE\xF2\xEC\xE5\xED\xE0", 1251},
    {"Cancela", 0},
    {"Vazge\xE7", 1254},
    {"Abbrechen", 0},
    {"Annuleren", 0},
    {"Annuler", 0},
    {"\xA2\xEA\xF5\xF1\xEF", 1253},
    {"Cancelar", 0},
    {"\xCE\xF2\xEC\xFF\xED\xE0", 1251},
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
    return fromCodePage(caption.bytes, caption.codePage);
}

} // namespace MessDlgs
