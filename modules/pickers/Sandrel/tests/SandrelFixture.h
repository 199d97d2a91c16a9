#pragma once

// The dictionary browser on the test's connection, shown offscreen, with a user object for the test's
// login that may open every class, in a transaction rolled back after each test.

#include "../U_Form_Domain.h"

#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

namespace zelm::test {

class SandrelTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        login = value(QStringLiteral("select session_user::text")).toString();
        userId = value(QStringLiteral(
                           "select RowGuid::text from dbo.Object where ClassID = 'USERS' and Code = $1"),
                       {Variant(login)})
                     .toString();
        if (userId.isEmpty())
            userId = object(QStringLiteral("USERS"), login, QStringLiteral("Тест"));
        exec(QStringLiteral(
                 "insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('ROLESUSER', $1::uuid, "
                 "'0000') on conflict do nothing"),
             {Variant(userId)});
        srm.Login = Variant(login);
    }
    void TearDown() override {
        form.reset();
        FDataSetTest::TearDown();
    }

    sandrel::TForm_Domain& open() {
        form = std::make_unique<sandrel::TForm_Domain>(conn);
        form->Srm = &srm;
        form->show();
        return *form;
    }
    // A class object with its code, optionally under a section and with groups.
    QString dictionary(const QString& code, const QString& title, const QString& grouper = {}) {
        const QString id = object(QStringLiteral("CLASS"), code, title);
        if (!grouper.isEmpty())
            exec(QStringLiteral(
                     "insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'GROUPER', $2)"),
                 {Variant(id), Variant(grouper)});
        return id;
    }
    // The codes of the object tree's rows in the order shown, children after their parent.
    QStringList shownCodes() {
        QStringList codes;
        QTreeView* tree = form->objectTree();
        auto& rows = form->domainRows();
        const int code = rows.fieldIndex(QStringLiteral("Code"));
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < tree->model()->rowCount(parent); ++r) {
                const QModelIndex i = tree->model()->index(r, 0, parent);
                if (tree->isRowHidden(r, parent))
                    continue;
                codes << rows.fieldAt(db::DatasetModel::datasetRow(i), code).asString();
                walk(i);
            }
        };
        form->readAllObjects();
        walk({});
        return codes;
    }

    QString login, userId;
    VarSrm srm;
    ScriptedDialogs dialogs;
    std::unique_ptr<sandrel::TForm_Domain> form;
};

} // namespace zelm::test
