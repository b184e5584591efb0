#include <ibclient/ParsedSql.h>

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char *name;
    const char *sql;
    const char *text;
    QStringList occurrences;
};

class ParsedSqlTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsedSqlTest, ReplacesParametersOutsideQuotesAndComments)
{
    const ParseCase &c = GetParam();
    const ibclient::ParsedSql parsed(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(parsed.occurrences(), c.occurrences);
}

const ParseCase parseCases[] = {
    {"marker", "select count(*) from SELFUPDATES where (su_blob containing :su_blob)",
     "select count(*) from SELFUPDATES where (su_blob containing ?)", {"su_blob"}},
    {"none", "grant all on SELFUPDATES to syscreat with grant option;",
     "grant all on SELFUPDATES to syscreat with grant option;", {}},
    {"repeated", "select 1 from t where a = :x or b = :y or c = :x", "select 1 from t where a = ? or b = ? or c = ?",
     {"x", "y", "x"}},
    {"inSingleQuotes", "select ':a' from t where b = :b", "select ':a' from t where b = ?", {"b"}},
    {"doubledQuote", "select 'it''s :a' || :b from t", "select 'it''s :a' || ? from t", {"b"}},
    {"quotedIdentifier", "select \"c:d\" from t where e = :e", "select \"c:d\" from t where e = ?", {"e"}},
    {"lineComment", "select a -- :skip\nfrom t where b = :b", "select a -- :skip\nfrom t where b = ?", {"b"}},
    {"blockComment", "select /* :skip\n:too */ a from t where b=:b", "select /* :skip\n:too */ a from t where b=?", {"b"}},
    {"nameCharacters", "insert into t values (:a_1$, :Б)", "insert into t values (?, ?)", {"a_1$", "Б"}},
    {"colonWithoutName", "select a from t where b = : c and d = :5", "select a from t where b = : c and d = :5", {}},
    {"unterminatedString", "select ':a from t", "select ':a from t", {}},
    {"unterminatedComment", "select a /* :a", "select a /* :a", {}},
    {"minusIsNotComment", "select a - :b from t", "select a - ? from t", {"b"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParsedSqlTest, ::testing::ValuesIn(parseCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
