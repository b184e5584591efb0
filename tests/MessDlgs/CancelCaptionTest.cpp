/*
 * Checks against one table that CancelCaption gives a language's caption as bytes and
 * cancelCaptionText gives the same caption as Unicode text.
 */
#include <MessDlgs/CancelCaption.h>

#include <gtest/gtest.h>

using namespace MessDlgs;

TEST(CancelCaption, GivesTheBytesAndTheWordOfEachLanguage)
{
    struct Row { int language; QByteArray bytes; QString text; };
    // Numbers 9 and 137 share one caption, while 10, 127, 128 and 255 give the same word as 0.
    // These rows pin the fallback for numbers without a caption of their own.
    const Row rows[] = {
        {0, "Cancel", QStringLiteral("Cancel")},
        {1, "\xCE\xF2\xEC\xE5\xED\xE0", QStringLiteral("Отмена")},
        {2, "Cancela", QStringLiteral("Cancela")},
        {3, "Vazge\xE7", QStringLiteral("Vazgeç")},
        {4, "Abbrechen", QStringLiteral("Abbrechen")},
        {5, "Annuleren", QStringLiteral("Annuleren")},
        {6, "Annuler", QStringLiteral("Annuler")},
        {7, "\xA2\xEA\xF5\xF1\xEF", QStringLiteral("Άκυρο")},
        {8, "Cancelar", QStringLiteral("Cancelar")},
        {9, "\xCE\xF2\xEC\xFF\xED\xE0", QStringLiteral("Отмяна")},
        {10, "Cancel", QStringLiteral("Cancel")},
        {127, "Cancel", QStringLiteral("Cancel")},
        {128, "Cancel", QStringLiteral("Cancel")},
        {137, "\xCE\xF2\xEC\xFF\xED\xE0", QStringLiteral("Отмяна")},
        {255, "Cancel", QStringLiteral("Cancel")},
    };
    for (const Row &r : rows) {
        // Names the language number in a failure, since both checks run for every row.
        SCOPED_TRACE(r.language);
        EXPECT_EQ(CancelCaption(DialogLanguage(r.language)), r.bytes);
        EXPECT_EQ(cancelCaptionText(DialogLanguage(r.language)), r.text);
    }
}
