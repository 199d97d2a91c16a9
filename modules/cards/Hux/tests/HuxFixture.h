#pragma once

// The counterparty card opened as its callers open it, driven with keys and clicks on the test database,
// with a small ledger: accounts 62.9 (settlements by counterparty) and 90.9, and postings between them.
#include "outside/common/TypeText.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/NoticeRecorder.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace zelm::test {

class HuxTest : public FDataSetTest {
protected:
    using Act = std::function<void(QWidget*)>;

    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        srm.Ado = &conn;
        srm.Login = Variant(QStringLiteral("zelm_test_user"));
        srm.Date_Cur = Variant::fromDate(QDate(2024, 2, 10)).toDouble();
    }

    // Opens the card on the record; act runs on the card as it shows, and the card is closed afterwards.
    // The windows the card opens in turn are named in shown; nested answers them (a picker), else they
    // are closed at once.
    QString open(RecDll& rec, const Act& act, WindowHandle parent = 0) {
        QString caption;
        bool first = true;
        ScopedModalHook hook([&](QWidget* form) {
            if (first) {
                caption = form->windowTitle();
                first = false;
                act(form);
            } else {
                shown << form->objectName();
                if (nested)
                    nested(form);
            }
            if (form->isVisible())
                form->close();
        });
        auto* fn = module.function<exports::ObjectForm>("Doc_Prg");
        EXPECT_TRUE(fn);
        if (fn)
            fn(&ds, parent, &rec, &srm);
        return caption;
    }

    static RecDll record(const QString& id) {
        RecDll rec;
        rec.RowGuid = Variant(id);
        rec.Mov = true;
        rec.MessageID = 903;
        return rec;
    }

    template <class W = QWidget> static W* child(QWidget* form, const char* name) {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    // The grid is read through its Qt view: the grid classes of the module are its own copy.
    static QAbstractItemModel* model(QWidget* form, const char* grid) {
        auto* g = child(form, grid);
        auto* view = g ? g->findChild<QTreeView*>() : nullptr;
        return view ? view->model() : nullptr;
    }
    // The data rows, under their group rows.
    static int rows(QWidget* form, const char* grid) {
        QAbstractItemModel* m = model(form, grid);
        if (!m)
            return -1;
        std::function<int(const QModelIndex&)> leaves = [&](const QModelIndex& parent) {
            int n = 0;
            for (int r = 0; r < m->rowCount(parent); ++r) {
                const QModelIndex i = m->index(r, 0, parent);
                n += m->hasChildren(i) ? leaves(i) : 1;
            }
            return n;
        };
        return leaves({});
    }
    // The shown text of a cell; column among the amount columns (after account and document).
    static QString cell(QWidget* form, const char* grid, int row, int amount) {
        QAbstractItemModel* m = model(form, grid);
        return m ? m->index(row, amount + 2).data().toString() : QString();
    }

    // A posting of the amount on the day: debit 62 of the counterparty, credit 90 (negative: reversed);
    // an3 the third analytic of the 62 side.
    Variant post(const QString& hux, const QDate& day, double amount, const QString& an3 = {}) {
        accounts();
        const bool debit = amount >= 0;
        return value(QStringLiteral(
                         "select dbo.Post_Entry(null, null, null, 10, 1, $1::timestamp, $2::uuid, $3::uuid, "
                         "null, $7::uuid, $4::uuid, $5::uuid, null, $8::uuid, $6::numeric)"),
                     {Variant(day.toString(Qt::ISODate)), Variant(debit ? a62 : a90),
                      debit ? Variant(hux) : Variant::null(), Variant(debit ? a90 : a62),
                      debit ? Variant::null() : Variant(hux), Variant(qAbs(amount)),
                      debit && !an3.isEmpty() ? Variant(an3) : Variant::null(),
                      !debit && !an3.isEmpty() ? Variant(an3) : Variant::null()});
    }

    // The two accounts of the postings, made once.
    void accounts() {
        if (!a62.isEmpty())
            return;
        a62 = object("ACCOUNT", "62.9", "Расчеты с покупателями");
        a90 = object("ACCOUNT", "90.9", "Продажи");
        exec(QStringLiteral("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, Ord) "
                            "values ('ACCOUNTAGENT', $1::uuid, 'CONTRAGENT', 1)"),
             {Variant(a62)});
    }

    QString a62, a90;
    QStringList shown;
    Act nested;
    Module module{QStringLiteral("Hux.dll")};
    db::Dataset ds{&conn};
    VarSrm srm;
    ScriptedDialogs dialogs;
};

} // namespace zelm::test
