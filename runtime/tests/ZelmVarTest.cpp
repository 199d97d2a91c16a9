#include "runtime/ZelmVar.h"

#include <gtest/gtest.h>

using namespace zelm;

TEST(Records, NewRecordsAreEmptyZeroAndFalse) {
    const RECDOC doc;
    for (const Variant* v : {&doc.DocID, &doc.TableName, &doc.VDCID, &doc.DocDate, &doc.Code, &doc.Account,
                             &doc.ContragentID, &doc.Role})
        EXPECT_TRUE(v->isEmpty());
    EXPECT_EQ(doc.MessageID, 0);
    EXPECT_EQ(doc.DocSum, 0);
    EXPECT_FALSE(doc.Ins || doc.Pst || doc.Del || doc.Mov);

    const RecDll rec;
    for (const Variant* v :
         {&rec.RowGuid, &rec.Code, &rec.ClassID, &rec.Series, &rec.AccountID, &rec.StockID, &rec.Date_Up,
          &rec.TypeDoc, &rec.FieldName, &rec.Comment, &rec.TypePrice, &rec.GroupID, &rec.VDCID})
        EXPECT_TRUE(v->isEmpty());
    EXPECT_EQ(rec.Sheet, 0);
    EXPECT_EQ(rec.Price, 0);
    EXPECT_FALSE(rec.Ins || rec.Pst || rec.Del || rec.Mov || rec.New);
}

TEST(Records, FieldsSitAtTheirFixedOffsets) {
    // Read back through raw bytes, as a module built elsewhere would.
    RECDOC doc;
    doc.MessageID = 903;
    doc.DocSum = 12345;
    doc.Mov = true;
    doc.Role = Variant(7);
    const auto* raw = reinterpret_cast<const unsigned char*>(&doc);
    EXPECT_EQ(*reinterpret_cast<const std::int32_t*>(raw + 16), 903);
    EXPECT_EQ(*reinterpret_cast<const std::int64_t*>(raw + 24), 12345);
    EXPECT_EQ(raw[35], 1);
    EXPECT_EQ(reinterpret_cast<const Variant*>(raw + 136)->toInt(), 7);

    VarSrm srm;
    srm.Date_Cur = 46000;
    EXPECT_EQ(*reinterpret_cast<const double*>(reinterpret_cast<const unsigned char*>(&srm) + 184), 46000);
}

TEST(Records, TolvaneClearResetsEverything) {
    TTolvane filter;
    for (Variant* v : {&filter.DocID, &filter.VDCID, &filter.TypeDoc, &filter.ContrID, &filter.GoodsID,
                       &filter.DocVdcID, &filter.DocDate})
        *v = Variant("{X}");
    filter.Save = filter.DocLoadWithSaldo = true;
    filter.TypePay = 3;
    filter.DocNum = 12;
    filter.Clear();
    for (const Variant* v : {&filter.DocID, &filter.VDCID, &filter.TypeDoc, &filter.ContrID, &filter.GoodsID,
                             &filter.DocVdcID, &filter.DocDate})
        EXPECT_TRUE(v->isNull());
    EXPECT_FALSE(filter.Save || filter.DocLoadWithSaldo);
    EXPECT_EQ(filter.TypePay, 0);
    EXPECT_EQ(filter.DocNum, 0);
}

TEST(Records, ZatCarriesItsCode) {
    std::unique_ptr<TZat> zat(TZat::Create(Variant("05")));
    EXPECT_EQ(zat->Code().toString(), QStringLiteral("05"));
}
