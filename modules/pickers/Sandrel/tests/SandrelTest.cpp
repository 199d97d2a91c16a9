#include "SandrelFixture.h"

#include "../ClassViews.h"
#include "../F_dbTreeList.h"
#include "../SyncRequest.h"
#include "platform/Modal.h"
#include "tests/support/PlainUser.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <QLineEdit>
#include <QMenu>

namespace zelm::test {

TEST_F(SandrelTest, ClassTreeListsDictionariesAndObjectTreeTheirObjects) {
    dictionary(QStringLiteral("ZBIRD"), QStringLiteral("Птицы"));
    object(QStringLiteral("ZBIRD"), QStringLiteral("10"), QStringLiteral("Сокол"));
    object(QStringLiteral("ZBIRD"), QStringLiteral("9"), QStringLiteral("Ворон"));
    object(QStringLiteral("ZBIRD"), QStringLiteral("100"), QStringLiteral("Гусь"));
    auto& f = open();
    ASSERT_TRUE(f.focusClass(QStringLiteral("ZBIRD")));
    EXPECT_EQ(f.currentClass(), "ZBIRD");
    EXPECT_EQ(shownCodes(), (QStringList{"9", "10", "100"}));
    object(QStringLiteral("ZBIRD"), QStringLiteral("A1"), QStringLiteral("Утка"));
    f.Btn_LoadClick();
    EXPECT_EQ(shownCodes(), (QStringList{"10", "100", "9", "A1"}));
}

// Each view's statement with one object of its class: the server takes it, and it yields every field
// its columns show (but the two the ACOR view leaves empty and the type FIXROOT does not compute).
TEST_F(SandrelTest, EveryClassViewRunsOnTheServerAndYieldsItsColumns) {
    for (const sandrel::ClassView& v : sandrel::classViews()) {
        const QString code = v.classCode.isEmpty() ? QStringLiteral("ZNONE") : v.classCode;
        const QString id = object(code, QStringLiteral("zz-view-test"), QStringLiteral("x"));
        const sandrel::Statement refresh = sandrel::refreshStatement(code, id);
        sandrel::Statement load = sandrel::objectStatement({code, {}, {}, false});
        sandrel::Statement search =
            sandrel::searchStatement({code, {}, {}, false}, QStringLiteral("zz-view-test"));
        load.sql = sandrel::ordered(load.sql);
        search.sql = sandrel::ordered(search.sql);
        for (const sandrel::Statement& s : {refresh, load, search}) {
            db::Query q(conn, s.sql);
            q.setParams(s.params);
            db::Transaction probe(conn);
            ASSERT_TRUE(q.open()) << code.toStdString() << ": " << q.lastError().message.toStdString();
            ASSERT_GE(q.rowCount(), 1) << code.toStdString();
            for (const sandrel::ViewColumn& c : v.columns) {
                const bool empty = (code == u"ACOR" && c.field.startsWith(u"Acc_")) ||
                                   (code == u"FIXROOT" && c.field == u"TYPEGOODS");
                EXPECT_EQ(q.columnIndex(c.field) >= 0, !empty)
                    << code.toStdString() << "." << c.field.toStdString();
            }
        }
    }
}

TEST_F(SandrelTest, RoleEntriesAreOfferedOnlyWhenOpenedFromTheRoleMenu) {
    // The fixture's user may use every shipped entry.
    for (const int type : {1, 3}) {
        form = std::make_unique<sandrel::TForm_Domain>(conn);
        form->Srm = &srm;
        form->TypeInterFace = type;
        form->show();
        auto* button = form->findChild<QWidget*>(QStringLiteral("Btn_Menu"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), type == 3) << type;
        EXPECT_EQ(form->roleMenu()->isEmpty(), type != 3) << type;
    }
}

} // namespace zelm::test
