#include <ibclient/Exception.h>
#include <ibclient/Win1251.h>

#include <gtest/gtest.h>

namespace {

// Bytes and the letters they stand for, from the code page's own chart.
struct Letter {
    const char *name;
    unsigned char byte;
    char16_t letter;
};

void PrintTo(const Letter &l, std::ostream *out)
{
    *out << l.name;
}

class Win1251Letters : public ::testing::TestWithParam<Letter> {};

TEST_P(Win1251Letters, TravelBothWays)
{
    const Letter l = GetParam();
    const QString text(QChar(l.letter));
    EXPECT_EQ(ibclient::Win1251::encode(text, QStringLiteral("text")), QByteArray(1, char(l.byte)));
    EXPECT_EQ(ibclient::Win1251::decode(QByteArray(1, char(l.byte))), text);
}

INSTANTIATE_TEST_SUITE_P(Chart, Win1251Letters,
                         ::testing::Values(Letter{"capital_a", 0xC0, u'А'}, Letter{"small_ya", 0xFF, u'я'},
                                           Letter{"capital_zhe", 0xC6, u'Ж'}, Letter{"numero", 0xB9, u'№'},
                                           Letter{"euro", 0x88, u'€'}, Letter{"small_yo", 0xB8, u'ё'},
                                           Letter{"em_dash", 0x97, u'—'}, Letter{"ascii_z", 0x7A, u'z'}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Win1251, EveryDefinedByteComesBackAsItWent)
{
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98) // the one byte the code page leaves undefined
            continue;
        const QByteArray byte(1, char(b));
        const QString text = ibclient::Win1251::decode(byte);
        ASSERT_EQ(text.size(), 1) << "byte " << b;
        EXPECT_EQ(ibclient::Win1251::encode(text, QStringLiteral("text")), byte) << "byte " << b;
    }
}

TEST(Win1251, RefusesWhatItCannotCarryAndNamesOnlyTheField)
{
    // A Latin letter with a look-alike in the code page, a letter it lacks, a character beyond
    // U+FFFF, and a lone surrogate.
    for (const QString &text : {QStringLiteral("Straße ü"), QStringLiteral("ĉ"), QStringLiteral("ok 😀"),
                                QString(QChar(0xD800))}) {
        try {
            ibclient::Win1251::encode(text, QStringLiteral("Password"));
            ADD_FAILURE() << "encoded " << text.toStdString();
        } catch (const ibclient::Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Password holds characters that WIN1251 cannot carry"));
        }
    }
}

TEST(Win1251, LongerTextsKeepEveryByte)
{
    const QString text = QStringLiteral("Грешка при връзка: „sys.gdb“ № 7");
    const QByteArray bytes = ibclient::Win1251::encode(text, QStringLiteral("text"));
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(ibclient::Win1251::decode(bytes), text);
}

} // namespace
