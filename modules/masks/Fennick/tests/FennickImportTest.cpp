// The clipboard import: dictionaries and document rows from pasted tables, bad rows listed and nothing
// written until the user accepts the good ones.
#include "../ImportFields.h"
#include "../U_ImpForm.h"
#include "FennickFixture.h"
#include "tests/support/PlainUser.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace zelm;
using namespace zelm::test;
using namespace zelm::fennick;

namespace {

void click(QWidget* form, const char* button) {
    QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
}

// Clicks the column's title and chooses the name in the menu that opens.
void assign(QWidget* form, int column, const QString& name) {
    auto* grid = form->findChild<QTableView*>("Tree");
    QHeaderView* header = grid->horizontalHeader();
    // The click lands 10 pixels inside the section and halfway down the header.
    // sectionViewportPosition allows for scrolling, so the point is right in viewport coordinates.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    auto* menu = form->findChild<QMenu*>("P_Title");
    for (QAction* a : menu->actions())
        if (a->text() == name) {
            // trigger() runs the action without hiding the menu, hence the close that follows.
            a->trigger();
            menu->close();
            return;
        }
    // Without this failure the test would go on with an unnamed column and fail later for a less
    // obvious reason.
    ADD_FAILURE() << "no menu item " << name.toStdString();
}

// Presses Esc in the named progress window as soon as it shows, once.
class EscWhenShown {
public:
    explicit EscWhenShown(const char* window) : window_(QString::fromLatin1(window)) {
        // With interval 0 the timer fires whenever the event loop has nothing else to handle. It
        // therefore acts from inside the running import, while the test itself is still waiting in
        // the modal call.
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == window_ && w->isVisible() && !pressed) {
                    // Raised before the key is sent: if handling Esc runs the event loop, the
                    // timer can fire again and must not press twice.
                    pressed = true;
                    QTest::keyClick(w, Qt::Key_Escape);
                }
        });
        timer_.start();
    }
    bool pressed = false;

private:
    QString window_;
    QTimer timer_;
};

// Reads the titles through headerData, as the header view does; a column with no recognised name
// gives an empty string.
QStringList captions(QWidget* form) {
    auto* grid = form->findChild<QTableView*>("Tree");
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out.append(grid->model()->headerData(c, Qt::Horizontal).toString());
    return out;
}

} // namespace

// Checks reading and validation of single rows with no database involved. Captions and cells pair
// up by position, and a case is good when checkRow lists no problem.
TEST(ImportFields, NumbersDatesAndLengthsOfAPastedRow) {
    const ImportTarget goods{ImportMode::Class, "GOODS", Variant()};
    // The cases sit on the limits: a title of 200 characters passes and 201 fails, and a code of
    // 51 fails. Prices take a comma or a point and blanks between digits, but not two commas. The
    // last case shows that a caption naming no known field is not a problem in itself.
    struct Case {
        QStringList captions, cells;
        bool good;
    } cases[] = {
        {{"КОД", "ЦЕНА"}, {" 1 2 ", "1 234,50"}, true},
        {{"ЦЕНА"}, {"12.5"}, true},
        {{"ЦЕНА"}, {"-3"}, true},
        {{"ЦЕНА"}, {"12,5,1"}, false},
        {{"ЦЕНА"}, {"abc"}, false},
        {{"НАИМЕНОВАНИЕ"}, {QString(201, u'я')}, false},
        {{"НАИМЕНОВАНИЕ"}, {QString(200, u'я')}, true},
        {{"КОД"}, {QString(51, u'1')}, false},
        {{"'; drop table dbo.Object; --"}, {"x"}, true},
    };
    for (const Case& c : cases) {
        const ImportRow row = readRow(goods, c.captions, c.cells, 2);
        EXPECT_EQ(checkRow(row).isEmpty(), c.good) << c.cells.join('|').toStdString();
    }
    // Blanks are dropped inside the code as well as around it: " 1 2 " is read as "12".
    EXPECT_EQ(readRow(goods, {"КОД", "ЦЕНА"}, {" 1 2 ", "1 234,50"}, 2).value("code"), "12");
    const ImportTarget doc{ImportMode::Document, "", Variant()};
    // Day first with points or slashes, with or without leading zeros, and year first with hyphens
    // are all read as dates.
    for (const char* date : {"31.12.2026", "1.2.2027", "2026-12-31", "31/12/2026"})
        EXPECT_TRUE(checkRow(readRow(doc, {"СРОК ГОДНОСТИ"}, {date}, 2)).isEmpty()) << date;
    // The first has an accepted form but names a day that does not exist; the last puts the year
    // first with slashes.
    for (const char* date : {"31.02.2026", "завтра", "2026/31/12"})
        EXPECT_FALSE(checkRow(readRow(doc, {"СРОК ГОДНОСТИ"}, {date}, 2)).isEmpty()) << date;
}

// Runs the import from clipboard to database through the exported DataImp. The target is the id of
// a class object or of a document, and the same call serves both.
class Import : public FennickTest {
protected:
    void SetUp() override {
        FennickTest::SetUp();
        dataImp = fn<exports::DataImp>("DataImp");
        goodsClass = classObject("GOODS", "Товары");
        contragentClass = classObject("CONTRAGENT", "Контрагенты");
    }
    // Reuses the class object if the database already has one and creates it otherwise, so the
    // tests work with either state.
    QString classObject(const char* code, const char* title) {
        const Variant id = value("select dbo.ObjectID('CLASS', $1::text)", {Variant(code)});
        return id.isBlank() ? object("CLASS", code, title) : id.toString();
    }
    // Pastes the text, loads it, lets act name the columns, writes; the forms the run opens (the photo
    // file dialog) meet inner.
    void run(const QString& target, const QString& text, const std::function<void(QWidget*)>& act = {},
             const ModalHook& inner = {}) {
        // The text must be on the clipboard before Btn_Load is clicked, which happens inside the
        // dataImp call below.
        QApplication::clipboard()->setText(text);
        // The lambda captures by reference, which holds because dataImp returns only after the
        // modal form has closed, while these locals still exist.
        ScopedModalHook hook(closing([&](QWidget* form) {
            click(form, "Btn_Load");
            // Taken before act names any column, so shownCaptions holds what the loader recognised
            // by itself.
            shownCaptions = captions(form);
            caption = form->windowTitle();
            if (act)
                act(form);
            // Forms opened by the writing must not meet the outer hook, which would look for
            // Btn_Load in them. By default they are simply closed. The name hides the fixture's
            // own dialogs within this lambda.
            ScopedModalHook dialogs(inner ? inner : [](QWidget* w) { w->close(); });
            click(form, "Btn_Option");
        }));
        dataImp(&ds, Variant(target), &srm);
    }
    // The title is bound as a parameter, so quotes and backslashes in it are compared literally.
    long goods(const QString& title) {
        return count("select count(*) from dbo.Object where ClassID = 'GOODS' and Title = $1",
                     {Variant(title)});
    }

    exports::DataImp* dataImp = nullptr;
    // caption and shownCaptions are filled anew by each run.
    QString goodsClass, contragentClass, caption;
    QStringList shownCaptions;
};

TEST_F(Import, GoodsWithABadRowAreWrittenWhenTheUserAcceptsTheGoodOnes) {
    const QString text = QStringLiteral("код\tНаименование\tЦена\tГруппа\tЕдиница измерение\tCode\tМодель\r\n"
                                        "TI1\tЧай \"Зелёный\"\t12,50\tНапитки\tкг\tx\tM1\r\n"
                                        "TI2\tКофе\tдорого\tНапитки\tкг\tx\t\r\n"
                                        "\tСахар\t1 000\tБакалея\tкг\tx\t\r\n"
                                        "TI4\t'); delete from dbo.Object; --\t3\t\t\t\t\r\n"
                                        "TI5\tПапка C:\\Док \"1\", {2}\t\t\t\t\t\r\n"
                                        "TI1\tДубль кода\t1\t\t\t\t\r\n");
    // One answer is enough: the question about the bad row is the one that needs a Yes.
    dialogs.answers.enqueue(Answer::Yes);
    run(goodsClass, text);
    // Titles are matched without regard to case. "Code" is not among the known names, so its
    // column stays unnamed and its "x" cells go nowhere.
    EXPECT_EQ(shownCaptions,
              QStringList({"КОД", "НАИМЕНОВАНИЕ", "ЦЕНА", "ГРУППА", "ЕДИНИЦА ИЗМЕРЕНИЕ", "", "МОДЕЛЬ"}));
    EXPECT_TRUE(caption.endsWith("Товары")) << caption.toStdString();
    ASSERT_GE(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[0].text.contains("Строка 3: «дорого» — не число"))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages.last().text.contains("Запись в базу завершена"));
    EXPECT_EQ(goods("Чай \"Зелёный\""), 1);
    EXPECT_EQ(goods("Кофе"), 0);
    EXPECT_EQ(goods("Сахар"), 1);
    EXPECT_EQ(goods("'); delete from dbo.Object; --"), 1);
    EXPECT_EQ(goods("Папка C:\\Док \"1\", {2}"), 1);
    EXPECT_EQ(goods("Дубль кода"), 0); // the code's first row stands
    // "12,50" with a decimal comma is stored as the number 12.5.
    EXPECT_EQ(
        value("select Price::float8 from dbo.Object where ClassID = 'GOODS' and Code = 'TI1'").toDouble(),
        12.5);
    EXPECT_EQ(
        value("select dbo.GetMvl(RowGuid, 'MODEL') from dbo.Object where ClassID = 'GOODS' and Code = 'TI1'")
            .toString(),
        "M1");
    // The cell gives the group by title; the run leaves one GROUPGOODS object of that title, and
    // the next query follows the reference to it from the goods row.
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'GROUPGOODS' and Title = 'Напитки'"), 1);
    EXPECT_EQ(value("select g.Title from dbo.Object o join dbo.VarRvl v on v.MasterID = o.RowGuid and "
                    "v.FieldName = 'GROUP' join dbo.Object g on g.RowGuid = v.RVL where o.Code = 'TI1' and "
                    "o.ClassID = 'GOODS'")
                  .toString(),
              "Напитки");

    // The same rows again create nothing: every code and title is found.
    dialogs.messages.clear();
    // The bad price is still in the text, so the second run asks its question again.
    dialogs.answers.enqueue(Answer::Yes);
    // Counting every object also catches a group or unit created twice, which a count of goods
    // would miss.
    const long before = count("select count(*) from dbo.Object");
    run(goodsClass, text);
    EXPECT_EQ(count("select count(*) from dbo.Object"), before);
}

// Two kinds of bad photo are told apart here: a file that exists but is no picture makes its row
// bad at the check, while a missing file raises a question at the writing and costs at most the
// photo.
TEST_F(Import, PhotosAreStoredAndAMissingOneIsAskedFor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString picture = dir.filePath("чай.png");
    ASSERT_TRUE(image.save(picture));
    // The file to be chosen lies in a subfolder, so it differs from the missing one in both folder
    // and name.
    QDir(dir.path()).mkdir("найденные");
    const QString found = dir.filePath("найденные/кофе; rm -rf.png");
    ASSERT_TRUE(image.save(found, "PNG"));
    const QString text = dir.filePath("чай.txt");
    // Opening for writing creates the file and the temporary QFile closes it, which leaves an
    // empty file that exists but holds no picture.
    QFile(text).open(QIODevice::WriteOnly);
    const QString lost = dir.filePath("нет.png"), gone = dir.filePath("пропал.png");
    dialogs.answers.enqueue(Answer::Yes); // write the good rows
    dialogs.answers.enqueue(Answer::Yes); // show where the first missing photo is
    dialogs.answers.enqueue(Answer::No);  // the second goes without
    QString shownFolder;
    // The first path has blanks around it and must still be found, so the cell is trimmed before
    // use.
    const QString pasted =
        QStringLiteral("КОД\tНАИМЕНОВАНИЕ\tФОТО\nTP1\tЧай с фото\t %1 \nTP2\tКофе\t%2\nTP3\tТекст\t%3\n"
                       "TP4\tБез фото\t%4\n")
            .arg(picture, lost, text, gone);
    // This inner hook meets the file dialog that opens after the Yes for the first missing photo.
    // The second missing photo is answered No, so no dialog follows it.
    run(goodsClass, pasted, {}, [&](QWidget* form) {
        auto* open = qobject_cast<QFileDialog*>(form);
        ASSERT_NE(open, nullptr);
        shownFolder = open->directory().absolutePath();
        open->selectFile(found);
        // QFileDialog makes accept() protected, while QDialog has it public; the call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(open)->accept();
    });
    // Four messages for three answers: the list of bad rows, two photo questions and the closing
    // report.
    ASSERT_EQ(dialogs.messages.size(), 4);
    EXPECT_TRUE(dialogs.messages[0].text.contains("Строка 4: файл «" + text + "» — не картинка"));
    EXPECT_EQ(dialogs.messages[1].text,
              "Фото файл " + lost + " для объекта Кофе не найден.\nХотите указать располежение файла?");
    EXPECT_EQ(dialogs.messages[1].buttons, MessageButtons::YesNo);
    // The dialog opened in the folder where the missing file was expected.
    EXPECT_EQ(shownFolder, QDir(dir.path()).absolutePath());
    EXPECT_TRUE(dialogs.messages[2].text.contains("Без фото"));
    // string_agg shows a second picture as a longer list instead of hiding it, and the length test
    // leaves out rows without picture data. No picture at all gives an empty string.
    auto photo = [&](const char* code) {
        return value("select string_agg(p.FieldName::text, ',') from dbo.VarPic p join dbo.Object o on "
                     "o.RowGuid = p.MasterID where o.ClassID = 'GOODS' and o.Code = $1 and length(p.Pic) > 0",
                     {Variant(code)})
            .toString();
    };
    EXPECT_EQ(photo("TP1"), "чай.png");
    EXPECT_EQ(photo("TP2"), "кофе; rm -rf.png"); // the chosen file, its name a parameter like any value
    EXPECT_EQ(photo("TP4"), "");
    EXPECT_EQ(goods("Без фото"), 1);
    EXPECT_EQ(goods("Текст"), 0);

    // Again: the goods exist, the run leaves them alone and asks for no photo.
    dialogs.messages.clear();
    dialogs.answers.enqueue(Answer::Yes);
    run(goodsClass, pasted);
    // The list of bad rows and the closing report make two; a photo question would be a third.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.contains("Запись в базу завершена"));
}

TEST_F(Import, DiscountCardsPostTheirAccumulationsInOneOpeningBalanceDocument) {
    const QString discountClass = classObject("DISCOUNT", "Дисконтные карты");
    // A day in mid-month makes the document date, 2024-12-15, differ from Date_Up, which is the
    // first of that month.
    srm.Date_Cur = Variant::daysFromDateTime(QDateTime(QDate(2024, 12, 15), QTime()));
    // TK1 fills every column, TK2 leaves type, accumulation and counterparty empty, and TK3 has a
    // card type that is not a number and is the bad row.
    const QString text = QStringLiteral("КОД\tВЛАДЕЛЕЦ\tТИП КАРТЫ\tПРОЦЕНТ\tНАКОПЛЕНИЯ\tКОНТРАГЕНТ\n"
                                        "TK1\tИванов\t1\t5\t150,555\tООО Альфа\n"
                                        "TK2\tПетров\t\t3\t\t\n"
                                        "TK3\tСидоров\tx\t1\t10\t\n");
    // Refused at the bad row: no card and no document.
    const long documents = count("select count(*) from dbo.Doc01 where TYPEDOC = 100");
    // TK1 and TK2 are good, yet after a No they must not be written either.
    dialogs.answers.enqueue(Answer::No);
    run(discountClass, text);
    EXPECT_EQ(count("select count(*) from dbo.Doc01 where TYPEDOC = 100"), documents);
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'DISCOUNT' and Code like 'TK%'"), 0);

    dialogs.messages.clear();
    dialogs.answers.enqueue(Answer::Yes);
    run(discountClass, text);
    ASSERT_EQ(count("select count(*) from dbo.Doc01 where TYPEDOC = 100"), documents + 1);
    // Other documents of type 100 may exist, so the newest by creation time is taken; the count
    // above has shown that the run added one.
    const QString doc =
        value("select Rowguid from dbo.Doc01 where TYPEDOC = 100 order by Created desc limit 1").toString();
    // concat_ws joins the fields so that one comparison covers them all; it skips nulls, so a
    // missing value would shorten the string and fail the test. A true comparison appears as "t".
    EXPECT_EQ(
        value("select concat_ws('|', DocDate::date, Date_Up, TypePay, UnitID = dbo.TemaUnitID('A_62_B'), "
              "dbo.GetMvl(VDCID, 'TYPEDOC')) from dbo.Doc01 where Rowguid = $1::uuid",
              {Variant(doc)})
            .toString(),
        "2024-12-15|2024-12-01|9|t|100");
    // The closing message must name the number of this very document, so the number is read from
    // the database first.
    const int number = value("select DocNum from dbo.Doc01 where Rowguid = $1::uuid", {Variant(doc)}).toInt();
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Дисконтныe карты перенесены в базу. Остатки "
                             "накопление записаны в документ остатов под номером ") +
                  QString::number(number));
    // One posting, for the card with an accumulation: the bonus account credited against the founders'.
    EXPECT_EQ(
        value("select string_agg(concat_ws('|', c.Code, a.Pul_C_A, a.Pul_D_A, a.Side, a.Origin, a.TypeDoc, "
              "a.DocNum = d.DocNum, a.UnitID = dbo.TemaUnitID('A_62_B'), a.CorID = dbo.TemaUnitID('A_75')), "
              "',') from dbo.UnAct a join dbo.Object c on c.RowGuid = a.Un_1_ID "
              "join dbo.Doc01 d on d.Rowguid = a.SourceID where a.SourceID = $1::uuid",
              {Variant(doc)})
            .toString(),
        "TK1|150.5600|0.0000|0|0|100|t|t|t");
    // what is put into the SQL as an expression, so it can be a column, a function call or a whole
    // subquery; the code is bound as $1.
    auto card = [&](const char* code, const char* what) {
        return value(QStringLiteral("select %1 from dbo.Object where ClassID = 'DISCOUNT' and Code = $1")
                         .arg(QString::fromLatin1(what)),
                     {Variant(code)})
            .toString();
    };
    EXPECT_EQ(card("TK1", "Title"), "Иванов");
    EXPECT_EQ(card("TK1", "dbo.GetIvl(RowGuid, 'TYPECARD')"), "1");
    // An empty type cell is stored as 2.
    EXPECT_EQ(card("TK2", "dbo.GetIvl(RowGuid, 'TYPECARD')"), "2");
    // The card's percentage is kept in the Price column.
    EXPECT_EQ(card("TK2", "Price::float8"), "3");
    // The counterparty was given by title and is stored as a reference, which the subquery follows
    // from the card's own row.
    EXPECT_EQ(card("TK1", "(select c.Title from dbo.Object c where c.RowGuid = dbo.GetRvl(Object.RowGuid, "
                          "'CONTRAGENT'))"),
              "ООО Альфа");
    // No such card was written, so the query finds no row and the text is empty.
    EXPECT_EQ(card("TK3", "Title"), "");
}

TEST_F(Import, APlainUserImportsDiscountCardsWithTheirBalances) {
    const QString discountClass = classObject("DISCOUNT", "Дисконтные карты");
    srm.Date_Cur = Variant::daysFromDateTime(QDateTime(QDate(2024, 12, 16), QTime()));
    // The class object is made before the switch, so that what is tried under the plain user is
    // the import itself.
    becomePlainUser(conn);
    // The single row is good, so no answer is queued.
    run(discountClass,
        QStringLiteral("КОД\tВЛАДЕЛЕЦ\tНАКОПЛЕНИЯ\tТЕЛЕФОН\nTU1\tКарта пользователя\t12,5\t+99312\n"));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().text.startsWith("Дисконтныe карты перенесены в базу"))
        << dialogs.messages.last().text.toStdString();
    // The amount is compared as text with its four decimals: "12,5" in the cell becomes "12.5000".
    EXPECT_EQ(value("select a.Pul_C_A::text from dbo.UnAct a join dbo.Object c on c.RowGuid = a.Un_1_ID "
                    "where c.ClassID = 'DISCOUNT' and c.Code = 'TU1'")
                  .toString(),
              "12.5000");
}

// The progress window of the check and that of the writing have different object names; here the
// key goes to the first, before a row is written.
TEST_F(Import, EscDuringTheCheckStopsItAndWritesNothing) {
    QString text = QStringLiteral("КОД\tНАИМЕНОВАНИЕ\tЦЕНА\n");
    // The many rows keep the check running long enough for its window to show and the timer to
    // fire. arg replaces both kinds of use of %1, so row 7 has code TV7 and price 7,5.
    for (int i = 1; i <= 20000; ++i)
        text += QStringLiteral("TV%1\tТовар проверки %1\t%1,5\n").arg(i);
    // Must exist before run, which does not return until the form is closed.
    EscWhenShown esc("CheckProgress");
    run(goodsClass, text);
    // Tells a check that ended before its window was seen from an Esc that had no effect.
    EXPECT_TRUE(esc.pressed);
    EXPECT_EQ(count("select count(*) from dbo.Object where Title like 'Товар проверки %'"), 0);
    // The notice of the stop is the sole message: neither a question nor a closing report comes
    // with it.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.last().text, "Проверка прервана: ничего не записано");
}

TEST_F(Import, RefusingTheBadRowsWritesNothing) {
    const long before = count("select count(*) from dbo.Object");
    dialogs.answers.enqueue(Answer::No);
    run(goodsClass, QStringLiteral("КОД\tНАИМЕНОВАНИЕ\tЦЕНА\nTR1\tХлеб\t2\nTR2\tМасло\tx\n"));
    // The total stays the same, so the good row TR1 was held back together with the bad one.
    EXPECT_EQ(count("select count(*) from dbo.Object"), before);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("Строка 3"));
}

TEST_F(Import, CounterpartiesWithAColumnNamedByTheUser) {
    dialogs.answers.enqueue(Answer::Yes);
    run(contragentClass,
        QStringLiteral("Kod\tНаименование\tРайон\tАдрес\tТелефон\tТорговый агент\n"
                       "TC1\tООО Ромашка\tТестовый район\tул. Мира, 1\t+99312\tАгент Тест\n"
                       "TC2\t\tТестовый район\t\t\t\n"),
        [](QWidget* form) { assign(form, 0, "КОД"); });
    // Recorded before assign ran, so the column is still unnamed here.
    EXPECT_EQ(shownCaptions.first(), "");
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages[0].text.contains("Строка 3: нет наименования"));
    // Finding the counterparty by code shows that the name chosen in the menu reached the writing.
    const QString id =
        value("select RowGuid from dbo.Object where ClassID = 'CONTRAGENT' and Code = 'TC1'").toString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'ADRESS')", {Variant(id)}).toString(), "ул. Мира, 1");
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'TELEFON')", {Variant(id)}).toString(), "+99312");
    // District and agent are given by title and end up as objects of their own classes, CODETER
    // and MOL.
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'CODETER' and Title = 'Тестовый район'"),
              1);
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'MOL' and Title = 'Агент Тест'"), 1);
}

// Here the target is a document's Rowguid, so rows become lines of that document and may create
// goods on the way.
TEST_F(Import, DocumentRowsGoIntoAReceiptAndItsTotalsFollow) {
    const QString vdc = object("VDC", "TSTIMP", "Приход тест");
    const QString doc = value("insert into dbo.DocHeader (VDCID, TypeDoc, DocNum, DocDate, Date_Up, Sum_N) "
                              "values ($1::uuid, 1, 1, now(), date_trunc('month', now())::date, 1) "
                              "returning Rowguid",
                              {Variant(vdc)})
                            .toString();
    // The goods exist beforehand because the TD1 rows have no title and can be found by code
    // alone.
    object("GOODS", "TD1", "Мука");
    ds.setSql("select * from dbo.DocHeader where Rowguid = $1::uuid");
    ds.setParams({Variant(doc)});
    // Names the table and key under which changes to the caller's dataset are saved.
    ds.setUpdateTable("DocHeader", {"Rowguid"});
    ASSERT_TRUE(ds.open());
    dialogs.answers.enqueue(Answer::Yes);
    run(doc, QStringLiteral("КОД\tНАИМЕНОВАНИЕ\tКОЛИЧЕСТВО\tЦЕНА\tСРОК ГОДНОСТИ\n"
                            "TD1\t\t3\t2,5\t31.12.2027\n"
                            "TD9\t\t1\t1\t\n"
                            "\tРис\t2\t10\t\n"
                            "TD1\t\t1\t1\tзавтра\n"));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages[0].text.contains("Строка 3: нет товара с кодом «TD9»"));
    EXPECT_TRUE(dialogs.messages[0].text.contains("Строка 5: «завтра» — дата в неизвестной форме"));
    EXPECT_EQ(count("select count(*) from dbo.DocAction where MasterID = $1::uuid", {Variant(doc)}), 2);
    // 3 pieces at 2,5 make 7.5.
    EXPECT_EQ(value("select SumAction::float8 from dbo.DocAction where MasterID = $1::uuid and Ord = 1",
                    {Variant(doc)})
                  .toDouble(),
              7.5);
    EXPECT_EQ(value("select DateValid::text from dbo.DocAction where MasterID = $1::uuid and Ord = 1",
                    {Variant(doc)})
                  .toString(),
              "2027-12-31");
    EXPECT_EQ(goods("Рис"), 1);
    // The good rows add up to 3 × 2.5 + 2 × 10 = 27.5, which is Sum_4. DocSum is greater by 1, the
    // Sum_N that the header was inserted with.
    EXPECT_EQ(
        value("select DocSum::float8 from dbo.DocHeader where Rowguid = $1::uuid", {Variant(doc)}).toDouble(),
        28.5);
    EXPECT_EQ(
        value("select Sum_4::float8 from dbo.DocHeader where Rowguid = $1::uuid", {Variant(doc)}).toDouble(),
        27.5);
}

// This test sets its own hook instead of calling run, because run would also click Btn_Option and
// write the rows.
TEST_F(Import, RowsAreDeletedFromTheGridOnlyAfterTheQuestion) {
    QApplication::clipboard()->setText(QStringLiteral("КОД\tНАИМЕНОВАНИЕ\nTX1\tА\nTX2\tБ\nTX3\tВ\n"));
    dialogs.answers.enqueue(Answer::No);
    dialogs.answers.enqueue(Answer::Yes);
    int rowsAfterNo = 0, rowsAfterYes = 0;
    QStringList lines;
    {
        ScopedModalHook hook(closing([&](QWidget* form) {
            click(form, "Btn_Load");
            auto* grid = form->findChild<QTableView*>("Tree");
            grid->selectRow(1);
            click(form, "Btn_Del");
            rowsAfterNo = grid->model()->rowCount();
            // The row is not selected again: the selection outlasts the refusal, and the same
            // click now meets the Yes.
            click(form, "Btn_Del");
            rowsAfterYes = grid->model()->rowCount();
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                lines.append(grid->model()->headerData(r, Qt::Vertical).toString());
        }));
        dataImp(&ds, Variant(goodsClass), &srm);
    }
    EXPECT_EQ(rowsAfterNo, 3);
    EXPECT_EQ(rowsAfterYes, 2);
    // The remaining rows keep the line numbers of the pasted text and are not renumbered, so a
    // problem reported later still points to the right line.
    EXPECT_EQ(lines, QStringList({"2", "4"}));
    EXPECT_EQ(count("select count(*) from dbo.Object where Code in ('TX1', 'TX2', 'TX3')"), 0);
}

// Stops the second stage, after the check has passed. The rows written up to then are in one
// transaction and must vanish with it.
TEST_F(Import, EscDuringTheRunStopsItAndWritesNothing) {
    QString text = QStringLiteral("КОД\tНАИМЕНОВАНИЕ\n");
    for (int i = 1; i <= 1500; ++i)
        text += QStringLiteral("TE%1\tТовар Esc %1\n").arg(i);
    // The helper compares whole names, so the earlier window "CheckProgress" does not set it off.
    EscWhenShown esc("Progress");
    run(goodsClass, text);
    EXPECT_TRUE(esc.pressed);
    EXPECT_EQ(count("select count(*) from dbo.Object where Title like 'Товар Esc %'"), 0);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, "Запись прервана: ничего не записано");
}

// Opening balances are added to the dataset the caller passes in, and the account of each row
// decides which of its cells name the analytics.
TEST_F(Import, OpeningBalanceRowsGoToTheCallersDataset) {
    const QString single = object("ACCOUNT", "TA60", "Расчёты с покупателями");
    const QString goodsAccount = object("ACCOUNT", "TA41", "Товары");
    object("ACCOUNT", "TA00", "Без аналитики");
    // TA60 gets one kind of analytics, the counterparty. TA00 gets none, which makes its row bad.
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('ACCOUNTAGENT', $1::uuid, "
         "'CONTRAGENT')",
         {Variant(single)});
    // Ord sets which analytics come first: for TA41 the stock goes into Un_1_ID and the goods into
    // Un_2_ID.
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, Ord) values ('ACCOUNTAGENT', $1::uuid, "
         "'STOCK', 1), "
         "('ACCOUNTAGENT', $1::uuid, 'GOODS', 2)",
         {Variant(goodsAccount)});
    const QString stock = object("STOCK", "TS1", "Склад тест");
    const QString vdc = object("VDC", "TSTBAL", "Остатки тест");
    const QString doc = value("insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up) values "
                              "($1::uuid, 100, 1, now(), date_trunc('month', now())::date) returning Rowguid",
                              {Variant(vdc)})
                            .toString();
    // The order of addField gives the column numbers used with fieldAt below: 0 UnitID, 1 Un_1_ID,
    // 2 Un_2_ID, 3 BarCode, 4 Price, 5 San_D_A, 6 PUL_D_A, 7 PUL_C_A.
    for (const char* f : {"UnitID", "Un_1_ID", "Un_2_ID"})
        ds.addField(f, db::FieldType::Uuid);
    ds.addField("BarCode", db::FieldType::Text);
    for (const char* f : {"Price", "San_D_A", "PUL_D_A", "PUL_C_A"})
        ds.addField(f, db::FieldType::Double);
    ASSERT_TRUE(ds.open());
    dialogs.answers.enqueue(Answer::Yes);
    run(doc, QStringLiteral("СЧЕТ\tКОД\tНАИМЕНОВАНИЕ\tСКЛАД\tКОЛИЧЕСТВО\tЦЕНА\tСУММА\tДЕБЕТ\tКРЕДИТ\n"
                            "TA60\t\tООО Бета\t\t\t\t\t100\t\n"
                            "TA41\tTG1\tГвозди\tTS1\t5\t2\t100\t120\t\n"
                            "TA99\t\tНет счёта\t\t\t\t\t1\t\n"
                            "TA41\tTG2\tШурупы\tTS9\t1\t1\t\t\t\n"
                            "TA00\t\tБез аналитики\t\t\t\t\t1\t\n"));
    EXPECT_EQ(shownCaptions.first(), "СЧЕТ");
    ASSERT_FALSE(dialogs.messages.isEmpty());
    const QString problems = dialogs.messages[0].text;
    EXPECT_TRUE(problems.contains("Строка 4: нет счёта с кодом «TA99»")) << problems.toStdString();
    EXPECT_TRUE(problems.contains("Строка 5: нет склада с кодом «TS9»")) << problems.toStdString();
    EXPECT_TRUE(problems.contains("Строка 6: у счёта «TA00» нет аналитики")) << problems.toStdString();
    ASSERT_EQ(ds.recordCount(), 2);
    // The counterparty did not have to exist: it is looked up by the title in the row, and its id
    // must be the one in the dataset.
    const QString beta =
        value("select RowGuid from dbo.Object where ClassID = 'CONTRAGENT' and Title = 'ООО Бета'")
            .toString();
    ASSERT_FALSE(beta.isEmpty());
    // Ids may come with or without braces and in either case, so both are brought to one form. The
    // parameters are copies because remove changes the string.
    auto same = [](QString a, QString b) {
        return a.remove('{').remove('}').toLower() == b.remove('{').remove('}').toLower();
    };
    EXPECT_TRUE(same(ds.fieldAt(0, 0).asString(), single));
    EXPECT_TRUE(same(ds.fieldAt(0, 1).asString(), beta));
    EXPECT_EQ(ds.fieldAt(0, 6).asDouble(), 100);
    EXPECT_TRUE(same(ds.fieldAt(1, 1).asString(), stock));
    EXPECT_TRUE(
        same(ds.fieldAt(1, 2).asString(),
             value("select RowGuid from dbo.Object where ClassID = 'GOODS' and Code = 'TG1'").toString()));
    // The quantity goes into San_D_A.
    EXPECT_EQ(ds.fieldAt(1, 5).asDouble(), 5);
    EXPECT_EQ(ds.fieldAt(1, 6).asDouble(), 120); // the debit wins over the sum
    // The row was refused for its stock, so its goods were not created either.
    EXPECT_EQ(goods("Шурупы"), 0);
}
