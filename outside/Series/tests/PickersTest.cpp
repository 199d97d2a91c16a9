// The picker stand-ins as the dialogs call them: a batch chosen into the request, nothing to choose
// answered "-", a fixed asset announced to the calling window, the goods card moving through its opener.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/NoticeRecorder.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace zelm;
using namespace zelm::test;

namespace {

using RecordCall = void(db::Dataset*, WindowHandle, RecDll*, VarSrm*);
using GetLotFn = void(TextBuffer*, db::Dataset*, Variant, VarSrm*);

// Calls each module as a dialog would, with a hook that plays the user in the modal window.
class PickersTest : public FDataSetTest {
protected:
    // Chooses the first row of the list: made current, then Enter.
    ModalHook pressEnter = [](QWidget* w) {
        QWidget* target = w;
        if (auto* list = w->findChild<QAbstractItemView*>()) {
            // Enter acts on the current row, so the first one is made current explicitly. Without
            // a list the key goes to the window itself.
            list->setCurrentIndex(list->model()->index(0, 0));
            target = list;
        }
        QTest::keyClick(target, Qt::Key_Return);
        // A window still open after the key would keep the modal call from returning and hang the
        // test.
        if (w->isVisible())
            w->close();
    };
    db::Dataset ds{&conn};
    VarSrm srm;
    ScriptedDialogs dialogs;
};

TEST_F(PickersTest, SeriesChoosesABatchOrSaysThereIsNone) {
    Module series(QStringLiteral("Series.dll"));
    auto* docPrg = series.function<RecordCall>("Doc_Prg");
    auto* getLot = series.function<GetLotFn>("GetLot");
    ASSERT_TRUE(docPrg && getLot);
    const QString goods = object(QStringLiteral("GOODS"), QStringLiteral("G-1"), QStringLiteral("Товар"));
    TextBuffer answer;
    // No hook is set, since no window is expected: GetLot writes "-" first and keeps it when there
    // is nothing to choose.
    getLot(&answer, &ds, Variant(goods), &srm);
    EXPECT_EQ(readText(&answer), QStringLiteral("-"));

    // The batch is stored in dbo.Aso with the code L-7, and the picker, whose query reads
    // dbo.Price, has to offer it as Series.
    exec(QStringLiteral("insert into dbo.Aso (MasterID, Code, Price) values ($1::uuid, 'L-7', 3)"),
         {Variant(goods)});
    RecDll rec;
    rec.RowGuid = Variant(goods);
    {
        // The braces end this hook before another is set below for the call that closes the
        // window.
        ScopedModalHook hook(pressEnter);
        docPrg(&ds, 0, &rec, &srm);
    }
    EXPECT_EQ(rec.Series.toString(), QStringLiteral("L-7"));
    ScopedModalHook hook([](QWidget* w) { w->close(); });
    // Closing without a choice gives row -1, for which GetLot replaces its initial "-" with an
    // empty text. The caller can thus tell a cancelled choice from goods without batches.
    getLot(&answer, &ds, Variant(goods), &srm);
    EXPECT_EQ(readText(&answer), QString());
}

TEST_F(PickersTest, AssetPickersAnnounceTheChoiceToTheirWindow) {
    object(QStringLiteral("FIX"), QStringLiteral("F-1"), QStringLiteral("Станок"));
    object(QStringLiteral("OS"), QStringLiteral("O-1"), QStringLiteral("Здание"));
    NoticeRecorder dialog;
    // The two pickers differ in the window as well: the first gets the recorder's handle, the
    // second gets 0, meaning no window to announce to.
    for (auto [name, code, wnd] :
         {std::tuple{"Prandel.dll", "F-1", dialog.handle()}, {"Tembrow.dll", "O-1", WindowHandle(0)}}) {
        Module m(QString::fromLatin1(name));
        auto* docPrg = m.function<RecordCall>("Doc_Prg");
        ASSERT_TRUE(docPrg) << name;
        RecDll rec;
        rec.MessageID = 3;
        ScopedModalHook hook(pressEnter);
        docPrg(&ds, wnd, &rec, &srm);
        // The choice reaches the request whether or not there is a window to be told.
        EXPECT_EQ(rec.Code.toString(), QString::fromLatin1(code));
    }
    // Just one notice, from the first picker, carrying the MessageID 3 set in its request. The
    // second picker had no window.
    EXPECT_EQ(dialog.notices, (QList<NoticeRecorder::Notice>{{3, 1}}));
}

TEST_F(PickersTest, GoodsCardAsksItsOpenerForTheNextGoods) {
    Module sibrane(QStringLiteral("Sibrane.dll"));
    auto* card = sibrane.function<RecordCall>("CardGoods");
    ASSERT_TRUE(card && sibrane.function<RecordCall>("Doc_Prg"));
    const QString a = object(QStringLiteral("GOODS"), QStringLiteral("G-A"), QStringLiteral("Первый"));
    const QString b = object(QStringLiteral("GOODS"), QStringLiteral("G-B"), QStringLiteral("Второй"));
    NoticeRecorder list;
    RecDll rec;
    rec.RowGuid = Variant(a);
    rec.MessageID = 903;
    rec.Mov = true;
    // Plays the opener: the card sends an action and the opener answers by changing the RowGuid of
    // the shared request. Action 5 moves it from a to b, and any other leads to a, so a wrong
    // action would show the wrong title.
    list.onNotice = [&](int, qint64 action) { rec.RowGuid = Variant(action == 5 ? b : a); };
    QString shown;
    ScopedModalHook hook([&](QWidget* w) {
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Btn_Next")), Qt::LeftButton);
        // The title is copied while the card is still open, so it shows that the card reloaded
        // itself after the click; the label may not outlive the call.
        shown = w->findChild<QLabel*>(QStringLiteral("L_Title"))->text();
        w->close();
    });
    card(&ds, list.handle(), &rec, &srm);
    EXPECT_EQ(list.notices, (QList<NoticeRecorder::Notice>{{903, 5}}));
    EXPECT_EQ(shown, QStringLiteral("Второй"));
}

} // namespace

namespace {

using GoodsTextFn = void(TextBuffer*, db::Dataset*, Variant, VarSrm*);
using XmlTypeFn = void(Variant*, db::Dataset*, Variant, Variant);

TEST_F(PickersTest, MeasuresOfAGoodsAndTheTypeOfAnExchangeFile) {
    Module quenzel(QStringLiteral("Quenzel.dll"));
    auto* measure = quenzel.function<GoodsTextFn>("Sel_Measure");
    ASSERT_TRUE(measure && quenzel.function<GoodsTextFn>("Sel_BarCode"));
    const QString goods = object(QStringLiteral("GOODS"), QStringLiteral("G-M"), QStringLiteral("Сок"));
    TextBuffer answer;
    measure(&answer, &ds, Variant(goods), &srm);
    EXPECT_EQ(readText(&answer), QStringLiteral("-")); // no units: the base unit
    // Units are objects the goods refers to; the row takes the chosen one's id as its measure.
    const QString piece = object(QStringLiteral("MEASURE"), QStringLiteral("шт"), QStringLiteral("Штука"));
    const QString box = object(QStringLiteral("MEASURE"), QStringLiteral("кор"), QStringLiteral("Коробка"));
    // Both references sit on the goods, in MEASURE and MEASURE_2, so the list has two rows and
    // Enter takes the first, the piece.
    exec(QStringLiteral(
             "insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'MEASURE', $2::uuid), "
             "($1::uuid, 'MEASURE_2', $3::uuid)"),
         {Variant(goods), Variant(piece), Variant(box)});
    {
        ScopedModalHook hook(pressEnter);
        measure(&answer, &ds, Variant(goods), &srm);
    }
    // The answer is the unit's identifier in upper case, not its code or title.
    EXPECT_EQ(readText(&answer), piece.toUpper());

    Module salvorn(QStringLiteral("Salvorn.dll"));
    auto* xmlType = salvorn.function<XmlTypeFn>("XmlType");
    ASSERT_TRUE(xmlType);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("b.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // BASEID stands ahead of FILETYPE, so the value must be found by the element's name and not by
    // its position.
    f.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Zelm><BASEID>7</BASEID><FILETYPE>11</FILETYPE></Zelm>");
    // Closed before the call so that the buffered bytes are in the file when XmlType opens it.
    f.close();
    Variant type;
    xmlType(&type, &ds, Variant(f.fileName()), Variant("FILETYPE"));
    EXPECT_EQ(type.toString(), QStringLiteral("11"));
    // type still holds 11 from the call above, so a Null afterwards shows that XmlType resets the
    // answer when the file does not exist.
    xmlType(&type, &ds, Variant(dir.filePath(QStringLiteral("none.xml"))), Variant("FILETYPE"));
    EXPECT_TRUE(type.isNull());
}

} // namespace
