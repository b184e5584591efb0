#include <ibclient/Exception.h>
#include <ibclient/Win1251.h>

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// The layer's own table against the code page as ICU knows it: every byte, and every character
// of the Basic Multilingual Plane, either encoded to the same byte or refused by both. A lone
// surrogate is left out: ICU's encoder holds it back for a partner and gives nothing, no error.
TEST(Win1251, AgreesWithIcusCodePageOnEveryByteAndCharacter)
{
    if (!QStringDecoder("windows-1251").isValid())
        GTEST_SKIP() << "this Qt has no ICU to compare with (a Qt for Windows)";
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray bytes(1, char(byte));
        QStringDecoder decoder("windows-1251");
        ASSERT_EQ(ibclient::Win1251::decode(bytes), decoder.decode(bytes)) << "byte " << byte;
    }
    for (int unit = 0; unit < 0x10000; ++unit) {
        if (QChar::isSurrogate(char32_t(unit)))
            continue;
        const QString text = QChar(char16_t(unit));
        QStringEncoder encoder("windows-1251");
        const QByteArray expected = encoder.encode(text);
        if (encoder.hasError())
            ASSERT_THROW(ibclient::Win1251::encode(text, QStringLiteral("text")), ibclient::Exception) << unit;
        else
            ASSERT_EQ(ibclient::Win1251::encode(text, QStringLiteral("text")), expected) << unit;
    }
}

TEST(Win1251, CyrillicRoundTripsAndWhatTheCodePageLacksIsRefused)
{
    const QString text = QStringLiteral("Грешка при връзка: №7 — «ок» € ™");
    EXPECT_EQ(ibclient::Win1251::decode(ibclient::Win1251::encode(text, QStringLiteral("text"))), text);
    EXPECT_EQ(ibclient::Win1251::encode(QStringLiteral("Яя"), QStringLiteral("text")), QByteArray("\xdf\xff"));
    // A lone surrogate too, which a substitute would otherwise stand for.
    for (const QString &lacking : {QStringLiteral("\u00e4"), QStringLiteral("\U0001F600"), QString(QChar(0xd800))})
        EXPECT_THROW(ibclient::Win1251::encode(QStringLiteral("a") + lacking, QStringLiteral("text")), ibclient::Exception);
}

} // namespace
