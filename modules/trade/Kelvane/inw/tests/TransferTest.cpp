// The goods-balance file: written per chosen database into its exchange folder, and taken in by the
// receiving database through the exchange import, which refuses a foreign, cut or misaddressed file
// and then writes nothing.
#include "../BalanceTransfer.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/Window.h"
#include "platform/db/Dataset.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelm;
using namespace zelm::test;

namespace {

using DocImpFn = void(db::Dataset*, WindowHandle, Variant, Variant, VarSrm*);

// Plays both ends of the exchange on one test database. SetUp names the database 01, gives the
// databases B2 and B3 a temporary folder each and posts balances; a test then writes the files,
// and the receiving test renames the database to B2 and feeds a file to the import through its own
// file dialog. Results are read from the files, from dbo.StockGoods and from the recorded
// messages.
class TransferTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(b2.isValid() && b3.isValid());
        exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.VarID(), 'BASEID', '01')");
        // DIRDATABASE hangs on the database's own object, so the writer finds the folder from the
        // code B2 or B3 alone.
        for (const auto& [code, dir] : {std::pair{"B2", &b2}, std::pair{"B3", &b3}}) {
            const QString base = object("DATABASES", code, QStringLiteral("База ") + code);
            exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'DIRDATABASE', $2)",
                 {Variant(base), Variant(dir->path())});
        }
        stockW = object("STOCK", "W", "Склад W");
        stockQ = object("STOCK", "Q", "Склад Q");
        goodsX = object("GOODS", "X", "Товар X");
        goodsY = object("GOODS", "Y", "Товар Y");
        // One account serves the postings of both goods and both stocks, though it is looked up
        // for W and X.
        a41 = value("select dbo.StockAccount($1::uuid, $2::uuid)", {Variant(stockW), Variant(goodsX)})
                  .toString();
        a80 = value("select RowGuid from dbo.Object where ClassID = 'ACCOUNT' and Code = '80'").toString();
        // X in two batches under one barcode; Y in two batches under two; Q holds X below zero.
        const QString bcX = barcode(goodsX, "4600000000017");
        // X adds up to 3 + 4 = 7 under its one barcode, while Y stays as 2 and 5 under two. Q gets
        // -1 with no batch and so must yield no line.
        receive(stockW, goodsX, batch(goodsX, "X1", bcX), 3);
        receive(stockW, goodsX, batch(goodsX, "X2", bcX), 4);
        receive(stockW, goodsY, batch(goodsY, "Y1", barcode(goodsY, "4600000000024")), 2);
        receive(stockW, goodsY, batch(goodsY, "Y2", barcode(goodsY, "4600000000031")), 5);
        receive(stockQ, goodsX, QString(), -1);
    }
    QString barcode(const QString& goods, const char* code) {
        // Returns the row's id, not the code: batch() stores it as BarID, so the barcode has to be
        // inserted before its batch.
        return value("insert into dbo.AsoBC (GoodsID, BarCode) values ($1::uuid, $2) returning RowGuid",
                     {Variant(goods), Variant(code)})
            .toString();
    }
    QString batch(const QString& goods, const char* code, const QString& bc) {
        return value("insert into dbo.Aso (MasterID, Code, BarID, Price) values ($1::uuid, $2, $3::uuid, 5) "
                     "returning Rowguid",
                     {Variant(goods), Variant(code), Variant(bc)})
            .toString();
    }
    void receive(const QString& stock, const QString& goods, const QString& batchId, int qty) {
        // The amount is qty * 5 to agree with the price 5, so -1 posts -5. An empty batch id goes
        // in as null because an empty string does not cast to uuid. The entry is dated now, which
        // puts it into the balance of the current date.
        exec("select dbo.Post_Entry(null, null, null, 10, 1, localtimestamp, $1::uuid, $2::uuid, $3::uuid, "
             "$4::uuid, "
             "$5::uuid, null, null, null, $6 * 5, $6, 5)",
             {Variant(a41), Variant(stock), Variant(goods),
              batchId.isEmpty() ? Variant::null() : Variant(batchId), Variant(a80), Variant(qty)});
    }
    QString fileIn(const QTemporaryDir& dir) const {
        // The leading 01 is the sender's BASEID, not the receiver's; on 18.12.2026 the name is
        // 01_33_20261218.xml in either folder.
        return dir.filePath(QStringLiteral("01_33_%1.xml").arg(QDate::currentDate().toString("yyyyMMdd")));
    }
    // The exchange import of Salvorn given the file, as the user chooses it.
    void import(const QString& path) {
        // The hook must stand before DocImp is called, since the file dialog opens inside that
        // call.
        ScopedModalHook hook([&](QWidget* form) {
            auto* dialog = qobject_cast<QFileDialog*>(form);
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog; the call through the
            // base still runs the file dialog's own override.
            static_cast<QDialog*>(dialog)->accept();
        });
        Module salvorn{QStringLiteral("Salvorn")};
        // A failed ASSERT here leaves import() alone, not the test; the callers' check for exactly
        // one message then stops the test.
        ASSERT_TRUE(salvorn.isLoaded()) << salvorn.errorText().toStdString();
        auto* docImp = salvorn.function<DocImpFn>("DocImp");
        ASSERT_TRUE(docImp);
        db::Dataset ds(&conn);
        VarSrm srm;
        docImp(&ds, 0, Variant(QString()), Variant(QString()), &srm);
    }
    QString stockGoods() {
        // Flattens the table into one ordered string, so a single comparison covers every row.
        // concat_ws skips nulls: a row without a barcode reads "Склад K K 2".
        return value("select string_agg(concat_ws(' ', StockTitle, GoodsCode, BarCode, San), '; ' "
                     "order by StockTitle, GoodsCode, BarCode) from dbo.StockGoods")
            .toString();
    }

    ScriptedDialogs dialogs;
    QTemporaryDir b2, b3;
    QString stockW, stockQ, goodsX, goodsY, a41, a80;
};

// Two databases get two files alike but for the receiver; a barcode is one line, a stock with nothing
// above zero gives none; written again the same day each file is replaced.
TEST_F(TransferTest, EachDatabaseGetsItsFileOfThePositiveLines) {
    const goodsfile::GoodsBalanceFile file =
        kelvane::goodsBalanceFile(Q_Var, {stockW, stockQ}, QDate::currentDate());
    EXPECT_EQ(file.sender, "01");
    ASSERT_EQ(file.rows.size(), 3);
    QStringList lines;
    for (const auto& row : file.rows) {
        // The cells follow the order of the fields in the row, not of the condition, so the
        // expected lines also fix that order: goods, barcode, stock, quantity.
        QStringList cells;
        for (const auto& [name, text] : row)
            if (name == u"GOODSCODE" || name == u"BARCODE" || name == u"SAN" || name == u"STOCKCODE")
                cells << text;
        lines << cells.join(' ');
    }
    EXPECT_EQ(lines, (QStringList{"X 4600000000017 W 7", "Y 4600000000024 W 2", "Y 4600000000031 W 5"}));
    EXPECT_EQ(file.rows[0][0].first, "GOODSID");

    // The empty code between the two is passed over without an error; an empty result means
    // success.
    EXPECT_EQ(kelvane::writeGoodsBalanceFiles(Q_Var, file, {"B2", "", "B3"}), QString());
    QString error;
    QFile f2(fileIn(b2)), f3(fileIn(b3));
    ASSERT_TRUE(f2.open(QIODevice::ReadOnly) && f3.open(QIODevice::ReadOnly));
    // Kept in a variable because readAll() leaves the file at its end, and the bytes are needed
    // twice.
    const QByteArray bytes2 = f2.readAll();
    EXPECT_TRUE(bytes2.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const auto read2 = goodsfile::fromXml(bytes2, &error);
    const auto read3 = goodsfile::fromXml(f3.readAll(), &error);
    ASSERT_TRUE(read2 && read3) << error.toStdString();
    EXPECT_EQ(read2->receiver, "B2");
    EXPECT_EQ(read3->receiver, "B3");
    EXPECT_EQ(read2->fileId, read3->fileId);
    EXPECT_EQ(read2->rows, file.rows);

    // A database without its folder stops the run; the files before it stay.
    exec("update dbo.VarMvl set MVL = '/nonexistent/zelm' where FieldName = 'DIRDATABASE' and MasterID = "
         "(select RowGuid from dbo.Object where ClassID = 'DATABASES' and Code = 'B3')");
    // Removed so that finding it again proves the second run wrote B2 before it stopped at B3.
    QFile::remove(fileIn(b2));
    EXPECT_TRUE(kelvane::writeGoodsBalanceFiles(Q_Var, file, {"B2", "B3"}).contains("B3"));
    EXPECT_TRUE(QFile::exists(fileIn(b2)));
}

// The receiving database takes the lines of the file's stocks, replacing what it held of them; a foreign,
// cut, misaddressed or damaged file is refused with its reason and changes nothing.
TEST_F(TransferTest, TheReceiverTakesItsFileAndRefusesOthers) {
    const goodsfile::GoodsBalanceFile file = kelvane::goodsBalanceFile(Q_Var, {stockW}, QDate::currentDate());
    ASSERT_EQ(kelvane::writeGoodsBalanceFiles(Q_Var, file, {"B2", "B3"}), QString());
    // OLD belongs to the file's stock W and has to go; K lies in a stock the file does not name
    // and has to stay.
    exec("insert into dbo.StockGoods (StockTitle, GoodsCode, San) values ('Склад W', 'OLD', 1), ('Склад K', "
         "'K', 2)");
    // Done after the files are written: the same database now plays the receiver, while the files
    // keep 01 as their sender.
    exec("update dbo.VarMvl set MVL = 'B2' where FieldName = 'BASEID' and MasterID = dbo.VarID()");

    QFile good(fileIn(b2));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    const QString before = stockGoods();
    // Each entry spoils a copy, since replace() changes the array in place. SAN="2" matches just
    // the first line of Y, the others being 7 and 5. A replacement that matched nothing would
    // leave a good file, which the import would take and the case would fail.
    const struct {
        const char* name;
        QByteArray content;
        const char* reason;
    } refused[] = {
        {"cut.xml", bytes.left(bytes.size() / 2), "повреждён или обрезан"},
        {"foreign.xml", QByteArray(bytes).replace("<FILETYPE>32<", "<FILETYPE>11<"), "foreign.xml"},
        {"other.xml", QByteArray(bytes).replace("<RECEIVER>B2<", "<RECEIVER>B3<"), "адресован базе «B3»"},
        {"number.xml", QByteArray(bytes).replace("SAN=\"2\"", "SAN=\"два\""), "поля SAN не читается"},
    };
    for (const auto& r : refused) {
        const QString path = b2.filePath(QString::fromLatin1(r.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(r.content);
        // Closing flushes the buffer; the import opens the file by its path and would otherwise
        // miss what is still unwritten.
        out.close();
        dialogs.messages.clear();
        import(path);
        ASSERT_EQ(dialogs.messages.size(), 1) << r.name;
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(r.reason)))
            << r.name << ": " << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(stockGoods(), before) << r.name;
    }

    // The untouched file is taken after four refusals, so none of them blocks a later import.
    dialogs.messages.clear();
    import(fileIn(b2));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("Принято документов: 1"))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(stockGoods(), "Склад K K 2; Склад W X 4600000000017 7; Склад W Y 4600000000024 2; "
                            "Склад W Y 4600000000031 5");
}

// The reader says why it refuses what is not a goods-balance file it can take whole.
TEST(GoodsBalanceFile, TheReaderRefusesWithItsReason) {
    // Filled by hand, so this test needs no database; the fixed date and the single row give the
    // cases below exact text to replace.
    goodsfile::GoodsBalanceFile file;
    file.fileId = "{5A4F0C7E-1B2D-4E3F-9A8B-7C6D5E4F3A2B}";
    file.sender = "01";
    file.receiver = "02";
    file.date = QDate(2026, 12, 18);
    file.rows = {{{"GOODSCODE", "1001"}, {"STOCKTITLE", "Склад"}, {"SAN", "4"}}};
    const QByteArray good = goodsfile::toXml(file);
    // Each case breaks one thing. SALDO is renamed in both its tags to keep the XML well formed,
    // so the missing section is what gets reported, and 31.02.2026 has the right form but is no
    // real date.
    const struct {
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {good.left(good.size() - 12), "повреждён или обрезан"},
        {QByteArray(good).replace("<FILETYPE>32<", "<FILETYPE>2<"), "не является файлом остатков товаров"},
        {"<?xml version=\"1.0\"?><Other><FILETYPE>32</FILETYPE></Other>",
         "не является файлом остатков товаров"},
        {QByteArray(good).replace("<SALDO>", "<SALDO_>").replace("</SALDO>", "</SALDO_>"),
         "нет раздела SALDO"},
        {QByteArray(good).replace("SAN=\"4\"", "SAN=\"4,5,6\""), "поля SAN не читается"},
        {QByteArray(good).replace(" SAN=\"4\"", ""), "нет поля SAN"},
        {QByteArray(good).replace("18.12.2026", "31.02.2026"), "Дата остатков"},
        {QByteArray(good).replace("<SENDER>01</SENDER>", ""), "база-отправитель"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(goodsfile::fromXml(c.bytes, &error)) << c.reason;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
    QString error;
    const auto read = goodsfile::fromXml(good, &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->rows, file.rows);
    EXPECT_EQ(goodsfile::receiverProblem(*read, "02"), QString());
    EXPECT_TRUE(goodsfile::receiverProblem(*read, "03").contains("«02»"));
    // The two dots, the slash and the space each become an underscore, so a sender code cannot
    // lead the file into another folder.
    EXPECT_EQ(goodsfile::fileName("../01 x", QDate(2026, 12, 18)), "___01_x_33_20261218.xml");
}

// The run asks for the databases first; without one it stops there with its message.
TEST_F(TransferTest, WithoutADatabaseChosenNothingIsWritten) {
    // Closes the picker without a choice, which leaves the run with an empty list of databases.
    ScopedModalHook hook([](QWidget* picker) { picker->close(); });
    QWidget form;
    VarSrm srm;
    srm.Ado = &conn;
    kelvane::sendGoodsBalances(Q_Var, &srm, &form);
    // Guards last(), which must not be called on an empty list.
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, "Не выбран ни одина база для отправки");
    EXPECT_FALSE(QFile::exists(fileIn(b2)));
}

} // namespace
