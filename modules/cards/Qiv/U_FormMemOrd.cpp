/*
 * Runs the card of one report line whose side panel shows one of several lists at a time. The
 * table listKinds drives it: buildCard makes a radio button from each entry, checkedMask turns the
 * checked button back into a mask, and memberClass finds the class of that list's members.
 * ChildFormOpen joins these steps and replaces the page in the panel. The page is built when the
 * card is shown, when a button is clicked and when the table is opened again after that.
 */
#include "U_FormMemOrd.h"

#include "CardWidgets.h"
#include "DetailRows.h"
#include "controls/mRvl.h"
#include "platform/Dialogs.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/ZelmLibDialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

CardOptions memOrdOptions() {
    CardOptions o;
    o.appendOnNew = false;
    o.starKey = false;
    o.closeMode = CloseMode::PostWithTab;
    return o;
}

// One list of the card: the object name and caption of its button, the mask that identifies it and
// the class of its members. When memberClass is empty, accounts names the mask of the list whose
// first account supplies the class.
struct ListKind {
    const char* button;
    const char* caption;
    const char* mask;
    const char* memberClass; // empty: analytic class 1 of the first account of the list named next
    const char* accounts;
};

// The order matters. buildCard fills lists_ in this order and assigns the button fields by
// position, and checkedMask uses a button's position to find its entry here. A new or moved entry
// needs the same change in buildCard.
const ListKind listKinds[] = {
    {"Ch_Account", "Счета", "LISTA", "ACCOUNT", ""},
    {"Ch_CorAccount", "Корсчета", "LISTC", "ACCOUNT", ""},
    {"Ch_TypePay", "Форма расчета", "LISTP", "TYPEPAY", ""},
    {"Ch_VDC", "Документы", "LISTV", "VDC", ""},
    {"Ch_TypeMoney", "Целевое назначение", "LISTM", "TYPEMONEY", ""},
    {"Ch_Account_An", "Аналитика счета", "LISTAA", "", "LISTA"},
    {"Ch_CorAccount_An", "Аналитика корсчета", "LISTCA", "", "LISTC"},
};

} // namespace

TCardForm* newFormMemOrd() {
    return new TFormMemOrd;
}

TFormMemOrd::TFormMemOrd() : TCardForm(memOrdOptions()) {
    setObjectName(QStringLiteral("TFormMemOrd"));
    setWindowTitle(QString());
    C_Code->setToolTip(QStringLiteral("Нумерация в отчете"));
    C_Title->setToolTip(QStringLiteral("Нумерация в отчете"));
    resize(760, 520);
}

void TFormMemOrd::buildCard() {
    QWidget* page = C_Code->parentWidget();
    QGridLayout* g = fieldGrid();
    // One row: number, level, row number, text.
    g->removeWidget(C_Title);
    if (auto* label = findChild<QLabel*>(QStringLiteral("L_C_Title"))) {
        g->removeWidget(label);
        label->setText(QStringLiteral("Текст строки"));
        g->addWidget(label, 0, 3);
    }
    // The text moves to column 3, which frees columns 1 and 2 for the level and the number added
    // below.
    g->addWidget(C_Title, 1, 3);
    C_TypeRow_BarCode = new QLineEdit(page);
    C_TypeRow_BarCode->setObjectName(QStringLiteral("C_TypeRow_BarCode"));
    C_TypeRow_BarCode->setToolTip(QStringLiteral("Тип строки "));
    // The level follows from the code on the server; it is shown, not typed.
    C_TypeRow_BarCode->setReadOnly(true);
    C_TypeRow_BarCode->setFocusPolicy(Qt::NoFocus);
    C_TypeRow_BarCode->setAlignment(Qt::AlignCenter);
    C_TypeRow_BarCode->setMaximumWidth(80);
    mTvl3 = attributeEdit(this, page, QStringLiteral("mTvl3"), QStringLiteral("CODE_ROW"), 1);
    mTvl3->setToolTip(QStringLiteral("Номер "));
    mTvl3->setMaximumWidth(90);
    addField(QStringLiteral("Уровень"), C_TypeRow_BarCode, 0, 1);
    addField(QStringLiteral("№"), mTvl3, 0, 2);
    // The level and the number take no share of spare width; it goes to the text in column 3.
    g->setColumnStretch(1, 0);
    g->setColumnStretch(2, 0);
    g->setColumnStretch(3, 1);

    auto* row = new QHBoxLayout;
    auto* box = new QGroupBox(page);
    box->setObjectName(QStringLiteral("GroupBox_Lists"));
    auto* bl = new QVBoxLayout(box);
    for (const ListKind& kind : listKinds) {
        // Captions are Cyrillic and need decoding from UTF-8; the object names and masks are plain
        // ASCII, so Latin-1 is enough for them.
        auto* b = new QRadioButton(QString::fromUtf8(kind.caption), box);
        b->setObjectName(QLatin1String(kind.button));
        bl->addWidget(b);
        lists_.append(b);
        connect(b, &QRadioButton::clicked, this, &TFormMemOrd::ChildFormOpen);
    }
    bl->addStretch(1);
    Ch_Account = lists_[0];
    Ch_CorAccount = lists_[1];
    Ch_TypePay = lists_[2];
    Ch_VDC = lists_[3];
    Ch_TypeMoney = lists_[4];
    Ch_Account_An = lists_[5];
    Ch_CorAccount_An = lists_[6];
    // This does not emit clicked, so no page is made yet; cardShown makes the first one.
    Ch_Account->setChecked(true);
    row->addWidget(box);
    Panel_Active = new QWidget(page);
    Panel_Active->setObjectName(QStringLiteral("Panel_Active"));
    Panel_Active->setMinimumSize(420, 300);
    row->addWidget(Panel_Active, 1);
    bodyLayout()->addLayout(row, 1);
}

// shown_ is set before anything can fail, so later table openings rebuild the page. A failure to
// read the window title is reported and does not keep the list page from opening.
void TFormMemOrd::cardShown() {
    shown_ = true;
    try {
        const QString cls = GetClassID(Q_Var(), PP->RowGuid).trimmed().toUpper();
        setWindowTitle(cls.isEmpty() ? QString() : GetClassTitle(Q_Var(), 1, cls));
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    ChildFormOpen();
}

void TFormMemOrd::afterTableopen() {
    mTvl3->setReadOnly(!rowStored());
    showLevel();
    if (shown_)
        ChildFormOpen();
}

// The first post turns a new line into a stored one, which opens the number for editing. The level
// is read again because the post may have changed the code. The list page is left as it is.
void TFormMemOrd::afterPost() {
    mTvl3->setReadOnly(!rowStored());
    showLevel();
}

// The level is computed by the server from the stored row, so a code that is typed but not yet
// posted does not affect it. Without a row the field is cleared; after a failed query it keeps its
// previous text.
void TFormMemOrd::showLevel() {
    if (!hasRow()) {
        C_TypeRow_BarCode->clear();
        return;
    }
    try {
        C_TypeRow_BarCode->setText(
            fds::openValue(
                Sql_Help(),
                QStringLiteral("select dbo.ItemLevel(ClassID::text, Code::text)::text from dbo.Object "
                               "where RowGuid = $1::uuid"),
                {Variant(rowId())})
                .toString());
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

QString TFormMemOrd::checkedMask() const {
    for (int i = 0; i < lists_.size(); ++i)
        if (lists_[i]->isChecked())
            return QLatin1String(listKinds[i].mask);
    return {};
}

// Most lists have a fixed class: LISTP gives TYPEPAY without a query. For LISTAA the class is
// empty and accounts is LISTA, so the first account of LISTA for this line is found and its
// analytic class 1 is returned. A blank line id or an unknown mask gives an empty class. The
// queries can throw, and ChildFormOpen catches that.
QString TFormMemOrd::memberClass(const QString& mask) {
    for (const ListKind& kind : listKinds) {
        if (mask != QLatin1String(kind.mask))
            continue;
        if (*kind.memberClass)
            return QLatin1String(kind.memberClass);
        if (PP->RowGuid.isBlank())
            return {};
        const Variant first =
            GetMskID(Q_Var(), Variant(QLatin1String(kind.accounts)), PP->RowGuid, Variant(1));
        return accountAnalyticClass(Q_Var(), first, 1);
    }
    return {};
}

// The old page goes first, so each early return leaves the panel without a page of another list or
// line.
void TFormMemOrd::ChildFormOpen() {
    page_.free();
    const QString mask = checkedMask();
    if (mask.isEmpty() || PP->RowGuid.isBlank())
        return;
    QString cls;
    try {
        cls = memberClass(mask);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
        return;
    }
    // An analytic list has no members to offer when no class was found for its first account, so
    // no page is made.
    if (cls.isEmpty())
        return;
    page_.make(Panel_Active, this, mask, cls, PP->RowGuid, cardConnection(), Srm);
}

void TFormMemOrd::cardClosing() {
    page_.free();
}

// A click on the card's own surface lets the page go.
void TFormMemOrd::mousePressEvent(QMouseEvent* event) {
    // The panel then stays without a page until ChildFormOpen runs again. A click on the button
    // already checked is enough, because clicked fires for it too.
    page_.free();
    TCardForm::mousePressEvent(event);
}

// The card leaves Ctrl+Q to its controls: it does not close on it.
bool TFormMemOrd::eventFilter(QObject* watched, QEvent* event) {
    // The base class does not see Ctrl+Q here unless the frame is busy; the key goes on to the
    // watched control.
    if (!frameBusy() && isCtrlQ(event))
        return false;
    return TCardForm::eventFilter(watched, event);
}

} // namespace zelm::qiv
