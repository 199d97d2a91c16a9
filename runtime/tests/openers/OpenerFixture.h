#pragma once

// The opener tests run in bin/openers beside the stand-ins of the modules the runtime calls by name. Each
// test works inside a transaction of its own connection; the stand-ins write the calls they receive into a
// temporary table of that connection and read their answers from another, so a call only reaches them on
// the caller's connection.

#include "platform/Modal.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QStringList>
#include <QWidget>
#include <functional>

namespace zelm::test {

struct StandInCall {
    QString call;
    QStringList args;
    bool operator==(const StandInCall&) const = default;
};

inline void PrintTo(const StandInCall& c, std::ostream* os) {
    *os << c.call.toStdString() << "(" << c.args.join(u'|').toStdString() << ")";
}

class OpenerTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        exec("create temporary table stand_in_calls (n serial, call text, args text)");
        exec("create temporary table stand_in_answers (call text primary key, answer text)");
    }

    void answer(const QString& call, const QString& text) {
        exec("insert into stand_in_answers (call, answer) values ($1, $2) "
             "on conflict (call) do update set answer = excluded.answer",
             {Variant(call), Variant(text)});
    }

    QList<StandInCall> calls() {
        QList<StandInCall> out;
        db::Query q(conn, "select call, args from stand_in_calls order by n");
        EXPECT_TRUE(q.open()) << q.lastError().text().toStdString();
        for (q.first(); !q.eof(); q.next())
            out.append({q.value(0).toString(), q.value(1).toString().split(u'|')});
        return out;
    }
    void forgetCalls() { exec("delete from stand_in_calls"); }

    static QString pointer(const void* p) { return QString::number(reinterpret_cast<quintptr>(p)); }

    ScriptedDialogs dialogs;
    VarSrm srm;
    // Every modal form is closed once shown; a test may act on it first. shownForms names them.
    std::function<void(QWidget*)> onModal;
    QStringList shownForms;
    ScopedModalHook modalHook{[this](QWidget* form) {
        shownForms << form->objectName();
        if (onModal)
            onModal(form);
        form->close();
    }};
};

} // namespace zelm::test
