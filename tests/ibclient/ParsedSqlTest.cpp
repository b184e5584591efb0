/*
 * Runs SQL texts through the parameter scanner alone and then through a real server. The first
 * suite compares the rewritten text and the names found with expected values and needs no
 * connection. The second makes a database, transaction and query for each case, sets every
 * parameter to the text 1 and reads the first column back, so a disagreement between scanner and
 * server about quotes or comments appears as an error or a wrong value. Its cases share one test
 * database, made before the first of them and released after the last.
 */
#include <FirebirdServer.h>
#include <TestDatabase.h>

#include <ibclient/Database.h>
#include <ibclient/Exception.h>
#include <ibclient/ParsedSql.h>
#include <ibclient/Query.h>
#include <ibclient/Transaction.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ParseCase {
    const char *name;
    const char *sql;
    const char *text;
    // One name for each marker replaced, in text order and with repeats kept: "a = :x or b = :y or
    // c = :x" gives x, y, x.
    QStringList occurrences;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of the raw bytes of the struct.
void PrintTo(const ParseCase &c, std::ostream *out)
{
    *out << c.name;
}

class ParsedSqlTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsedSqlTest, ReplacesParametersOutsideQuotesAndComments)
{
    const ParseCase &c = GetParam();
    const ibclient::ParsedSql parsed(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(parsed.occurrences(), c.occurrences);
}

// A string or comment left open takes in the rest of the text, so the unterminated cases expect no
// names and an unchanged text. A colon counts as a marker only when a name follows directly: ": c"
// and ":5" stay as they are.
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
    // A quote inside a q-string neither ends it nor opens a string.
    {"qStringParens", "select q'(it's :x)' from t where a = :a", "select q'(it's :x)' from t where a = ?", {"a"}},
    {"qStringSameCharacter", "select Q'!it's :x!' || :a from t", "select Q'!it's :x!' || ? from t", {"a"}},
    {"qStringOtherClosersInside", "select q'{a)':x]'>'}', :a from t", "select q'{a)':x]'>'}', ? from t", {"a"}},
    {"qStringUnterminated", "select q'(it's :x", "select q'(it's :x", {}},
    // "aq" is a name; the quote after it opens an ordinary string.
    {"qEndingAName", "select aq'(' || :a || ')' from t", "select aq'(' || ? || ')' from t", {"a"}},
};

// The case name becomes part of the test name, so it must be unique in its table and hold only
// ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParsedSqlTest, ::testing::ValuesIn(parseCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The server prepares what the scanner left and says how many ? it sees; the query refuses a
// count that differs from the names found. The first column shows how the server read the literal.
struct ServerCase {
    const char *name;
    const char *sql;
    // Each name once, unlike the occurrences above: repeatedName has two :a markers and expects a
    // single a.
    QStringList params;
    const char *firstColumn;
};

void PrintTo(const ServerCase &c, std::ostream *out)
{
    *out << c.name;
}

class ServerSeesTheSameParameters : public ::testing::TestWithParam<ServerCase> {
public:
    // One database serves the whole suite because the statements only select from rdb$database and
    // leave nothing behind for the next case.
    static void SetUpTestSuite() { fixture = std::make_unique<testsupport::TestDatabase>(); }
    static void TearDownTestSuite() { fixture.reset(); }

protected:
    static std::unique_ptr<testsupport::TestDatabase> fixture;
};

std::unique_ptr<testsupport::TestDatabase> ServerSeesTheSameParameters::fixture;

TEST_P(ServerSeesTheSameParameters, AndReadsTheLiteralAsWritten)
{
    const ServerCase &c = GetParam();
    ibclient::Database database;
    database.setLoginPrompt(false);
    database.setDatabaseName(fixture->connectionString());
    database.Params() = testsupport::FirebirdServer::instance().sysdbaParams();
    database.setConnected(true);
    ibclient::Transaction transaction(database);
    transaction.StartTransaction();
    ibclient::Query query(transaction);

    query.setSQL(QString::fromUtf8(c.sql));
    EXPECT_EQ(query.paramNames(), c.params);
    // Each condition compares a parameter with 1, so this value makes it true and the single row
    // of rdb$database comes back. Without it the Eof check below would fail.
    for (const QString &name : query.paramNames())
        query.ParamByName(name).setAsString(QStringLiteral("1"));
    try {
        query.Open();
        ASSERT_FALSE(query.Eof());
        EXPECT_EQ(query.Fields(0).AsString(), QString::fromUtf8(c.firstColumn));
    } catch (const ibclient::Exception &e) {
        // Puts the server's message into the test output. It does not leave the test, so the
        // commit still runs.
        ADD_FAILURE() << e.message().toStdString();
    }
    transaction.Commit();
}

const ServerCase serverCases[] = {
    {"string", "select ':x' from rdb$database where 1 = :a", {"a"}, ":x"},
    {"doubledQuote", "select 'it''s :x' from rdb$database where 1 = :a", {"a"}, "it's :x"},
    {"qStringParens", "select q'(it's :x)' from rdb$database where 1 = :a", {"a"}, "it's :x"},
    {"qStringSameCharacter", "select Q'!it's :x!' from rdb$database where 1 = :a", {"a"}, "it's :x"},
    {"qStringBracketsAndAngles", "select q'[:x']' || q'<:y'>' from rdb$database where 1 = :a", {"a"}, ":x':y'"},
    {"qStringOtherClosersInside", "select q'{a)':x]'}' from rdb$database where 1 = :a", {"a"}, "a)':x]'"},
    {"quotedIdentifier", "select 'v' as \"a:b\" from rdb$database where 1 = :a", {"a"}, "v"},
    {"lineComment", "select 'v' -- it's :x\nfrom rdb$database where 1 = :a", {"a"}, "v"},
    {"blockComment", "select /* it's :x */ 'v' from rdb$database where 1 = :a and 1 = :b", {"a", "b"}, "v"},
    {"repeatedName", "select 'v' from rdb$database where 1 = :a and :a = 1", {"a"}, "v"},
};

INSTANTIATE_TEST_SUITE_P(Statements, ServerSeesTheSameParameters, ::testing::ValuesIn(serverCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
