/*
 * Opens the journal form through the module's own entry point and gives tests short steps for
 * choosing a kind, setting a period, loading and reading the grid. SetUp prepares the base
 * fixture, calls beforeOpen(), then opens the form and keeps its tree and view, so a test that
 * reopens the form must set form, tree and view again. focus() makes a kind's tree item current,
 * setPeriod() only fills in the dates, and load() clicks the button that applies them.
 */
#pragma once

// The journal form opened in the host window, with what its tests do to it.

#include "TavrelFixture.h"
#include "tests/support/PlainUser.h"

#include "controls/mGrid.h"

#include <QDateEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace zelm::test {

class TavrelForm : public TavrelTest {
protected:
    void SetUp() override {
        TavrelTest::SetUp();
        beforeOpen();
        form = open();
        ASSERT_TRUE(form);
        tree = form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
        view = form->findChild<QTreeView*>(QStringLiteral("V_Doc"));
        ASSERT_TRUE(tree && view);
    }
    void TearDown() override {
        delW(form);
        // Deferred deletions are carried out now, so that widgets posted for deletion are gone
        // before the base fixture is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TavrelTest::TearDown();
    }
    // The grid of the journal: the module's copy of the controls has the same layout as ours.
    TmGrid* grid() const { return static_cast<TmGrid*>(form->findChild<QWidget*>(QStringLiteral("Grid"))); }
    QTreeWidgetItem* node(const QString& kindId) const {
        const auto found = tree->findItems(kindId, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : found.first();
    }
    QStringList kindTypes() const {
        QStringList types;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            types << (*it)->text(1);
        return types;
    }
    void setPeriod(QDate d1, QDate d2) {
        form->findChild<QDateEdit*>(QStringLiteral("Date_1"))->setDate(d1);
        form->findChild<QDateEdit*>(QStringLiteral("Date_2"))->setDate(d2);
    }
    void load() {
        QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("Btn_Load")), Qt::LeftButton);
    }
    void focus(int type) {
        QTreeWidgetItem* n = node(kindOf(type));
        ASSERT_TRUE(n) << type;
        tree->setCurrentItem(n);
    }
    QStringList shownCaptions() const {
        QStringList captions;
        for (TmGridColumn* c : grid()->visibleColumns())
            captions << c->caption();
        return captions;
    }
    // The last three letters of the table name give the value column: "VarMvl" yields (MasterID,
    // FieldName, Mvl) with three parameters. "VarLvl" has no value column, the row itself being
    // the setting, so v is ignored there.
    void setAttribute(const char* table, const QString& owner, const char* field, const Variant& v) {
        const QString column = QString::fromLatin1(table).right(3);
        exec(QStringLiteral("insert into dbo.%1 (MasterID, FieldName%2) values ($1::uuid, $2%3)")
                 .arg(QString::fromLatin1(table), column == QLatin1String("Lvl") ? QString() : ", " + column,
                      column == QLatin1String("Lvl") ? QString() : QStringLiteral(", $3")),
             column == QLatin1String("Lvl") ? std::vector<Variant>{Variant(owner), Variant(field)}
                                            : std::vector<Variant>{Variant(owner), Variant(field), v});
    }

    // Runs when the connection and srm are ready but the form does not exist yet: the place for
    // rights and settings that must precede the opening.
    virtual void beforeOpen() {}

    QWidget* form = nullptr;
    QTreeWidget* tree = nullptr;
    QTreeView* view = nullptr;
};

// The journal opened by a plain user of the suite.
class TavrelPlainUser : public TavrelForm {
protected:
    void beforeOpen() override { srm.Login = Variant(becomePlainUser(conn)); }
};

} // namespace zelm::test
