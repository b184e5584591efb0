// The attachment's code page, checked byte by byte against Qt's own codec where Qt has one.
#include <ibclient/Exception.h>
#include <ibclient/Win1251.h>

#include <QStringDecoder>

#include <gtest/gtest.h>

TEST(Win1251, EveryByteDecodesAsQtsCodecAndEncodesBack)
{
    QStringDecoder reference("windows-1251");
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
        const QByteArray one(1, char(byte));
        const QString text = ibclient::Win1251::decode(one);
        ASSERT_EQ(text.size(), 1);
        // 0x98 is the one byte the code page leaves without a character.
        if (byte == 0x98) {
            EXPECT_EQ(text, QString(QChar(0xFFFD)));
            EXPECT_THROW(ibclient::Win1251::encode(text, QStringLiteral("x")), ibclient::Exception);
            continue;
        }
        EXPECT_EQ(ibclient::Win1251::encode(text, QStringLiteral("x")), one);
        if (reference.isValid()) {
            EXPECT_EQ(text, reference.decode(one));
        }
    }
    if (!reference.isValid())
        GTEST_SKIP() << "this Qt has no WIN1251 codec to compare with (built without ICU)";
}

TEST(Win1251, RefusesWhatItCannotCarryWithoutQuotingIt)
{
    EXPECT_EQ(ibclient::Win1251::encode(QStringLiteral("Тайна №7 — ok"), QStringLiteral("x")),
              QByteArray("\xd2\xe0\xe9\xed\xe0 \xb9" "7 \x97 ok"));
    for (const QString &text : {QStringLiteral("J\u00f6rg"), QStringLiteral("日"), QStringLiteral("\U0001F600")}) {
        try {
            ibclient::Win1251::encode(QStringLiteral("secret") + text, QStringLiteral("The password"));
            ADD_FAILURE() << "accepted " << text.toStdString();
        } catch (const ibclient::Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("The password holds characters that WIN1251 cannot carry"));
        }
    }
}
