#pragma once

// The trade window over a small company, in a transaction rolled back after each test: stock W, goods X
// and Y (and Z, a service object), buyer B, cashier K. Documents are written closed as they stand, with
// the postings a test gives them, past the activation (the window only reads them).

#include "../U_Form_Main.h"

#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDate>
#include <QMap>
#include <QStringList>
#include <memory>

namespace zelm {
class TmGrid;
}

namespace zelm::test {

// Two ids written alike, whatever their braces and letter case.
inline bool sameId(QString a, QString b) {
    for (QString* s : {&a, &b})
        *s = s->remove(QLatin1Char('{')).remove(QLatin1Char('}')).toLower();
    return a == b;
}

class BrunexTest : public FDataSetTest {
protected:
    void SetUp() override;

    QString kind(int type);
    // A header written as it stands (closed unless told), its Rowguid.
    QString header(int type, const QString& date, const QString& agent, const QString& sum,
                   const Variant& sum1 = Variant::null(), bool closed = true,
                   const Variant& typePay = Variant::null());
    void row(const QString& doc, const QString& goods, double qty, const QString& sum, double price,
             int state = 0);
    // A single posting on the document's settlement cell (Un_2_ID), written by source.
    void posting(const QString& doc, const QString& source, const QString& date, const QString& debit,
                 const QString& credit);
    void replica(bool on);
    // A goods document of one row activated by the server (postings, costs), its Rowguid.
    QString activeDocument(int type, const QString& date, const QString& agent, const QString& goods, int qty,
                           const QString& sum, double price);
    // A cash receipt (50 / 62) of the buyer paying the sale, activated.
    QString payment(const QString& sale, const QString& date, const QString& sum);
    // A shift of the terminal, numbered by the server.
    QString shift(const QString& date, const QString& terminal, const Variant& opening = Variant::null());
    // Cash moved on the shift's till by a receipt (or a return when negative).
    void till(const QString& shift, const QString& date, int type, const QString& amount);
    // A closed cash document of the shift: 351 money in, 352 handed in; payment form 2 is a card.
    QString cashDocument(int type, const QString& shift, const QString& date, const QString& sum,
                         int typePay = 0);
    // Puts the rows of the grid whose value of field is in values into the selection, with Ctrl+clicks.
    static void selectRows(TmGrid* grid, const QString& field, const QStringList& values);

    // A shown window on the test's connection.
    std::unique_ptr<brunex::TForm_Main> openForm(int type = 2);

    static double days(const QDate& d) { return double(QDate(1899, 12, 30).daysTo(d)); }

    QMap<QString, QString> ids;
    db::Dataset ds{&conn};
    VarSrm srm;
    ScriptedDialogs dialogs;
};

} // namespace zelm::test
