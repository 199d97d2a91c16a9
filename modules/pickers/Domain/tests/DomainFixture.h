#pragma once

// Domain loaded as the openers and wrappers load it, with its exports called with their arguments and
// the picker forms driven through the modal hook against the test database.

#include "outside/common/TypeText.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace zelm::test {

using DomainViewFn = void(db::Dataset*, Variant, Variant, Variant, Variant, Variant, VarSrm*);

class DomainTest : public FDataSetTest {
protected:
    using Act = std::function<void(QWidget*)>;

    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        domainCode = module.function<exports::DomainCode>("DomainCode");
        domainId = module.function<exports::DomainCode>("DomainID");
        domainView = module.function<DomainViewFn>("DomainView");
        ASSERT_TRUE(domainCode && domainId && domainView);
    }

    // Acts on every modal form as it shows (the picker, and any wizard or card it opens), then closes
    // the form when the action left it open.
    QString pick(exports::DomainCode* fn, const Variant& name, const Act& act, const Variant& sql = Variant(),
                 const Variant& findCode = Variant(), int isEdit = 0, const Variant& flg = Variant()) {
        ScopedModalHook hook(closing(act));
        TextBuffer result;
        writeText(&result, QStringLiteral("stale"));
        fn(&result, &ds, name, flg, sql, findCode, Variant(isEdit), &srm);
        return readText(&result);
    }
    static ModalHook closing(const Act& act) {
        return [act](QWidget* form) {
            act(form);
            if (form->isVisible())
                form->close();
        };
    }
    static void key(QWidget* form, const char* child, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(child));
        ASSERT_TRUE(w) << child;
        QTest::keyClick(w, k, m);
    }
    void attribute(const char* table, const QString& owner, const QString& field, const Variant& value) {
        const QString column = QString::fromLatin1(table).right(3);
        exec(QStringLiteral("insert into dbo.%1 (MasterID, FieldName, %2) values ($1::uuid, $2, $3)")
                 .arg(QString::fromLatin1(table), column),
             {Variant(owner), Variant(field), value});
    }

    Module module{QStringLiteral("Domain.dll")};
    exports::DomainCode* domainCode = nullptr;
    exports::DomainCode* domainId = nullptr;
    DomainViewFn* domainView = nullptr;
    db::Dataset ds{&conn};
    VarSrm srm;
    ScriptedDialogs dialogs;
};

} // namespace zelm::test
