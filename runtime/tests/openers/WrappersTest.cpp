// The wrappers of single exports, each calling the stand-in of its module loaded by its fixed name.
#include "OpenerFixture.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ZelmLibDates.h"

using namespace zelm;
using zelm::test::StandInCall;

namespace {

class WrappersTest : public test::OpenerTest {
protected:
    StandInCall onlyCall() {
        const QList<StandInCall> seen = calls();
        EXPECT_EQ(seen.size(), 1);
        return seen.value(0);
    }
};

TEST_F(WrappersTest, PickersAnswerNullForNoChoice) {
    using Pick = Variant (*)(db::Query&, const Variant&, const Variant&, const Variant&, const Variant&,
                             const Variant&, VarSrm*);
    const std::pair<const char*, Pick> pickers[] = {{"DomainCode", DomainCodeDlg}, {"DomainID", DomainIDDlg}};
    for (const auto& [name, pick] : pickers) {
        SCOPED_TRACE(name);
        forgetCalls();
        EXPECT_TRUE(pick(Q_Var, Variant("ACCOUNT*Счета"), Variant(2), Variant("*14select 1"), Variant("101"),
                         Variant(1), &srm)
                        .isNull());
        // The five values in order, the dataset on the caller's connection, Srm as given.
        EXPECT_EQ(onlyCall(),
                  (StandInCall{name, {"ACCOUNT*Счета", "2", "*14select 1", "101", "1", pointer(&srm)}}));
        answer(name, "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
        EXPECT_EQ(pick(Q_Var, Variant("ACCOUNT"), Variant(), Variant(), Variant(), Variant(0), &srm),
                  Variant("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    }
}

TEST_F(WrappersTest, CheckListsJoinTheirLinesWithCommas) {
    using List = QString (*)(db::Query&, const Variant&, VarSrm*);
    const std::pair<const char*, List> lists[] = {{"DomainListeX", DomainListCodes},
                                                  {"DomainListID", DomainListIDs}};
    for (const auto& [name, list] : lists) {
        SCOPED_TRACE(name);
        forgetCalls();
        EXPECT_EQ(list(Q_Var, Variant("STOCK"), &srm), QString());
        // The picker was handed a new, empty list.
        EXPECT_EQ(onlyCall(), (StandInCall{name, {"STOCK", "0", pointer(&srm)}}));
        answer(name, "01\r02\r10");
        EXPECT_EQ(list(Q_Var, Variant("STOCK"), &srm), "01,02,10");
    }
}

TEST_F(WrappersTest, DocumentSelectionTellsNothingToChooseFromCancelled) {
    const struct {
        const char* answered;
        Variant result;
    } cases[] = {
        {"-", Variant::null()},
        {"", Variant("")},
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", Variant("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")}};
    for (const auto& c : cases) {
        answer("GetTypeDoc", c.answered);
        EXPECT_EQ(SelectDoc(Q_Var, Variant::null(), 310, &srm), c.result) << c.answered;
    }
    EXPECT_EQ(calls().value(0), (StandInCall{"GetTypeDoc", {"<null>", "310", pointer(&srm)}}));
}

TEST_F(WrappersTest, DialogsOfTheOutsideModulesGetTheirArgumentsInOrder) {
    EXPECT_TRUE(ShowVarAtt(Q_Var, Variant("GOODS"), Variant("{A}"), Variant("Товар"), &srm));
    ShowPicDialog(Q_Var, Variant("{B}"), Variant("0"), &srm);
    ShowRtfDialog(Q_Var, Variant("{C}"), Variant("NOTE"), &srm);
    EXPECT_EQ(calls(), (QList<StandInCall>{{"VarAtt", {"GOODS", "{A}", "Товар", pointer(&srm)}},
                                           {"DlgPic", {"{B}", "0", pointer(&srm)}},
                                           {"Dlg_RTF", {"0", "{C}", "NOTE", pointer(&srm)}}}));
}

TEST_F(WrappersTest, WizardsTakeTextsAndAnswerText) {
    answer("Wizard", "{D}");
    answer("WizardCode", "{E}");
    EXPECT_EQ(NewObjectWizard(Q_Var, "GOODS", &srm), "{D}");
    EXPECT_EQ(NewObjectWizardCode(Q_Var, "GOODS", "ňş-15", &srm), "{E}");
    EXPECT_EQ(calls(), (QList<StandInCall>{{"Wizard", {"GOODS", pointer(&srm)}},
                                           {"WizardCode", {"GOODS", "ňş-15", pointer(&srm)}}}));
}

TEST_F(WrappersTest, PriceDialogGetsTheDateAsDays) {
    answer("Sel_Price", "12.5");
    const QDateTime date(QDate(2024, 3, 5), QTime(0, 0));
    EXPECT_EQ(SelPrice(Q_Var, Variant(), Variant("{S}"), Variant("{G}"), date, &srm), 12.5);
    EXPECT_EQ(onlyCall(), (StandInCall{"Sel_Price",
                                       {"<empty>", "{S}", "{G}",
                                        QString::number(Variant::daysFromDateTime(date)), pointer(&srm)}}));
}

TEST_F(WrappersTest, GoodsPickerGetsTheKindsTypeAndPriceTypeAndTheMonth) {
    const QString kind = object("VDC", "TESTVDC");
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'TYPEDOC', '331')",
         {Variant(kind)});
    exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'PRICETYPE', 2)",
         {Variant(kind)});
    answer("GoodsSel", "{G}");
    EXPECT_EQ(
        SelectGoods(Q_Var, Variant(kind), Variant("{S}"), QDateTime(QDate(2024, 2, 29), QTime(15, 30)), &srm),
        "{G}");
    // Code the empty text, the month's first day, MessageID 0, kind, type, price type, warehouse.
    EXPECT_EQ(onlyCall(),
              (StandInCall{"GoodsSel",
                           {"", "2024-02-01", "0", kind, "331", "2", "{S}", "<empty>", pointer(&srm)}}));
}

TEST_F(WrappersTest, DocumentGoesToEveryOtherBranchDatabase) {
    const QString settings = value("select dbo.VarID()").toString();
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'DIROUT', ' /srv/exchange ') "
         "on conflict (MasterID, FieldName) do update set MVL = excluded.MVL",
         {Variant(settings)});
    srm.VarID = Variant(settings);
    exec("delete from dbo.Object where ClassID = 'DATABASES'");
    ExportDoc(Q_Var, Variant("{D}"), QString(), &srm);
    EXPECT_TRUE(calls().isEmpty()); // no other database: nothing to write

    for (const char* code : {"B", "C", "A"})
        object("DATABASES", code);
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'BASEID', 'B') "
         "on conflict (MasterID, FieldName) do update set MVL = excluded.MVL",
         {Variant(settings)});
    ExportDoc(Q_Var, Variant("{D}"), QString(), &srm);
    ExportDoc(Q_Var, Variant("{D}"), "/tmp/out/", &srm);
    EXPECT_EQ(calls(), (QList<StandInCall>{{"DocExp", {"0", "A,C", "{D}", "/srv/exchange/", pointer(&srm)}},
                                           {"DocExp", {"0", "A,C", "{D}", "/tmp/out/", pointer(&srm)}}}));
}

TEST_F(WrappersTest, DateDialogSpeaksInYearMonthDayNumbers) {
    const QDateTime date(QDate(2024, 1, 31), QTime(0, 0));
    answer("DlgDateText", "20240215");
    EXPECT_EQ(AskDate(Q_Var, Variant("Дата документа"), date), QDateTime(QDate(2024, 2, 15), QTime(0, 0)));
    EXPECT_EQ(onlyCall(), (StandInCall{"DlgDateText", {"20240131", "Дата документа"}}));
    answer("DlgDateText", "0");
    EXPECT_EQ(AskDate(Q_Var, Variant("Дата"), date), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    answer("DlgDateText", "20241345");
    EXPECT_THROW(AskDate(Q_Var, Variant("Дата"), date), ConvertError);
}

} // namespace
