/*
 * Checks the PostgreSQL connection layer: opening, statement errors, transactions and identifier
 * escaping. Failures of open, exec and commit come back as false with an sqlstate in lastError,
 * while escaping or starting a transaction without a connection throws DbException. The fixture
 * tests run their statements on its connection, so an error must leave that connection usable for
 * what follows.
 */
#include "DbTest.h"

namespace zelm::db::test {
namespace {

TEST(ConnectionOpen, FailureIsReportedWithTheServersReason) {
    struct Case {
        QByteArray conninfo;
        const char* mentions;
    };
    // An unknown database and a missing socket folder fail at different stages, yet both give
    // 08001 and name the cause.
    for (const Case& c : {Case{"dbname=zelm_no_such_database", "zelm_no_such_database"},
                          Case{"host=/nonexistent/socket/dir", "/nonexistent/socket/dir"}}) {
        Connection conn;
        EXPECT_FALSE(conn.open(c.conninfo));
        EXPECT_FALSE(conn.isOpen());
        EXPECT_EQ(conn.lastError().sqlstate, "08001");
        EXPECT_TRUE(conn.lastError().message.contains(QLatin1String(c.mentions)))
            << conn.lastError().message.toStdString();
    }
}

TEST(ConnectionOpen, StatementsWithoutAConnectionFailCleanly) {
    Connection conn;
    Query q(conn, "select 1");
    EXPECT_FALSE(q.exec());
    EXPECT_EQ(q.lastError().sqlstate, "08003");
    EXPECT_THROW(conn.escapeIdentifier("x"), DbException);
    // The braces create a temporary; Transaction(conn) written as a statement would declare a new
    // variable named conn.
    EXPECT_THROW(Transaction{conn}, DbException);
}

using ConnectionTest = DbTest;

TEST_F(ConnectionTest, ServerErrorsKeepSqlstateMessageAndDetail) {
    exec("create temp table uniq (code text primary key)");
    exec("insert into uniq values ('A')");
    struct Case {
        const char* sql;
        const char* sqlstate;
        const char* inMessage;
    };
    // The cases are a duplicate key, an unknown table, a division by zero and a syntax error.
    // PostgreSQL names the key's index uniq_pkey, which is why the first message contains it.
    for (const Case& c :
         {Case{"insert into uniq values ('A')", "23505", "uniq_pkey"},
          Case{"select * from zelm_missing_table", "42P01", "zelm_missing_table"},
          Case{"select 1/0", "22012", "division by zero"}, Case{"selec 1", "42601", "selec"}}) {
        Query q(conn, c.sql);
        EXPECT_FALSE(q.exec()) << c.sql;
        EXPECT_EQ(q.lastError().sqlstate, c.sqlstate) << c.sql;
        EXPECT_TRUE(q.lastError().message.contains(QLatin1String(c.inMessage)))
            << q.lastError().message.toStdString();
        // The same error is kept on the connection as well as on the query, so code without the
        // Query object can still read it.
        EXPECT_EQ(conn.lastError().sqlstate, c.sqlstate);
    }
    Query dup(conn, "insert into uniq values ('A')");
    ASSERT_FALSE(dup.exec());
    EXPECT_TRUE(dup.lastError().detail.contains("(code)=(A)")) << dup.lastError().detail.toStdString();
    // The shared connection stays usable after errors.
    EXPECT_EQ(scalar("select count(*) from uniq").toInt(), 1);
}

TEST_F(ConnectionTest, TransactionsCommitRollBackAndNest) {
    exec("create temp table tx (n int)");
    {
        Transaction t(conn);
        exec("insert into tx values (1)");
        EXPECT_TRUE(t.commit());
    }
    {
        Transaction t(conn);
        // Leaving the block without commit() rolls back, so 2 never reaches the table.
        exec("insert into tx values (2)");
    } // not committed
    {
        Transaction outer(conn);
        exec("insert into tx values (3)");
        {
            Transaction inner(conn);
            exec("insert into tx values (4)");
        } // the savepoint goes, the outer work stays
        {
            Transaction inner(conn);
            exec("insert into tx values (5)");
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(outer.commit());
    }
    // 1 was committed, 2 rolled back, 3 committed by the outer transaction, 4 undone with its
    // savepoint, and 5 kept because both levels committed.
    EXPECT_EQ(scalar("select string_agg(n::text, ',' order by n) from tx").toString(), "1,3,5");
    // Idle means that no transaction was left open on the connection.
    EXPECT_EQ(PQtransactionStatus(conn.handle()), PQTRANS_IDLE);
}

TEST_F(ConnectionTest, CommitOfAFailedTransactionReportsIt) {
    exec("create temp table tx (n int)");
    Transaction t(conn);
    exec("insert into tx values (1)");
    // In PostgreSQL one failed statement aborts the whole transaction, so the earlier insert is
    // lost too.
    EXPECT_FALSE(Query(conn, "select 1/0").exec());
    // The server answers COMMIT in an aborted transaction with a rollback and not with an error,
    // so commit() has to notice this itself; otherwise the caller would believe the row was saved.
    EXPECT_FALSE(t.commit());
    EXPECT_EQ(conn.lastError().sqlstate, "25P02");
    EXPECT_EQ(PQtransactionStatus(conn.handle()), PQTRANS_IDLE);
    EXPECT_EQ(scalar("select count(*) from tx").toInt(), 0);
}

TEST_F(ConnectionTest, EscapedIdentifiersNameWhatUnquotedNamesName) {
    exec("create temp table DocHeader (RowGuid int)");
    // PostgreSQL folds unquoted names to lower case, so the escaped name is lowered before
    // quoting; "DocHeader" in quotes would not find the table.
    EXPECT_EQ(conn.escapeIdentifier("DocHeader"), "\"docheader\"");
    // An inner quote is doubled, which keeps the rest of the text inside the identifier.
    EXPECT_EQ(conn.escapeIdentifier("a\"b; drop table docheader"), "\"a\"\"b; drop table docheader\"");
    exec("insert into " + conn.escapeIdentifier("DocHeader") + " (" + conn.escapeIdentifier("ROWGUID") +
         ") values (7)");
    EXPECT_EQ(scalar("select rowguid from docheader").toInt(), 7);
}

} // namespace
} // namespace zelm::db::test
