// Run-time translation of real forms, shown offscreen, against the language table of the test database.
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "runtime/F_Lang.h"
#include "runtime/LangPass.h"
#include "runtime/LangWalk.h"
#include "runtime/TModuleForm.h"
#include "runtime/mLang.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

// All three section names begin with the prefix that SetUp deletes by. A new section needs the
// same prefix, or its rows would stay behind and upset the next run.
const QString section = QStringLiteral("Тест: карточка");
const QString otherSection = QStringLiteral("Тест: общее");
// Holds a row whose translation equals its code, to show that such a copy is passed over when
// another section has a real translation.
const QString copySection = QStringLiteral("Тест: копии");
constexpr int turkmen = 795;

// Built with the decimal point of the current locale, "12.5" or "12,5", so that the text counts as
// a number wherever the suite runs.
QString decimalNumber() {
    return QStringLiteral("12") + QLocale().decimalPoint() + QStringLiteral("5");
}

// A component of the suite's own with text properties, as a grid column is.
class Column : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QString Hint MEMBER hint)
    Q_PROPERTY(QString title MEMBER title)
public:
    using QObject::QObject;
    QString caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }
    QString hint = QStringLiteral("Подсказка колонки");
    // Stands in neither list of expected texts, so the first test fails if a property of this name
    // is ever looked up.
    QString title = QStringLiteral("Не переводится");

private:
    QString caption_ = QStringLiteral("Колонка");
};

// A card as the modules build them: designed in Russian, translated by its Langer before it shows.
class CardForm : public TModuleForm {
public:
    // Puts one text in each kind of place a translator may visit, together with texts it must
    // leave alone. The expected lists below mirror these literals, so a text added, changed or
    // removed here has to be matched there.
    explicit CardForm(db::Connection& connection) : query(connection) {
        setWindowTitle(QStringLiteral("Карточка счёта"));
        auto* layout = new QVBoxLayout(this);
        // Returns the widget so that it can be created, laid out and stored in one statement. The
        // result is a plain QWidget pointer, hence the casts back to the real type.
        const auto addWidget = [&](QWidget* w) {
            layout->addWidget(w);
            return w;
        };
        code = static_cast<QLabel*>(addWidget(new QLabel(QStringLiteral("Код:"))));
        leading = static_cast<QLabel*>(addWidget(new QLabel(QStringLiteral("  Итого"))));
        // The first four must never be looked up: a number, a sign, a text with an apostrophe, and
        // blanks. "BMP" and "Tab" are looked up by TmLang but not by the form translator.
        for (const char* text : {"123", "%", "it's", "   ", "BMP", "Tab"})
            addWidget(new QLabel(QString::fromUtf8(text)));
        addWidget(new QLabel(decimalNumber()));

        save = static_cast<QPushButton*>(addWidget(new QPushButton(QStringLiteral("Сохранить"))));
        save->setToolTip(QStringLiteral("Сохранить изменения"));
        auto* printMenu = new QMenu(this);
        print = printMenu->addAction(QStringLiteral("Печать"));
        save->setMenu(printMenu);
        addWidget(new QPushButton(QStringLiteral("Esc")));
        addWidget(new QCheckBox(QStringLiteral("Активен")));
        group = static_cast<QGroupBox*>(addWidget(new QGroupBox(QStringLiteral("Реквизиты"))));

        tabs = static_cast<QTabWidget*>(addWidget(new QTabWidget));
        tabs->setToolTip(QStringLiteral("Страницы"));
        // The page has a tool tip of its own, and its tab gets another one below. They are
        // separate texts and are expected as separate rows.
        page = new QWidget;
        page->setToolTip(QStringLiteral("Подсказка страницы"));
        tabs->addTab(page, QStringLiteral("Основное"));
        tabs->setTabToolTip(0, QStringLiteral("Главные данные"));
        tabs->addTab(new QWidget, QStringLiteral("Дополнительно"));

        combo = static_cast<QComboBox*>(addWidget(new QComboBox));
        combo->addItems({QStringLiteral("Приход"), QStringLiteral("Расход")});
        combo->setToolTip(QStringLiteral("Вид операции"));

        auto* menuBar = new QMenuBar(this);
        fileMenu = menuBar->addMenu(QStringLiteral("Файл"));
        fileMenu->addAction(QStringLiteral("Выход"));
        layout->setMenuBar(menuBar);
        remove = new QAction(QStringLiteral("Удалить"), this);
        remove->setToolTip(QStringLiteral("Удалить строку"));
        addAction(remove);
        // Without setToolTip, Qt derives the tip from the text by dropping the mnemonic and the
        // dots. That derived text is not among the expected ones, so a translator that looked it
        // up would add a row too many.
        refresh = new QAction(QStringLiteral("&Обновить..."), this); // its tool tip is made up by Qt
        auto* toolBar = static_cast<QToolBar*>(addWidget(new QToolBar));
        toolBar->addAction(refresh);

        tree = static_cast<QTreeWidget*>(addWidget(new QTreeWidget));
        tree->setHeaderLabels({QStringLiteral("Наименование")});
        auto* top = new QTreeWidgetItem(tree, {QStringLiteral("Группа")});
        new QTreeWidgetItem(top, {QStringLiteral("Элемент")});
        list = static_cast<QListWidget*>(addWidget(new QListWidget));
        list->addItem(QStringLiteral("Строка списка"));

        auto* table = static_cast<QTableView*>(addWidget(new QTableView));
        tableModel = new QStandardItemModel(0, 1, this);
        // The header of a table view is translated but the row below is not, whereas a row of the
        // tree view further down is. The same model class therefore gets different treatment
        // depending on the view that shows it.
        tableModel->setHorizontalHeaderLabels({QStringLiteral("Сумма")});
        tableModel->appendRow(new QStandardItem(QStringLiteral("Данные таблицы")));
        table->setModel(tableModel);
        auto* nodes = static_cast<QTreeView*>(addWidget(new QTreeView));
        nodeModel = new QStandardItemModel(this);
        nodeModel->appendRow(new QStandardItem(QStringLiteral("Узел дерева")));
        nodes->setModel(nodeModel);
        auto* grid = static_cast<QTableView*>(addWidget(new QTableView));
        // The dataset has no connection and holds no rows, since only the captions of the models
        // over it matter here.
        dataset = new db::Dataset(nullptr, this);
        gridModel = new db::DatasetModel(dataset, this);
        gridModel->setCaption(QStringLiteral("Code"), QStringLiteral("Код счёта"));
        grid->setModel(gridModel);
        // A grid of the suite's own: its columns and the dataset model it reads captions from.
        column = new Column(this);
        // No view shows this model. Its caption can only be found because the form owns the model.
        auto* shownElsewhere = new db::DatasetModel(dataset, this);
        shownElsewhere->setCaption(QStringLiteral("Sum"), QStringLiteral("Итог по полю"));

        // The content of an edit belongs to the user and must survive translation, while its hint
        // is designed text.
        edit = static_cast<QLineEdit*>(addWidget(new QLineEdit(QStringLiteral("данные пользователя"))));
        edit->setToolTip(QStringLiteral("Введите код"));
        // A calendar is built from inner widgets with texts of their own. None of these is
        // expected in the table, so its presence checks that they are left out.
        addWidget(new QCalendarWidget);

        Langer = new TmLang(this);
    }

    // DataSet has to be set before LoadLanguage, because without a query nothing is looked up. The
    // call runs on each opening, after the constructor has put the designed texts in place.
    bool prepare() override {
        Langer->DataSet = &query;
        Langer->LoadLanguage(this, language, section);
        return true;
    }

    db::Query query;
    TmLang* Langer = nullptr;
    // Tests change this between construction and prepare(). A later change has no effect until the
    // language is loaded again.
    QString language = QStringLiteral("419");
    QLabel* code = nullptr;
    QLabel* leading = nullptr;
    QPushButton* save = nullptr;
    QAction* print = nullptr;
    QGroupBox* group = nullptr;
    QTabWidget* tabs = nullptr;
    QWidget* page = nullptr;
    QComboBox* combo = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* remove = nullptr;
    QAction* refresh = nullptr;
    QTreeWidget* tree = nullptr;
    QListWidget* list = nullptr;
    QStandardItemModel* tableModel = nullptr;
    QStandardItemModel* nodeModel = nullptr;
    db::Dataset* dataset = nullptr;
    db::DatasetModel* gridModel = nullptr;
    QLineEdit* edit = nullptr;
    Column* column = nullptr;
};

// Texts every translator looks up on the card.
const QStringList cardTexts = {"Карточка счёта",
                               "Код:",
                               "  Итого",
                               "Сохранить",
                               "Сохранить изменения",
                               "Печать",
                               "Активен",
                               "Вид операции",
                               "Реквизиты",
                               "Основное",
                               "Дополнительно",
                               "Приход",
                               "Расход",
                               "Файл",
                               "Выход",
                               "Удалить",
                               "Удалить строку",
                               "&Обновить...",
                               "Наименование",
                               "Группа",
                               "Элемент",
                               "Строка списка",
                               "Сумма",
                               "Узел дерева",
                               "Код счёта",
                               "Колонка",
                               "Подсказка колонки",
                               "Итог по полю"};
// Texts only TmLang looks up there: hints of edits, tab pages and tab widgets, "BMP", "Tab" and numbers.
const QStringList componentOnlyTexts = {"Введите код",    "Страницы", "Подсказка страницы",
                                        "Главные данные", "BMP",      "Tab"};

// Sorted and joined, to compare lists and read a difference.
std::string sorted(QStringList list) {
    // The list was passed by value, so the caller's order is untouched.
    list.sort();
    return list.join(QStringLiteral(" | ")).toStdString();
}

class LangTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(conn.open()) << conn.lastError().message.toStdString();
        // Cleans up before each test and not after it, so rows left by a run that broke off cannot
        // disturb the exact row counts below.
        exec(QStringLiteral("delete from dbo.Lang where ClassID like 'Тест:%'"));
    }

    // A failed ASSERT leaves only this helper. The test is marked as failed, but its caller
    // carries on with the next statement.
    void exec(const QString& sql, std::vector<Variant> params = {}) {
        db::Query q(conn, sql);
        q.setParams(std::move(params));
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().message.toStdString();
    }
    void addRow(int language, const QString& classId, const QString& code, const QString& txt) {
        exec(QStringLiteral("insert into dbo.Lang (LangID, ClassID, Code, Txt) values ($1, $2, $3, $4)"),
             {Variant(language), Variant(classId), Variant(code), Variant(txt)});
    }
    // Code -> Txt of the section's rows in a language.
    QMap<QString, QString> rows(int language, const QString& classId = section) {
        db::Query q(conn,
                    QStringLiteral("select Code, Txt from dbo.Lang where LangID = $1 and ClassID = $2"));
        q.setParams({Variant(language), Variant(classId)});
        EXPECT_TRUE(q.open()) << q.lastError().message.toStdString();
        // A map keeps one translation per code, so duplicate rows would collapse. Sizes taken from
        // it count distinct texts, not rows.
        QMap<QString, QString> out;
        for (q.first(); !q.eof(); q.next())
            out.insert(q.value(0).toString(), q.value(1).toString());
        return out;
    }
    // Follows the order of a real opening: construct, set the language, prepare, then show. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<CardForm> showCard(const QString& language) {
        auto form = std::make_unique<CardForm>(conn);
        form->language = language;
        EXPECT_TRUE(form->prepare());
        form->show();
        return form;
    }

    // Shared by the helpers and the forms of a test, so a transaction opened on it covers the
    // statements of both.
    db::Connection conn;
};

} // namespace

TEST_F(LangTest, FirstOpeningFillsTheSectionAndTheSecondAddsNothing) {
    {
        auto form = showCard(QStringLiteral("  ")); // an empty language is 419
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Карточка счёта"));
        EXPECT_EQ(form->save->text(), QStringLiteral("Сохранить"));
    }
    const QMap<QString, QString> first = rows(419);
    // Compares the complete sets, so a text that was skipped and a text that should not have been
    // looked up both make it fail.
    EXPECT_EQ(sorted(first.keys()), sorted(cardTexts + componentOnlyTexts));
    // A text with no translation anywhere is stored as its own translation.
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        EXPECT_EQ(it.value(), it.key()) << it.key().toStdString();

    // Comparing the whole map shows that the second opening neither added a text nor changed a
    // translation.
    auto again = showCard(QStringLiteral("419"));
    EXPECT_EQ(rows(419), first);
}

TEST_F(LangTest, TurkmenCardShowsTheTextsOfTheTable) {
    const QList<QPair<QString, QString>> translated = {{"Карточка счёта", "Hasap kartoçkasy"},
                                                       {"Сохранить", "Ýatda sakla"},
                                                       {"Сохранить изменения", "Üýtgeşmeleri ýatda sakla"},
                                                       {"Печать", "Çap et"},
                                                       {"Реквизиты", "Rekwizitler"},
                                                       {"Основное", "Esasy"},
                                                       {"Главные данные", "Esasy maglumatlar"},
                                                       {"Приход", "Girdeji"},
                                                       {"Файл", "Faýl"},
                                                       {"&Обновить...", "&Täzele..."},
                                                       {"Удалить строку", "Setiri poz"},
                                                       {"Наименование", "Ady"},
                                                       {"Группа", "Topar"},
                                                       {"Строка списка", "Sanaw setiri"},
                                                       {"Сумма", "Jemi"},
                                                       {"Узел дерева", "Agaç düwüni"},
                                                       {"Код счёта", "Hasabyň kody"},
                                                       {"Введите код", "Kody giriziň"},
                                                       {"  Итого", "  Jemi:"},
                                                       {"Колонка", "Sütün"}};
    for (const auto& [code, txt] : translated)
        addRow(turkmen, section, code, txt);
    addRow(turkmen, section, QStringLiteral("Элемент"), QString()); // an empty translation is none
    // "Код:" has no row in the card's own section. Of the two candidates elsewhere, the copy that
    // repeats the code must lose to "Kod:".
    addRow(turkmen, copySection, QStringLiteral("Код:"), QStringLiteral("Код:"));
    addRow(turkmen, otherSection, QStringLiteral("Код:"), QStringLiteral("Kod:"));
    // An empty translation in another section does not count either, so "Удалить" stays as
    // designed and is added with itself as translation.
    addRow(turkmen, otherSection, QStringLiteral("Удалить"), QString());

    auto form = showCard(QString::number(turkmen));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Hasap kartoçkasy"));
    EXPECT_EQ(form->code->text(), QStringLiteral("Kod:")); // from another section
    EXPECT_EQ(form->leading->text(), QStringLiteral("  Jemi:"));
    EXPECT_EQ(form->save->text(), QStringLiteral("Ýatda sakla"));
    EXPECT_EQ(form->save->toolTip(), QStringLiteral("Üýtgeşmeleri ýatda sakla"));
    EXPECT_EQ(form->print->text(), QStringLiteral("Çap et"));
    EXPECT_EQ(form->group->title(), QStringLiteral("Rekwizitler"));
    EXPECT_EQ(form->tabs->tabText(0), QStringLiteral("Esasy"));
    EXPECT_EQ(form->tabs->tabToolTip(0), QStringLiteral("Esasy maglumatlar"));
    // No row exists for this text in any section of the test, so the tab keeps its designed title.
    EXPECT_EQ(form->tabs->tabText(1), QStringLiteral("Дополнительно"));
    EXPECT_EQ(form->combo->itemText(0), QStringLiteral("Girdeji"));
    EXPECT_EQ(form->combo->currentText(), QStringLiteral("Girdeji"));
    EXPECT_EQ(form->fileMenu->title(), QStringLiteral("Faýl"));
    EXPECT_EQ(form->remove->text(), QStringLiteral("Удалить"));
    EXPECT_EQ(form->remove->toolTip(), QStringLiteral("Setiri poz"));
    EXPECT_EQ(form->refresh->text(), QStringLiteral("&Täzele..."));
    EXPECT_EQ(form->tree->headerItem()->text(0), QStringLiteral("Ady"));
    EXPECT_EQ(form->tree->topLevelItem(0)->text(0), QStringLiteral("Topar"));
    // Its row exists but is empty, and an empty text must not wipe the designed one.
    EXPECT_EQ(form->tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Элемент"));
    EXPECT_EQ(form->list->item(0)->text(), QStringLiteral("Sanaw setiri"));
    EXPECT_EQ(form->tableModel->horizontalHeaderItem(0)->text(), QStringLiteral("Jemi"));
    EXPECT_EQ(form->tableModel->item(0)->text(), QStringLiteral("Данные таблицы")); // table rows are data
    EXPECT_EQ(form->nodeModel->item(0)->text(), QStringLiteral("Agaç düwüni"));
    // The caption was set for "Code" but is read back under "code", because the model keeps its
    // field names in lower case.
    EXPECT_EQ(form->gridModel->captions().value("code"), QStringLiteral("Hasabyň kody"));
    EXPECT_EQ(form->edit->toolTip(), QStringLiteral("Kody giriziň"));
    EXPECT_EQ(form->edit->text(), QStringLiteral("данные пользователя"));
    EXPECT_EQ(form->column->caption(), QStringLiteral("Sütün"));

    // Missing texts were added: with the other section's translation, or with themselves.
    const QMap<QString, QString> added = rows(turkmen);
    EXPECT_EQ(added.value("Код:"), QStringLiteral("Kod:"));
    EXPECT_EQ(added.value("Удалить"), QStringLiteral("Удалить"));
    EXPECT_EQ(added.value("Дополнительно"), QStringLiteral("Дополнительно"));
    // 28 card texts and 6 component texts make 34 rows. The test put in 21 of them, 20 translated
    // and one empty, so loading the card added the other 13.
    EXPECT_EQ(added.size(), cardTexts.size() + componentOnlyTexts.size());

    // A control made later is translated on its own, in the language and section of the form.
    QPushButton later(QStringLiteral("Печать"));
    // The button has no parent, so the walk over the form could not have reached it. Only the
    // language and section remembered from LoadLanguage lead to the right row.
    form->Langer->TranslateObject(&later);
    EXPECT_EQ(later.text(), QStringLiteral("Çap et"));

    // A new card starts again from its Russian texts, which are the codes of the table. The
    // translated texts of the first card must not turn up as new codes.
    auto second = showCard(QString::number(turkmen));
    EXPECT_EQ(rows(turkmen), added);
    EXPECT_EQ(second->save->text(), QStringLiteral("Ýatda sakla"));
}

TEST_F(LangTest, FormTranslatorLeavesEditsTabHintsAndNumbersAlone) {
    addRow(turkmen, section, QStringLiteral("Основное"), QStringLiteral("Esasy"));
    addRow(turkmen, section, QStringLiteral("Введите код"), QStringLiteral("Kody giriziň"));
    // The form is never prepared, so its Langer does not run and every change seen below comes
    // from TranslateComponents.
    CardForm form(conn);
    db::Query query(conn);
    TranslateComponents(query, &form, QStringLiteral("795"), section);
    EXPECT_EQ(form.tabs->tabText(0), QStringLiteral("Esasy"));
    // A translation for this hint was put into the table on purpose. The unchanged hint therefore
    // shows that it was not looked up, and not merely that no translation was found.
    EXPECT_EQ(form.edit->toolTip(), QStringLiteral("Введите код"));
    // The extra key is the row inserted above. The texts that only TmLang looks up must not
    // appear.
    EXPECT_EQ(sorted(rows(turkmen).keys()), sorted(cardTexts + QStringList{"Введите код"}));

    QPushButton button(QStringLiteral("Основное"));
    TranslateObject(query, &button, QStringLiteral("795"), section);
    EXPECT_EQ(button.text(), QStringLiteral("Esasy"));
}

TEST_F(LangTest, TextsThatAreNeverLookedUp) {
    // One text and the answer expected from each of the three skip lists, which agree on most
    // texts and differ on a few such as "X", "BMP" and "tab".
    struct Case {
        const char* text;
        bool component, routine, forms;
    };
    const QString number = decimalNumber();
    // Case stores only a pointer, so these bytes need a named owner that lives until the loop is
    // done.
    const QByteArray numberUtf8 = number.toUtf8();
    // Neighbouring cases mark the borders of the rules. "esc" is skipped in lower case, but " ESC"
    // with a leading blank is looked up. A complete GUID is skipped with or without braces, but
    // "{0F8FAD5B} Касса" is a text. "X" is skipped by one list only, and "x" by none.
    for (const Case& c : std::initializer_list<Case>{
             {"Сохранить", true, true, true},
             {"  Итого ", true, true, true},
             {"", false, false, false},
             {" \t\r\n", false, false, false},
             {" № ", false, false, false},
             {"ICO", false, false, false},
             {"png", true, true, true},
             {"it's", false, false, false},
             {"0123", false, false, false},
             // Numbers and keys are never texts a person reads, whatever the list.
             {" 12", false, false, false},
             {numberUtf8.constData(), false, false, false},
             {"-5", false, false, false},
             {"1 234,50", false, false, false},
             {"{0F8FAD5B-D9CB-469F-A165-70867728950E}", false, false, false},
             {"0f8fad5b-d9cb-469f-a165-70867728950e", false, false, false},
             {"{0F8FAD5B} Касса", true, true, true},
             {"1 кв.", true, true, true},
             {" * ", false, false, false},
             {"/", false, false, false},
             {"esc", false, false, false},
             {"Enter", false, false, false},
             {" ESC", true, true, true},
             {"%", false, false, false},
             {"None", false, false, false},
             {"...", false, false, false},
             {"X", true, false, true},
             {"x", true, true, true},
             {"BMP", true, true, false},
             {"tab", true, true, false},
         }) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(lang::isLookedUp(text, lang::SkipList::Component), c.component) << c.text;
        EXPECT_EQ(lang::isLookedUp(text, lang::SkipList::Routine), c.routine) << c.text;
        EXPECT_EQ(lang::isLookedUp(text, lang::SkipList::Forms), c.forms) << c.text;
    }
}

TEST_F(LangTest, TranslateTakesItsLanguageAsTheRoutineDid) {
    addRow(turkmen, section, QStringLiteral("Сохранить"), QStringLiteral("Ýatda sakla"));
    // The query carries a statement of its own, so the check below can tell whether Translate ran
    // its lookups through it and left other SQL behind.
    db::Query query(conn, QStringLiteral("select 'caller''s statement'"));
    EXPECT_EQ(Translate(query, QStringLiteral("795"), section, QStringLiteral("Сохранить")),
              QStringLiteral("Ýatda sakla"));
    EXPECT_EQ(query.sql(),
              QStringLiteral("select 'caller''s statement'")); // the caller's query is left alone
    // None of these may select the Turkmen row: empty, blank, and a number of four digits. Each
    // gives the Russian text back, and the text is then found under 419.
    for (const char* language : {"", "  ", "1234"})
        EXPECT_EQ(Translate(query, QString::fromUtf8(language), section, QStringLiteral("Сохранить")),
                  QStringLiteral("Сохранить"));
    EXPECT_EQ(rows(419).keys(), QStringList{"Сохранить"});
    // A language that is not a number gives the text back unchanged, and the last check shows that
    // no Turkmen row was made for it.
    EXPECT_EQ(Translate(query, QStringLiteral("ab"), section, QStringLiteral("Новое")),
              QStringLiteral("Новое"));
    // Skipped texts come back as they are and leave no row behind, which the last check confirms
    // for the Turkmen section.
    for (const char* skipped : {"X", "12", "esc", "a'b"})
        EXPECT_EQ(Translate(query, QStringLiteral("795"), section, QString::fromUtf8(skipped)),
                  QString::fromUtf8(skipped));
    EXPECT_EQ(rows(turkmen).keys(), QStringList{"Сохранить"});
}

TEST_F(LangTest, DatabaseErrorsLeaveTheTextsAndTheCallersTransaction) {
    addRow(turkmen, section, QStringLiteral("Сохранить"), QStringLiteral("Ýatda sakla"));
    db::Query query(conn);
    {
        // No right to add: known texts are translated, new ones stay as designed and are not added.
        db::Transaction tx(conn);
        // Roles belong to the whole PostgreSQL server and not to one database, so the process id
        // keeps runs at the same time from clashing over the name.
        const QString role = QStringLiteral("lang_reader_%1").arg(QCoreApplication::applicationPid());
        exec(QStringLiteral("create role %1").arg(role));
        exec(QStringLiteral("grant usage on schema dbo to %1").arg(role));
        exec(QStringLiteral("grant select on dbo.Lang to %1").arg(role));
        // This has to come last, since the new role could not make the grants itself. "local"
        // limits it to the transaction, so the connection gets its old rights back afterwards.
        exec(QStringLiteral("set local role %1").arg(role));
        CardForm form(conn);
        form.language = QString::number(turkmen);
        form.prepare();
        EXPECT_EQ(form.save->text(), QStringLiteral("Ýatda sakla"));
        // The title has no row and the role may not insert one, so the refused insert must leave
        // the designed text in place.
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Карточка счёта"));
        // PostgreSQL rejects every further statement in a transaction after an error that was not
        // rolled back to a savepoint. This one succeeds only if the refused insert was contained
        // that way.
        exec(QStringLiteral("select 1")); // the transaction goes on
        EXPECT_EQ(rows(turkmen).size(), 1);
    }
    {
        // No table at all.
        db::Transaction tx(conn);
        // The rename lasts only as long as this transaction. The last card of the test finds the
        // table and its row again under the old name.
        exec(QStringLiteral("alter table dbo.Lang rename to Lang_gone"));
        EXPECT_EQ(Translate(query, QStringLiteral("795"), section, QStringLiteral("Сохранить")),
                  QStringLiteral("Сохранить"));
        CardForm form(conn);
        form.language = QString::number(turkmen);
        form.prepare();
        EXPECT_EQ(form.save->text(), QStringLiteral("Сохранить"));
        exec(QStringLiteral("select 1"));
    }
    // Without a query nothing is looked up, and a missing Gesmark means no hook.
    CardForm form(conn);
    form.prepare();
    // The row for "Сохранить" exists, so the button would change if LoadLanguage still reached the
    // table. It must also accept the null query without failing.
    form.Langer->DataSet = nullptr;
    form.Langer->LoadLanguage(&form, QString::number(turkmen), section);
    EXPECT_EQ(form.save->text(), QStringLiteral("Сохранить"));
    CardForm old(conn);
    old.language = QString::number(turkmen);
    // Asks for the hook library although there is none to load. Translation from the table has to
    // work all the same.
    old.Langer->libload = true;
    old.prepare();
    EXPECT_EQ(old.save->text(), QStringLiteral("Ýatda sakla"));
}

TEST(LangWalk, ObjectsOfUnknownKindsGoToTheHook) {
    QWidget form;
    // A push button is a kind the walk handles itself, so it must not be handed over, while the
    // menu attached to it must be.
    auto* button = new QPushButton(QStringLiteral("Печать"), &form);
    auto* menu = new QMenu(&form);
    QAction* action = menu->addAction(QStringLiteral("Копия"));
    button->setMenu(menu);
    auto* table = new QTableView(&form);
    auto* source = new QStringListModel(&form); // behind a proxy: a kind the walk knows
    auto* proxy = new QSortFilterProxyModel(&form);
    proxy->setSourceModel(source);
    table->setModel(proxy);
    auto* list = new QListView(&form);
    auto* lines = new QStringListModel({QStringLiteral("Строка")}, &form);
    list->setModel(lines);

    QList<QObject*> handed;
    // Only the hand-over hook is set, and no database is involved: this test looks at which
    // objects are passed on, not at their translations.
    LangRules rules;
    rules.handOver = [&](QObject* o) { handed << o; };
    LangPass pass(rules);
    // forEachOwned supplies the objects under the form, and collectTexts either takes an object's
    // texts into the pass or hands the object to the hook.
    forEachOwned(&form, [&](QObject* o) { collectTexts(o, pass); });
    // The order of the walk is left open, so the objects are compared as a set. The proxy is
    // handed over, but the string list model behind it is not.
    EXPECT_EQ(QSet<QObject*>(handed.begin(), handed.end()), (QSet<QObject*>{menu, action, proxy}));
    // The set above would hide repeats. The count shows that the menu came up once, although the
    // form owns it and the button refers to it as well.
    EXPECT_EQ(handed.size(), 3);
}

#include "LangTest.moc"
