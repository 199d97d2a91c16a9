/*
 * Edits a warehouse whose type, account and department are attributes written apart from the row,
 * while code and name go through the base card's save. Opening and posting both lead to
 * showAttributes, which unlocks and reloads the attribute controls and rebuilds the user list. The
 * type box carries its integer code as item data, so reading, matching and writing work on numbers
 * and not on captions. changeStockId depends on its order: save pending edits, re-key in a
 * transaction, switch PP->RowGuid, then tell the opener and reopen the card.
 */
#include "U_Form_Stock.h"

#include "CardWidgets.h"
#include "controls/mRvl.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/ModuleCall.h"
#include "runtime/ZelmLibDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace zelm::qiv {

namespace {

CardOptions stockOptions() {
    CardOptions o;
    o.fixedClass = QStringLiteral("STOCK");
    o.appendOnNew = false;
    return o;
}

using MskFn = void(db::Dataset* DS, Variant MaskName, Variant ClassID, Variant OwnerID, VarSrm* Srm);

const QString typeAttribute = QStringLiteral("TYPESTOCK");

} // namespace

TCardForm* newForm_Stock() {
    return new TForm_Stock;
}

TForm_Stock::TForm_Stock() : TCardForm(stockOptions()) {
    setObjectName(QStringLiteral("TForm_Stock"));
    C_Code->setAlignment(Qt::AlignCenter);
    if (auto* label = findChild<QLabel*>(QStringLiteral("L_C_Title")))
        label->setText(QStringLiteral("Наименование склада"));
    resize(620, 300);
}

void TForm_Stock::buildCard() {
    QWidget* page = C_Code->parentWidget();
    C_Account = attributeEdit(this, page, QStringLiteral("C_Account"), QStringLiteral("ACCOUNT"), 0,
                              QStringLiteral("ACCOUNT"));
    C_Department = attributeEdit(this, page, QStringLiteral("C_Department"), QStringLiteral("DEPARTMENT"), 0,
                                 QStringLiteral("DEPARTMENT"));
    C_DepartmentTitle =
        attributeEdit(this, page, QStringLiteral("C_DepartmentTitle"), QStringLiteral("DEPARTMENT"), 6);
    C_DepartmentTitle->setReadOnly(true);
    C_DepartmentTitle->setFocusPolicy(Qt::NoFocus);
    C_Account->setAlignment(Qt::AlignCenter);
    C_Department->setAlignment(Qt::AlignCenter);
    C_TypeStock = new QComboBox(page);
    C_TypeStock->setObjectName(QStringLiteral("C_TypeStock"));
    C_User = new QLineEdit(page);
    C_User->setObjectName(QStringLiteral("C_User"));
    C_User->setReadOnly(true);

    addField(QStringLiteral("Счет товара"), C_Account, 1, 0);
    addField(QStringLiteral("Тип склада"), C_TypeStock, 1, 1, 3);
    addField(QStringLiteral("Подразделние"), C_Department, 2, 0);
    fieldGrid()->addWidget(C_DepartmentTitle, 5, 1, 1, 3);
    addField(QStringLiteral("Пользователи"), C_User, 3, 0, 4);
    fieldGrid()->setRowStretch(8, 1);

    connect(addPickerButton(C_Account), &QAction::triggered, this, [this] {
        if (rowStored())
            pickInto(C_Account, QStringLiteral("ACCOUNT"), 1, Q_Var(), Srm);
    });
    connect(addPickerButton(C_Department), &QAction::triggered, this, [this] {
        if (rowStored())
            pickInto(C_Department, QStringLiteral("DEPARTMENT"), 1, Q_Var(), Srm);
        C_DepartmentTitle->RefreshData();
    });
    connect(C_Department, &QLineEdit::editingFinished, this, [this] { C_DepartmentTitle->RefreshData(); });
    connect(addPickerButton(C_User), &QAction::triggered, this, &TForm_Stock::C_UserButtonClick);
    // activated is emitted for a choice by the user and not for setCurrentIndex, so showAttributes
    // can set the box without writing the value back.
    connect(C_TypeStock, &QComboBox::activated, this, &TForm_Stock::C_TypeStockCloseUp);

    // The code's context menu holds the re-keying alone.
    C_Code->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(C_Code, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("PopupMenu_Code"));
        QAction* rekey = menu.addAction(QStringLiteral("Изменить ID склада"));
        rekey->setEnabled(rowStored());
        // exec returns null when the menu is dismissed, which never equals rekey, so only a click
        // on the entry starts the change.
        if (menu.exec(C_Code->mapToGlobal(at)) == rekey)
            changeStockId();
    });

    // A query that fails to open is reported but does not stop the card from being built; the type
    // box then holds just its blank entry with code 0.
    try {
        fillTypes();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_Stock::fillTypes() {
    C_TypeStock->clear();
    C_TypeStock->addItem(QString(), 0);
    db::Query& q = Sql_Help();
    // The pattern admits codes of one to nine digits, at most 999999999, so neither the integer
    // cast nor toInt can overflow. Sorting by the number puts 9 before 10, where text order would
    // reverse them.
    q.setSql(QStringLiteral("select Code::text, Title from dbo.Object where ClassID = 'TYPESTOCK' "
                            "and Code ~ '^[0-9]{1,9}$' order by Code::text::integer"));
    if (!q.open())
        fds::raise(q.lastError());
    for (bool more = q.first(); more; more = q.next())
        C_TypeStock->addItem(q.value(1).toString(), q.value(0).toString().toInt());
    q.close();
}

void TForm_Stock::afterTableopen() {
    showAttributes();
}

void TForm_Stock::afterPost() {
    showAttributes();
}

void TForm_Stock::showAttributes() {
    // Attributes belong to a stored warehouse.
    const bool stored = rowStored();
    for (TmRvl* e : {C_Account, C_Department})
        e->setReadOnly(!stored);
    C_TypeStock->setEnabled(stored);
    try {
        if (stored) {
            for (TmRvl* e : {C_Account, C_Department, C_DepartmentTitle})
                e->RefreshData();
            const int type = ReadIvl(Q_Var(), Variant(rowId()), Variant(typeAttribute)).toInt();
            // findData gives -1 for a code missing from the list, and max turns that into 0, the
            // blank entry. With codes 0, 1 and 2 loaded, a stored 7 shows as blank.
            C_TypeStock->setCurrentIndex(std::max(0, C_TypeStock->findData(type)));
        } else {
            C_TypeStock->setCurrentIndex(0);
        }
        // Outside the stored branch, since the list depends on RowGuid alone and stockUsers copes
        // with a blank one.
        C_User->setText(stockUsers());
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

QString TForm_Stock::stockUsers() {
    if (PP->RowGuid.isBlank())
        return {};
    // In the mask rows MskID is the warehouse and CodeID the user. string_agg over no rows yields
    // NULL, which coalesce turns into an empty string; users 12 and 15 come out as "12,15".
    return fds::openValue(Sql_Help(),
                          QStringLiteral("select coalesce(string_agg(u.Code::text, ',' order by u.Code), '') "
                                         "from dbo.Object_Msk m join dbo.Object u on u.RowGuid = m.CodeID "
                                         "where m.MasterID = 'STOCKUSER' and m.MskID = $1::uuid"),
                          {fds::idParam(PP->RowGuid)})
        .toString();
}

void TForm_Stock::C_TypeStockCloseUp() {
    if (!rowStored() || C_TypeStock->currentIndex() < 0)
        return;
    try {
        // Choosing the blank entry passes 0 here, since that is its item data.
        WriteIvl(Q_Var(), Variant(rowId()), Variant(typeAttribute), C_TypeStock->currentData().toInt());
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_Stock::C_UserButtonClick() {
    if (PP->RowGuid.isBlank())
        return;
    {
        // Closing this scope ends the module call before the users are read again. The list is
        // reread even if Msk_12 was not found, but not if the module failed to load.
        ModuleCall call(Q_Var(), QStringLiteral("Pellacor.dll"));
        if (!call.isLoaded()) {
            showInfo(this, call.module().errorText());
            return;
        }
        if (auto* dialog = call.require<MskFn>("Msk_12", this))
            dialog(call.dataset(), Variant("STOCKUSER"), Variant("USERS"), PP->RowGuid, Srm);
    }
    try {
        C_User->setText(stockUsers());
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

bool TForm_Stock::changeStockId() {
    if (!rowStored())
        return false;
    MessageRequest ask;
    ask.text = QStringLiteral("Хотите поменять ID склада?");
    ask.icon = MessageIcon::Question;
    ask.buttons = MessageButtons::YesNo;
    // No is the default answer, as the new identifier spreads to everything that names the
    // warehouse; closing the box without Yes also leaves it alone.
    ask.defaultAnswer = Answer::No;
    if (showMessage(this, ask) != Answer::Yes)
        return false;
    // A pending edit goes first, under the identifier it was read with.
    if (!saveRow())
        return false;
    Variant fresh;
    {
        BusyCursor busy;
        try {
            db::Transaction guard(*cardConnection());
            fresh = fds::openValue(Sql_Help(), QStringLiteral("select dbo.stock_rekey($1::uuid)::text"),
                                   {Variant(rowId())});
            // PP->RowGuid is untouched until the commit has succeeded, so any failure here leaves
            // the card on the old identifier.
            if (!guard.commit())
                fds::raise(cardConnection()->lastError());
        } catch (const db::DbException& e) {
            showInfo(this, SqlErrorText(e.error(), QString()));
            return false;
        }
    }
    // The card and the list that opened it go on with the warehouse under its new identifier.
    PP->RowGuid = fresh;
    notifyOpener(CardAction::Saved);
    Tableopen();
    return true;
}

// "*" in the name also puts the next free code (into the code, not the name).
bool TForm_Stock::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the key, so the asterisk never reaches the name. Testing the text
    // rather than the key code covers the keypad and the main keyboard alike.
    if (event->type() == QEvent::KeyPress && !frameBusy() && watched == C_Title &&
        static_cast<QKeyEvent*>(event)->text() == u"*") {
        newCode();
        return true;
    }
    return TCardForm::eventFilter(watched, event);
}

} // namespace zelm::qiv
