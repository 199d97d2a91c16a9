#pragma once

// Qiv loaded as the card opener loads it, its exports called with a record, and the cards driven through
// the modal hook with keys and clicks against the test database.

#include "outside/common/TypeText.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/NoticeRecorder.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace zelm::test {

class QivTest : public FDataSetTest {
protected:
    using Act = std::function<void(QWidget*)>;

    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        srm.Ado = &conn;
    }

    exports::ObjectForm* card(const char* name) {
        auto* fn = module.function<exports::ObjectForm>(name);
        EXPECT_TRUE(fn) << name;
        return fn;
    }

    // Opens the export on the record; act runs on every modal form as it shows and the form is closed
    // afterwards when act left it open. Answers the caption of the first form shown (empty for none).
    QString open(const char* name, RecDll& rec, const Act& act, WindowHandle parent = 0) {
        QString caption;
        bool first = true;
        ScopedModalHook hook([&](QWidget* form) {
            if (first)
                caption = form->windowTitle();
            first = false;
            act(form);
            if (form->isVisible())
                form->close();
        });
        if (auto* fn = card(name))
            fn(&ds, parent, &rec, &srm);
        return caption;
    }

    // The next answers of the message boxes.
    void answers(std::initializer_list<Answer> list) {
        dialogs.answers.clear();
        for (const Answer a : list)
            dialogs.answers.enqueue(a);
    }

    static RecDll record(const QString& id, const QString& classId = {}, const QString& code = {}) {
        RecDll rec;
        rec.RowGuid = id.isEmpty() ? Variant::null() : Variant(id);
        rec.ClassID = classId.isEmpty() ? Variant() : Variant(classId);
        rec.Code = code.isEmpty() ? Variant() : Variant(code);
        rec.Mov = true;
        rec.MessageID = 903;
        return rec;
    }

    template <class W = QWidget> static W* child(QWidget* form, const char* name) {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    static void click(QWidget* form, const char* button) {
        auto* b = child<QToolButton>(form, button);
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
    }
    // Replaces the editor's text as a user does: select all, type.
    static void retype(QWidget* form, const char* editor, const QString& text) {
        auto* e = child<QLineEdit>(form, editor);
        if (!e)
            return;
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        typeText(e, text);
    }
    static QString text(QWidget* form, const char* editor) {
        auto* e = child<QLineEdit>(form, editor);
        return e ? e->text() : QString();
    }

    QString titleOf(const QString& id) {
        return value("select Title from dbo.Object where RowGuid = $1::uuid", {Variant(id)}).toString();
    }
    QString codeOf(const QString& id) {
        return value("select Code::text from dbo.Object where RowGuid = $1::uuid", {Variant(id)}).toString();
    }

    Module module{QStringLiteral("Qiv.dll")};
    db::Dataset ds{&conn};
    VarSrm srm;
    ScriptedDialogs dialogs;
};

} // namespace zelm::test
