// The trial balance routine and the ledger window's statements (trial balance and correspondence) give
// the very figures they gave before they were made set-based: the former ones are kept here as they stood
// (with closing balances in a chosen currency converted at the month's last day, as dbo.V_Pul converts
// them) and compared row by row, on the small company of LedgerTest and on a generated company, in the
// accounts' own and in a chosen currency, with the goods-card flag, in months before, inside and after the
// balances.
#include "LedgerTest.h"

#include "db/generator/Generator.h"
#include "modules/ledger/Gastrel/GlkSql.h"

namespace zelm::dbtest {
namespace {

// The routine as it stood.
const char* const routineBefore = R"sql(
create function pg_temp.trial_before(p_month date, p_valute integer default 0)
returns table (UnitID uuid, Unit citext, TypeAccount text, Pul_D_S numeric, Pul_C_S numeric, Pul_D_A numeric,
               Pul_C_A numeric, Pul_D_E numeric, Pul_C_E numeric, Flg boolean)
language plpgsql stable
set jit = off
set plan_cache_mode = force_generic_plan as $$
declare
    h date;
begin
    if p_month is null or p_month <> dbo.month_key(p_month) then
        raise exception 'Месяц оборотной ведомости должен быть первым числом месяца: %',
            coalesce(p_month::text, 'не указан')
            using errcode = 'ZL023';
    end if;
    select LastMonth into h from dbo.SaldoHorizon;
    return query
    with rows as materialized (
        select s.UnitID as acct,
               sum(case when p_month > h then s.Pul_D_E else s.Pul_D_S end) as ds,
               sum(case when p_month > h then s.Pul_C_E else s.Pul_C_S end) as cs,
               sum(case when p_month > h then 0 else s.Pul_D_A end) as da,
               sum(case when p_month > h then 0 else s.Pul_C_A end) as ca,
               sum(s.Pul_D_E) as de, sum(s.Pul_C_E) as ce,
               sum(round(s.San_D_E * s.Price, 2)) as card
          from dbo.UnSaldo s
         where s.Date_Up = least(p_month, h)
         group by s.UnitID
    ), acc as materialized (
        select r.*, (select o.Code from dbo.Object o where o.RowGuid = r.acct) as code, ty.MVL as typ,
               r.acct in (select k.id from dbo.acc_keyed_ids() k(id)) as keyed,
               case when p_valute = 0 then 1::numeric
                    else dbo.GetRate(coalesce(v.IVL, 0), p_month)::numeric / dbo.GetRate(p_valute, p_month)::numeric
               end as rate,
               case when p_valute = 0 then 1::numeric
                    else dbo.GetRate(coalesce(v.IVL, 0), (p_month + interval '1 month - 1 day')::date)::numeric
                         / dbo.GetRate(p_valute, (p_month + interval '1 month - 1 day')::date)::numeric
               end as rate_e
          from rows r
          left join dbo.VarMvl ty on ty.MasterID = r.acct and ty.FieldName = 'TYPEACCOUNT'
          left join dbo.VarIvl v on v.MasterID = r.acct and v.FieldName = 'VALUTE'
    )
    select a.acct, a.code, a.typ,
           round(a.ds * a.rate, 4), round(a.cs * a.rate, 4), round(a.da * a.rate, 4), round(a.ca * a.rate, 4),
           round(a.de * a.rate_e, 4), round(a.ce * a.rate_e, 4),
           coalesce(a.typ, '') <> '4' and a.keyed and a.card <> a.de - a.ce
      from acc a
     order by a.code;
end
$$;
)sql";

// The window's statements as they stood: own currency ($1 the month) and chosen currency ($2).
const char* const windowOwnBefore =
    "select t.UnitID, t.Unit::text as Unit, dbo.ObjectTitle(1, t.UnitID) as Title, "
    "case when t.TypeAccount ~ '^\\s*-?[0-9]{1,9}\\s*$' then trim(t.TypeAccount)::int end as TypeAccount, "
    "t.Flg, t.Pul_D_S, t.Pul_C_S, t.Pul_D_A, t.Pul_C_A, t.Pul_D_E, t.Pul_C_E, "
    "c.VLT, dbo.GetMvl(dbo.ObjectID('RATEMONEY', c.VLT::text), 'VALUTECODE') as Valute "
    "from pg_temp.trial_before($1::date, 0) t "
    "cross join lateral (select coalesce(dbo.GetIvl(t.UnitID, 'VALUTE'), 0) as VLT) c order by t.Unit";
const char* const windowChosenBefore =
    "select t.UnitID, t.Unit::text as Unit, dbo.ObjectTitle(1, t.UnitID) as Title, "
    "case when t.TypeAccount ~ '^\\s*-?[0-9]{1,9}\\s*$' then trim(t.TypeAccount)::int end as TypeAccount, "
    "false as Flg, t.Pul_D_S, t.Pul_C_S, coalesce(a.d, 0) as Pul_D_A, coalesce(a.c, 0) as Pul_C_A, "
    "t.Pul_D_E, t.Pul_C_E, c.VLT, dbo.GetMvl(dbo.ObjectID('RATEMONEY', c.VLT::text), 'VALUTECODE') as Valute "
    "from pg_temp.trial_before($1::date, $2::int) t cross join (select $2::int as VLT) c "
    "left join (select UnitID, sum(dbo.PulCur(Valute, Curs, Pul_D_A, $2::int, DocDate)) as d, "
    "sum(dbo.PulCur(Valute, Curs, Pul_C_A, $2::int, DocDate)) as c from dbo.UnAct "
    "where DocDate >= $1::date and DocDate < $1::date + interval '1 month' group by UnitID) a "
    "on a.UnitID = t.UnitID order by t.Unit";

// The window's correspondence as it stood ($1 the month, $2 the currency, $3 the account when one).
std::string correspondenceBefore(bool allAccounts) {
    return std::string("select UnitID, CorID, Unit::text as Unit, Cor::text as Cor, "
                       "coalesce(sum(dbo.PulCur(Valute, Curs, Pul_D_A, $2::int, DocDate)), 0) as Pul_D_A, "
                       "coalesce(sum(dbo.PulCur(Valute, Curs, Pul_C_A, $2::int, DocDate)), 0) as Pul_C_A "
                       "from dbo.UnAct where Date_Up = $1::date") +
           (allAccounts ? "" : " and UnitID = $3::uuid") +
           " group by UnitID, CorID, Unit, Cor order by Unit, Cor";
}

const char* const routineColumns =
    "UnitID, Unit, TypeAccount, Pul_D_S, Pul_C_S, Pul_D_A, Pul_C_A, Pul_D_E, Pul_C_E, Flg";

// The rows one statement gives and the other does not, both ways, as text.
std::string difference(const std::string& now, const std::string& before) {
    return "select string_agg(x::text, E'\\n') from (((" + now + ") except all (" + before +
           ")) union all ((" + before + ") except all (" + now + "))) x";
}

// Currencies with rates that change inside a month: 840 and 978.
const char* const currencies =
    "with c as (insert into dbo.Object (ClassID, Code, Title) values ('RATEMONEY', '840', 'Доллар'), "
    "('RATEMONEY', '978', 'Евро') returning RowGuid, Code), "
    "v as (insert into dbo.VarMvl (MasterID, FieldName, MVL) select RowGuid, 'VALUTECODE', "
    "case Code when '840' then 'USD' else 'EUR' end from c) "
    "insert into dbo.VarQiv (MasterID, DateStart, Price) select c.RowGuid, r.d, r.p from c "
    "join (values ('840', date '2023-01-01', 3.5::float8), ('840', date '2024-01-15', 3.51), "
    "('840', date '2024-02-10', 3.7), ('978', date '2023-01-01', 3.87)) r(code, d, p) on r.code = c.Code";

class TrialBalanceTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        mustRun(routineBefore);
        mustRun(currencies);
    }
    void mustRun(const std::string& sql, const std::vector<Value>& params = {}) {
        const Result r = run(sql, params);
        ASSERT_TRUE(r.ok) << sql << ": " << r.message;
    }
    // The cash document posted again in that currency at that rate (0: the rate of its day).
    void inCurrency(const std::string& doc, int currency, const std::string& rate) {
        ASSERT_TRUE(setClosed(doc, false).ok);
        mustRun("update dbo.Doc01 set Rate = $2::int, Curs = $3::float8 where Rowguid = $1",
                {id(doc), std::to_string(currency), rate});
        ASSERT_TRUE(setClosed(doc, true).ok);
    }
    // The routine, the window's own- and chosen-currency statements and its correspondence of all
    // accounts and of the goods account against the former ones.
    void expectSameFigures(const std::vector<std::string>& months) {
        using namespace zelm::gastrel;
        const std::string own = trialBalanceSql(TrialVariant::Own).toStdString();
        const std::string chosen = trialBalanceSql(TrialVariant::Chosen).toStdString();
        for (const std::string& month : months)
            for (const char* currency : {"0", "840", "978"}) {
                SCOPED_TRACE(month + ", currency " + currency);
                const std::string routine =
                    std::string("select ") + routineColumns + " from dbo.TrialBalance($1::date, $2::int)";
                const std::string before =
                    std::string("select ") + routineColumns + " from pg_temp.trial_before($1::date, $2::int)";
                const Result r = run(difference(routine, before), {month, std::string(currency)});
                ASSERT_TRUE(r.ok) << r.message;
                EXPECT_EQ(r.first(), std::nullopt) << *r.first();
                const bool converted = std::string(currency) != "0";
                const Result w = run(
                    difference(converted ? chosen : own, converted ? windowChosenBefore : windowOwnBefore),
                    converted ? std::vector<Value>{month, std::string(currency)} : std::vector<Value>{month});
                ASSERT_TRUE(w.ok) << w.message;
                EXPECT_EQ(w.first(), std::nullopt) << *w.first();
                const Value goods =
                    value("select RowGuid::text from dbo.Object where ClassID = 'ACCOUNT' and Code = '41'");
                for (bool all : {true, false}) {
                    const Result c =
                        run(difference(correspondenceSql(all).toStdString(), correspondenceBefore(all)),
                            all ? std::vector<Value>{month, std::string(currency)}
                                : std::vector<Value>{month, std::string(currency), goods});
                    ASSERT_TRUE(c.ok) << c.message;
                    EXPECT_EQ(c.first(), std::nullopt) << *c.first();
                }
            }
    }
};

TEST_F(TrialBalanceTest, TheFixtureGivesTheFiguresItGaveBefore) {
    // A receipt whose row price is not its sum per unit: the goods card disagrees with the account.
    goodsDocument("D6", 310, "2024-02-20", "S", "W", {{"X", "X", 3, "100", 30}});
    ASSERT_TRUE(setClosed("D6", true).ok);
    EXPECT_EQ(value("select string_agg(Unit::text, ',') from dbo.TrialBalance('2024-02-01') where Flg"),
              Value("41"));
    // Postings in another currency, at their own rate and at the rate of their day.
    inCurrency("D4", 840, "3.6");
    inCurrency("D5", 978, "0");
    expectSameFigures({"2023-12-01", "2024-01-01", "2024-02-01", "2024-03-01", "2025-06-01"});
}

// A generated company of a few thousand postings, made once for the program; each test changes it in
// its own transaction only.
class GeneratedTrialBalanceTest : public TrialBalanceTest {
protected:
    static void SetUpTestSuite() {
        Conn conn = connect();
        if (zelm::dbtest::exec(conn.get(), "select count(*) from dbo.UnAct") != "0")
            return;
        generator::Options options;
        options.postings = 8000;
        options.months = 3;
        generator::Result result;
        std::string error;
        ASSERT_TRUE(generator::generate(conn.get(), options, &result, &error)) << error;
    }
    // The test damages the balances on purpose; its transaction is rolled back.
    void TearDown() override { DbSession::TearDown(); }
};

TEST_F(GeneratedTrialBalanceTest, AGeneratedCompanyGivesTheFiguresItGaveBefore) {
    // An account kept in dollars, and postings in other currencies, at their own rate and at their day's.
    mustRun("insert into dbo.VarIvl (MasterID, FieldName, IVL) select RowGuid, 'VALUTE', 840 "
            "from dbo.Object where ClassID = 'ACCOUNT' and Code = '51' "
            "on conflict (MasterID, FieldName) do update set IVL = excluded.IVL");
    mustRun("create temporary table moved on commit drop as select Rowguid, row_number() over (order by "
            "DocDate, Rowguid) as n from dbo.Doc01 where Closed and DocDate < '2024-03-01' limit 60");
    mustRun("update dbo.Doc01 set Closed = false where Rowguid in (select Rowguid from moved)");
    mustRun("update dbo.Doc01 d set Rate = case when m.n % 3 = 0 then 840 else 978 end, "
            "Curs = case when m.n % 2 = 0 then 3.55 end from moved m where m.Rowguid = d.Rowguid");
    mustRun("update dbo.Doc01 set Closed = true where Rowguid in (select Rowguid from moved)");
    // Goods cards that disagree with their accounts.
    mustRun("update dbo.UnSaldo set San_D_E = San_D_E + 1 where Ord in (select Ord from dbo.UnSaldo "
            "where Price > 0 and Date_Up = '2024-02-01' order by Ord limit 3)");
    EXPECT_EQ(value("select count(*) > 0 from dbo.TrialBalance('2024-02-01') where Flg"), Value("t"));
    expectSameFigures({"2023-12-01", "2024-01-01", "2024-02-01", "2024-03-01", "2024-07-01"});
}

} // namespace
} // namespace zelm::dbtest
