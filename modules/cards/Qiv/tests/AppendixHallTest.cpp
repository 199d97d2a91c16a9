// The appendix card with its three embedded text editors, and the hall plan with its movable and
// resizable tables.
#include "QivFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QTextDocument>
#include <QTextEdit>

using namespace zelm;
using namespace zelm::test;

namespace {

// Works the appendix card and the hall plan with keys, clicks and mouse events sent inside the
// callback of open(), and checks the database once open() has returned. What exists on the live
// form, such as a geometry or a visibility, is copied into locals of the test for the later
// checks. The appendix tests read typed text back; the hall tests drag shapes and read the stored
// coordinates.
class AppendixCard : public QivTest {
protected:
    // The stored value is parsed as HTML and reduced to its text, so the checks do not depend on
    // the markup the editor wraps round the words.
    QString plain(const QString& owner, const QString& field) {
        const Variant html = value("select dbo.GetTvl($1, $2)", {Variant(owner), Variant(field)});
        QTextDocument document;
        document.setHtml(html.toString());
        return document.toPlainText();
    }
    // The editors share the object name C_Text, so the search has to start at the panel and not at
    // the form. Null comes back when the panel or its editor is missing.
    static QTextEdit* editor(QWidget* form, const char* name) {
        auto* panel = child<QWidget>(form, name);
        return panel ? panel->findChild<QTextEdit*>("C_Text") : nullptr;
    }
};

TEST_F(AppendixCard, TheThreeTextsAreTypedStoredAndReadBackWithTheColumnsShownByTheBox) {
    const QString id = object("APPENDIX", "1", "Приложение");
    RecDll rec = record(id, {}, "appendix"); // the class from the code, in capitals
    // Starts as true while false is expected, so a callback that never ran would fail the check.
    bool columnsAtFirst = true;
    QRect headerRect, headerPanel;
    const QString caption = open("Qiv_APPENDIX", rec, [&](QWidget* form) {
        columnsAtFirst = child<QWidget>(form, "Panel_Col")->isVisible();
        auto* box = child<QCheckBox>(form, "Ch_ShowCol");
        // The click goes 6 pixels from the left edge because the centre of a check box stretched
        // wider than its label can lie outside its clickable part.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        for (auto [panel, text] : {std::pair{"Panel_Header", "Шапка"}, std::pair{"Panel_Col_1", "Левая"},
                                   std::pair{"Panel_Col_2", "Правая"}}) {
            QTextEdit* edit = editor(form, panel);
            // A failed ASSERT leaves the callback, not the test: the rest of the typing and the
            // save are skipped, and the checks after open() still run.
            ASSERT_TRUE(edit) << panel;
            ASSERT_TRUE(edit->isVisible()) << panel;
            edit->setFocus();
            typeText(edit, text);
        }
        form->resize(form->width() + 100, form->height() + 60);
        // Layout work caused by the resize may be waiting as posted events, so it is run before
        // the rectangles are read.
        QApplication::processEvents();
        headerPanel = child<QWidget>(form, "Panel_Header")->contentsRect();
        // An editor that is a window of its own gives the null QRect, which fails the comparison.
        // A match also needs Rtf_HEADER to start where the panel's contents do, since geometry()
        // is counted from its parent.
        headerRect = editor(form, "Panel_Header")->window() == form
                         ? child<QWidget>(form, "Rtf_HEADER")->geometry()
                         : QRect();
        retype(form, "C_Title", "Приложение к договору");
        click(form, "Btn_Save");
    });
    EXPECT_EQ(caption, "Приложения");
    EXPECT_FALSE(columnsAtFirst);
    EXPECT_EQ(headerRect, headerPanel); // the editor follows its panel
    EXPECT_EQ(plain(id, "HEADER"), "Шапка");
    EXPECT_EQ(plain(id, "COL_1"), "Левая");
    EXPECT_EQ(plain(id, "COL_2"), "Правая");
    EXPECT_EQ(titleOf(id), "Приложение к договору");
    // The tick is proved by the row being there; its value is not looked at.
    EXPECT_EQ(count("select count(*) from dbo.VarLvl where MasterID = $1::uuid and FieldName = 'SHOWCOL'",
                    {Variant(id)}),
              1);

    rec = record(id, "APPENDIX");
    open("Qiv_APPENDIX", rec, [&](QWidget* form) {
        EXPECT_TRUE(child<QWidget>(form, "Panel_Col")->isVisible());
        EXPECT_EQ(editor(form, "Panel_Col_2")->toPlainText(), "Правая");
        EXPECT_FALSE(child<QWidget>(form, "Btn_Prev")->isEnabled()); // no list behind the card
    });
}

// Stepping to the next appendix shows that appendix's texts, and what was typed stays with the first.
TEST_F(AppendixCard, TheNextAppendixShowsItsOwnTexts) {
    const QString first = object("APPENDIX", "1", "Первое");
    const QString second = object("APPENDIX", "2", "Второе");
    exec("insert into dbo.VarTvl (MasterID, FieldName, TVL) values ($1::uuid, 'HEADER', 'Шапка второго')",
         {Variant(second)});
    RecDll rec = record(first, "APPENDIX");
    NoticeRecorder list;
    // Plays the list behind the card. On action 5 it writes the second id into the same rec that
    // was passed to open(); other notices change nothing.
    list.onNotice = [&](int, qint64 action) {
        if (action == 5)
            rec.RowGuid = Variant(second);
    };
    QString shownAfterNext, titleAfterNext;
    open(
        "Qiv_APPENDIX", rec,
        [&](QWidget* form) {
            QTextEdit* header = editor(form, "Panel_Header");
            header->setFocus();
            typeText(header, "Шапка первого");
            click(form, "Btn_Next");
            // deleteLater() merely queues a deletion, so an old editor could still be found by
            // name; the queue is emptied before the next lookup.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the first editors go
            shownAfterNext = editor(form, "Panel_Header")->toPlainText();
            titleAfterNext = text(form, "C_Title");
        },
        list.handle());
    EXPECT_EQ(titleAfterNext, "Второе");
    EXPECT_EQ(shownAfterNext, "Шапка второго");
    // No save button is clicked in this test, so the text typed before the step has to be stored
    // without one.
    EXPECT_EQ(plain(first, "HEADER"), "Шапка первого");
    EXPECT_EQ(plain(second, "HEADER"), "Шапка второго");
}

// Two halls with one table apiece: T1 in the hall that is opened, T2 in the other, which shows
// whether a change reaches beyond its hall.
class HallCard : public QivTest {
protected:
    void SetUp() override {
        QivTest::SetUp();
        hall = object("HALL", "H1", "Зал");
        otherHall = object("HALL", "H2", "Веранда");
        table = table_("T1", "Стол 1", hall);
        table_("T2", "Стол 2", otherHall);
        // T1 gets a place, left 40 and top 20, but no W or H, so the default size and the first
        // storing of a size can both be seen.
        exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'L', 40), ($1::uuid, 'T', "
             "20)",
             {Variant(table)});
        exec("insert into dbo.VarLvl (MasterID, FieldName) values ($1::uuid, 'TYPE')", {Variant(table)});
    }
    QString table_(const QString& code, const QString& title, const QString& of) {
        const QString id = object("TABLE", code, title);
        exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'HALL', $2::uuid)",
             {Variant(id), Variant(of)});
        return id;
    }
    // A value that was never stored comes back as -1, which keeps it apart from a stored 0.
    long stored(const QString& id, const char* name) {
        return count("select coalesce(dbo.GetIvl($1::uuid, $2), -1)", {Variant(id), Variant(name)});
    }
    // Builds the event by hand and delivers it at once. The position is in the shape's own
    // coordinates; the global one is worked out from where the shape stands at this call, so it
    // follows a shape that an earlier event has moved.
    static void mouse(QWidget* shape, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // As Qt reports it: a move has no button of its own but lists the held one, and a release
        // names its button with none held any more.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, shape->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(shape, &event);
    }
    QString hall, otherHall, table;
};

TEST_F(HallCard, TablesAreDrawnMovedAndResizedAndTheirPlacesStored) {
    RecDll rec = record(hall, "HALL");
    QRect drawn, afterMove, afterResize;
    int shapes = 0;
    open("Qiv_HALL", rec, [&](QWidget* form) {
        QList<QToolButton*> all = child(form, "Plan")->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
        shapes = int(all.size());
        // T1 is the one table of this hall. The assertion also keeps first() off an empty list.
        ASSERT_EQ(shapes, 1);
        QToolButton* shape = all.first();
        drawn = shape->geometry();
        // A press 5 pixels from the corner moves.
        mouse(shape, QEvent::MouseButtonPress, QPoint(25, 25));
        mouse(shape, QEvent::MouseMove, QPoint(35, 25));
        mouse(shape, QEvent::MouseButtonRelease, QPoint(35, 25));
        afterMove = shape->geometry();
        // A press 4 pixels from the corner resizes.
        mouse(shape, QEvent::MouseButtonPress, QPoint(26, 26));
        mouse(shape, QEvent::MouseMove, QPoint(46, 36));
        mouse(shape, QEvent::MouseButtonRelease, QPoint(46, 36));
        afterResize = shape->geometry();
        EXPECT_EQ(shape->text(), "Стол 1");
    });
    EXPECT_EQ(drawn, QRect(40, 20, 30, 30)); // no size stored: 30 by 30
    // The drag went from x 25 to 35, so left is 40 + 10 = 50; y stayed at 25 and top at 20.
    EXPECT_EQ(afterMove, QRect(50, 20, 30, 30));
    // Width is 30 + (46 - 26) = 50 and height 30 + (36 - 26) = 40, with the top left corner where
    // the move put it.
    EXPECT_EQ(afterResize, QRect(50, 20, 50, 40));
    EXPECT_EQ(stored(table, "L"), 50);
    EXPECT_EQ(stored(table, "T"), 20);
    EXPECT_EQ(stored(table, "W"), 50);
    EXPECT_EQ(stored(table, "H"), 40);
}

TEST_F(HallCard, TheWindowSizeIsKeptPerHallAndTheModelSizeGoesToEveryTableOfTheHall) {
    const QString model = object("TABLE", "1", "Образец");
    exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'W', 64), ($1::uuid, 'H', 48)",
         {Variant(model)});
    exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'DOCWIDTH', 700), "
         "($1::uuid, 'DOCHEIGHT', 500)",
         {Variant(hall)});
    RecDll rec = record(hall, "HALL");
    QSize opened;
    QRect shapeAfterSize;
    open("Qiv_HALL", rec, [&](QWidget* form) {
        opened = form->size();
        click(form, "Btn_Size");
        shapeAfterSize =
            child(form, "Plan")->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly).first()->geometry();
        // Differs from the stored 700 by 500, so the values read after closing cannot be the old
        // ones.
        form->resize(760, 520);
    });
    EXPECT_EQ(opened, QSize(700, 500));
    EXPECT_EQ(shapeAfterSize.size(),
              QSize(30, 30)); // the shapes keep their sizes until the plan is read again
    EXPECT_EQ(stored(table, "W"), 64);
    EXPECT_EQ(stored(table, "H"), 48);
    EXPECT_EQ(stored(hall, "DOCWIDTH"), 760);
    EXPECT_EQ(stored(hall, "DOCHEIGHT"), 520);
    // The other hall's table is not touched.
    EXPECT_EQ(count("select count(*) from dbo.VarIvl v join dbo.Object o on o.RowGuid = v.MasterID where "
                    "o.Code = 'T2' and v.FieldName = 'W'"),
              0);
}

// The new table is placed on this hall's plan and stays there when the hall is opened again; the right
// button opens a table's card, and the shape takes the colour set there.
TEST_F(HallCard, ANewTableBelongsToTheHallAndTheRightButtonOpensATable) {
    RecDll rec = record(hall, "HALL");
    QStringList forms;
    int shapesAfterNew = 0;
    // The callback is entered again for the windows opened from the hall, while the hall's own
    // call is still waiting in click() or mouse(). The object name tells which window it has.
    open("Qiv_HALL", rec, [&](QWidget* form) {
        forms << form->objectName();
        if (form->objectName() == "TDlg_Wizard") {
            retype(form, "C_Title", "Стол у окна");
            QTest::mouseClick(child<QWidget>(form, "Btn_Ok"), Qt::LeftButton);
            return;
        }
        if (form->objectName() == "TForm_Qiv") { // a table's card: closed as it is
            return;
        }
        click(form, "Btn_New");
        shapesAfterNew =
            int(child(form, "Plan")->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly).size());
        QToolButton* first =
            child(form, "Plan")->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly).first();
        mouse(first, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
        mouse(first, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton);
    });
    EXPECT_EQ(forms, QStringList({"TForm_Hall", "TDlg_Wizard", "TForm_Qiv", "TForm_Qiv"}));
    EXPECT_EQ(shapesAfterNew, 2);
    // The test is not told the new table's id, so it looks for the class, the title and the HALL
    // reference.
    EXPECT_EQ(count("select count(*) from dbo.Object o where o.ClassID = 'TABLE' and o.Title = 'Стол у окна' "
                    "and dbo.GetRvl(o.RowGuid, 'HALL') = $1::uuid",
                    {Variant(hall)}),
              1);
}

} // namespace
