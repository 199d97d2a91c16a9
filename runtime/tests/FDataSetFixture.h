#pragma once

// A connection to the test program's database inside a transaction rolled back after each test, the
// scratch query the helpers run on, and a query whose connection was never opened: a helper given
// that one and answering all the same has sent no statement.

#include "platform/Variant.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zelm::test {

class FDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(conn.open()) << conn.lastError().message.toStdString();
        transaction = std::make_unique<db::Transaction>(conn);
    }
    void TearDown() override { transaction.reset(); }

    // A statement that must succeed.
    void exec(const QString& sql, std::vector<Variant> params = {}) {
        db::Query q(conn, sql);
        q.setParams(std::move(params));
        EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().message.toStdString();
    }
    // The first value of a statement that must succeed.
    Variant value(const QString& sql, std::vector<Variant> params = {}) {
        db::Query q(conn, sql);
        q.setParams(std::move(params));
        if (!q.open()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().message.toStdString();
            return Variant();
        }
        return q.rowCount() ? q.value(0) : Variant::null();
    }
    long count(const QString& sql, std::vector<Variant> params = {}) {
        return long(value(sql, std::move(params)).toInt64());
    }
    // A new object; its RowGuid in brace form.
    QString object(const QString& classId, const QString& code, const QString& title = {},
                   const Variant& parentId = Variant::null()) {
        return value(QStringLiteral("insert into dbo.Object (ClassID, Code, Title, ParentID) "
                                    "values ($1, $2, $3, $4::uuid) returning RowGuid"),
                     {Variant(classId), Variant(code), title.isNull() ? Variant::null() : Variant(title),
                      parentId})
            .toString();
    }

    db::Connection conn;
    db::Query Q_Var{conn};
    db::Connection closed;
    db::Query dead{closed};
    std::unique_ptr<db::Transaction> transaction;
};

// Texts that must pass every lookup and writer unchanged: quotes, statement separators, Cyrillic and
// Turkmen letters.
inline const QString awkwardTexts[] = {
    QStringLiteral("O'Brien \"Ltd\""),
    QStringLiteral("x'; delete from dbo.Object; --"),
    QStringLiteral("Ашхабад, проспект Махтумкули"),
    QStringLiteral("ňžşýäöüç ŇŽŞÝÄÖÜÇ"),
    QStringLiteral("$1 \\ % _ ;"),
};

} // namespace zelm::test
