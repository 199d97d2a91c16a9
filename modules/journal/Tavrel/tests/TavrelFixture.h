#pragma once

// The journal module loaded as the host loads it, opened on a demo company generated once per test
// program, with the host's record filled as the host fills it.

#include "db/generator/Generator.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/NoticeRecorder.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <libpq-fe.h>

namespace zelm::test {

class TavrelTest : public FDataSetTest {
protected:
    static void SetUpTestSuite() {
        PGconn* pg = PQconnectdb("");
        ASSERT_EQ(PQstatus(pg), CONNECTION_OK) << PQerrorMessage(pg);
        generator::Options options;
        options.postings = postings;
        options.months = 2;
        options.firstYear = 2024;
        options.firstMonth = 1;
        generator::Result result;
        std::string error;
        // A program whose database already holds the company (a second suite) keeps it.
        PGresult* r = PQexec(pg, "select count(*) from dbo.UnAct");
        const bool empty = PQresultStatus(r) == PGRES_TUPLES_OK && std::string(PQgetvalue(r, 0, 0)) == "0";
        PQclear(r);
        if (empty) {
            EXPECT_TRUE(generator::generate(pg, options, &result, &error)) << error;
        }
        PQfinish(pg);
    }

    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        docPrg = module.function<exports::FormModule>("Doc_Prg");
        delW = module.function<exports::DelW>("DelW");
        ASSERT_TRUE(docPrg && delW);
        srm.Login = value(QStringLiteral("select session_user::text"));
        srm.VarID = value(QStringLiteral("select dbo.VarID()"));
        srm.UID = Variant("Solvi");
        srm.ExePath = Variant(QDir::toNativeSeparators(folder.path()) + QLatin1Char('/'));
        srm.FrmHnd = Variant(std::int64_t(host.handle()));
        srm.Date_Cur = Variant::daysFromDateTime(QDateTime(QDate(2024, 2, 15), QTime()));
        host.resize(1200, 700);
    }

    // The form embedded in the host window (interface type 2).
    QWidget* open(int type = 2, int roleId = 2) {
        return docPrg(&host, type, roleId, &host, 0, 0, 1100, 650, &ds, &srm);
    }
    QString kindOf(int type) {
        return value(QStringLiteral("select RowGuid from dbo.Object where ClassID = 'VDC' and Code = $1"),
                     {Variant(QString::number(type))})
            .toString();
    }

    static constexpr int postings = 4000;
    Module module{QStringLiteral("Tavrel.dll")};
    exports::FormModule* docPrg = nullptr;
    exports::DelW* delW = nullptr;
    db::Dataset ds{&conn};
    VarSrm srm;
    NoticeRecorder host;
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
};

} // namespace zelm::test
