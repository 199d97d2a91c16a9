/*
 * Shows and edits one balance document: its header record in Q_Doc01 and its lines in Q_Action.
 * prepare must run before the dialog is shown, since it creates the queries and datasets and wires
 * the line events; the first showEvent then loads the document through TableOpen. A header change
 * goes through setHeaderText and headerChanged into the dataset, and saveHeader posts it, redates
 * the lines and reloads them. DocKindID selects the report, the window size and the title, while
 * the Closed field locks the account, the analytic and the lines.
 */
#include "U_Dlg_Doc.h"

#include "controls/ColorScheme.h"
#include "controls/ShippedIcons.h"
#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/U_Report.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibDates.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelm::jastel {

namespace {

// The columns come from Doc01 alone, the table prepare names for writing changes back. The
// document's RowGuid is bound as $1.
const QString headerSql = QStringLiteral(
    "select d.RowGuid, d.ReasonID, d.Closed, d.Date_Up, d.DocNum, d.VdcID, d.DocDate, d.UnitID, d.Unit, "
    "d.Un_1_ID, d.Un_1, d.UserName, d.Created, d.Updated, d.Reason, d.TypePay, d.DocSum "
    "from dbo.Doc01 d where d.Rowguid = $1::uuid");

const QString dateFormat = QStringLiteral("dd.MM.yyyy");
const QString section = QStringLiteral("Документы");
const QString saldoSection = QStringLiteral("Ввод остатков");

} // namespace

// Creates widgets only. The datasets do not exist until prepare, so code that can run earlier has
// to test them for null.
TDlg_Doc::TDlg_Doc() {
    setObjectName(QStringLiteral("TDlg_Doc"));
    setWindowTitle(QStringLiteral("Документ"));
    LangSection = section;
    buildForm();
}

// The child widgets are destroyed by the QWidget base, after this class's own members are gone. An
// editor that lost focus at that moment would call a handler working on destroyed members, so the
// connections are cut here.
TDlg_Doc::~TDlg_Doc() {
    for (QLineEdit* e : std::as_const(editors_))
        e->disconnect(this);
    if (C_Memo)
        C_Memo->disconnect(this);
}

// Creates one header editor and registers it in editors_ under the lower-cased field name, the key
// the other methods use to find it.
QLineEdit* TDlg_Doc::headerEditor(const char* name, const QString& field, bool picker) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    editors_.insert(field.toLower(), e);
    connect(e, &QLineEdit::editingFinished, this, [this, e, field] {
        // Qt also emits editingFinished when an untouched editor loses focus; those calls must not
        // start a save.
        if (!e->isModified())
            return;
        // Cleared before the text is checked: a message box takes the focus away and can emit the
        // signal again, which then stops at the test above.
        e->setModified(false);
        guarded(this, [&] {
            // Accepted text is saved at once; refused text is replaced by the value the dataset
            // still holds.
            if (setHeaderText(field, e->text()))
                saveHeader();
            else
                showHeader();
        });
    });
    if (picker) {
        QAction* a = e->addAction(shippedIcon(ShippedIcon::Find), QLineEdit::TrailingPosition);
        a->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Btn"));
        connect(a, &QAction::triggered, this, [this, field] {
            guarded(this, [&] {
                // Unit and Un_1 are the two editors built with a picker, so any other field here
                // means the analytic.
                if (field == u"Unit")
                    pickHeaderAccount();
                else
                    pickHeaderAnalytic();
            });
        });
    }
    return e;
}

// Builds the widgets in the order in which later steps use them: the header, the grid, the status
// bar, the buttons and last the event filters.
void TDlg_Doc::buildForm() {
    auto* top = new QHBoxLayout(this);
    auto* main = new QVBoxLayout;
    top->addLayout(main, 1);

    auto* head = new QGridLayout;
    main->addLayout(head);
    auto label = [this](const QString& text, const QString& name = {}) {
        auto* l = new QLabel(text, this);
        if (!name.isEmpty())
            l->setObjectName(name);
        return l;
    };
    head->addWidget(label(QStringLiteral("№ док.")), 0, 0);
    head->addWidget(headerEditor("C_DocNum", QStringLiteral("DocNum"), false), 0, 1);
    head->addWidget(label(QStringLiteral("Дата")), 0, 2);
    head->addWidget(headerEditor("C_DOcDate", QStringLiteral("DocDate"), false), 0, 3);
    head->addWidget(label(QStringLiteral("Тип остатка")), 0, 4);
    C_Title_TypePay = label(QString(), QStringLiteral("C_Title_TypePay"));
    head->addWidget(C_Title_TypePay, 0, 5);
    head->addWidget(label(QStringLiteral("Счет")), 1, 0);
    head->addWidget(headerEditor("C_Unit", QStringLiteral("Unit"), true), 1, 1);
    C_Title_Object = label(QString(), QStringLiteral("C_Title_Object"));
    head->addWidget(C_Title_Object, 1, 2, 1, 4);
    L_Un_1 = label(QStringLiteral("Аналитика"), QStringLiteral("L_Un_1"));
    head->addWidget(L_Un_1, 2, 0);
    head->addWidget(headerEditor("C_Un_1", QStringLiteral("Un_1"), true), 2, 1);
    C_Title_ContrObject = label(QString(), QStringLiteral("C_Title_ContrObject"));
    head->addWidget(C_Title_ContrObject, 2, 2, 1, 4);
    head->setColumnStretch(5, 1);
    C_Memo = new QPlainTextEdit(this);
    C_Memo->setObjectName(QStringLiteral("C_Memo"));
    C_Memo->setMaximumHeight(70);
    head->addWidget(C_Memo, 0, 6, 3, 1);
    head->setColumnStretch(6, 2);
    connect(C_Memo, &QPlainTextEdit::textChanged, this, [this] {
        // Loading a document also changes the text, and without the flag it would be written
        // straight back. The comment is kept apart from the Doc01 record, so it is stored on each
        // change and does not wait for saveHeader.
        if (loadingComment_ || !hasHeader())
            return;
        guarded(this, [&] {
            WriteMvl(*Q_Par, headerValue(QStringLiteral("RowGuid")), Variant("COMMENT"),
                     Variant(C_Memo->toPlainText()));
        });
    });

    Grid = new TmGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setOptions(TGridOption::goSorting | TGridOption::goFind | TGridOption::goCopy);
    main->addWidget(Grid, 1);

    SB = new QStatusBar(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setSizeGripEnabled(false);
    // Sb_Refresh writes the user to panel 0 and the times of creation and last update to panels 1
    // and 2.
    const int widths[9] = {150, 115, 115, 60, 60, 60, 60, 120, 50};
    for (int i = 0; i < 9; ++i) {
        panels_[i] = new QLabel(SB);
        panels_[i]->setObjectName(QStringLiteral("SB_%1").arg(i));
        panels_[i]->setMinimumWidth(widths[i]);
        panels_[i]->setAlignment(i == 1 || i == 2   ? Qt::AlignCenter
                                 : i >= 3 && i <= 6 ? Qt::AlignRight | Qt::AlignVCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter);
        SB->addWidget(panels_[i]);
    }
    main->addWidget(SB);

    Panel_Btn = new QWidget(this);
    Panel_Btn->setObjectName(QStringLiteral("Panel_Btn"));
    Panel_Btn->setAutoFillBackground(true);
    auto* buttons = new QVBoxLayout(Panel_Btn);
    top->addWidget(Panel_Btn);
    // Each button gets its action wrapped in guarded. The action is captured by value because the
    // click comes long after this helper has returned.
    auto button = [this](const char* name, const char* caption, const char* hint, std::function<void()> act) {
        TmBtn* b = addToolButton(Panel_Btn, name, QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        b->setMinimumWidth(170);
        connect(b, &QAbstractButton::clicked, this, [this, act] { guarded(this, act); });
        return b;
    };
    Btn_Load = button("Btn_Load", "Обновить", "Предедущая запись ", [this] { Btn_LoadClick(); });
    Btn_Excel = button("Btn_Excel", "Импорт", "Импорт остатков из EXCEL", [this] { Btn_ExcelClick(); });
    // Enabled only while a header change the server refused is pending: the button tries it again.
    Btn_Save = button("Btn_Save", "Сохранить", "Сохранить загововок документа",
                      [this] { guarded(this, [&] { saveHeader(); }); });
    Btn_New = button("Btn_New", "Новый", "Новый документ", [] {});
    Btn_NewCard =
        button("Btn_NewCard", "Новый товар", "Новая карточка товара", [this] { Btn_NewCardClick(); });
    Btn_Print = button("Btn_Print", "Печать", "Печать документа", [this] { Btn_PrintClick(); });
    Btn_Ins = button("Btn_Ins", "Добавить строку", "Добавить строку", [this] { Btn_InsClick(); });
    Btn_DeleteAction =
        button("Btn_DeleteAction", "Удалить строку", "Удалить строку", [this] { Btn_DeleteActionClick(); });
    Btn_SaveAction =
        button("Btn_SaveAction", "Сохранить строку", "Сохранить строку", [this] { Btn_SaveActionClick(); });
    Btn_Action = button("Btn_Action", "Проводки", "Дополнительные проводки", [] {});
    Btn_Menu = button("Btn_Menu", "Меню", "Меню", [] {});
    buttons->addStretch();
    Btn_Exit = button("Btn_Exit", "Выход", "Выход", [this] { close(); });
    // Nothing looks live that does not work here.
    for (TmBtn* b : {Btn_Save, Btn_New, Btn_SaveAction, Btn_Action, Btn_Menu})
        b->setEnabled(false);
    Btn_New->hide();
    Btn_Action->hide();
    Btn_Menu->hide();

    // Lets handleKey see keys whichever child has the focus. It has to stay at the end, since
    // widgets created after this loop are not covered by it.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Creates the queries and datasets and connects them to the grid. It returns false, with nothing
// created, when there is no connection or no PD.
bool TDlg_Doc::prepare() {
    db::Connection* conn = connection();
    if (!conn || !PD)
        return false;
    // Two queries on one connection: Q_Par for the form's own work and Sql_Help for the lookups
    // made while row titles are calculated.
    Q_Par = std::make_unique<db::Query>(*conn);
    Sql_Help = std::make_unique<db::Query>(*conn);
    Q_Doc01 = std::make_unique<db::Dataset>(conn);
    Q_Doc01->setSql(headerSql);
    Q_Doc01->setUpdateTable(QStringLiteral("Doc01"), {QStringLiteral("RowGuid")});
    Q_Action = std::make_unique<db::Dataset>(conn);
    // Title_Un_2 is not in this list because the select of the lines returns it.
    for (const char* f : {"Title_Unit", "Title_Un_1", "Title_Measure", "Title_Qiv"})
        Q_Action->addCalculatedField(QString::fromLatin1(f), db::FieldType::Text);
    for (const char* f : {"Sum_D", "Sum_C"})
        Q_Action->addCalculatedField(QString::fromLatin1(f), db::FieldType::Double);
    Q_Action->events().onCalcFields = [this](db::Dataset& ds) { lineCalcFields(ds); };
    // Q_Action is given no update table here; line changes reach the database through saveLine and
    // deleteLine in these events. Returning true lets the dataset carry on with its own part.
    Q_Action->events().beforePost = [this](db::Dataset& ds) { return saveLine(ds); };
    Q_Action->events().beforeDelete = [this](db::Dataset& ds) {
        deleteLine(ds);
        return true;
    };
    Grid->setDataset(Q_Action.get());
    installCellEditors();
    // Installing the same filter a second time does not make it run twice; Qt just moves it to the
    // front.
    Grid->view()->installEventFilter(this);
    Grid->view()->viewport()->installEventFilter(this);
    return true;
}

// True when a header row is loaded. The pointer is tested too, so this also works before prepare,
// and many methods rely on it as their first check.
bool TDlg_Doc::hasHeader() const {
    return Q_Doc01 && Q_Doc01->isActive() && Q_Doc01->recordCount() > 0;
}

bool TDlg_Doc::hasLines() const {
    return Q_Action && Q_Action->isActive() && Q_Action->recordCount() > 0;
}

// A missing header and a null field give the same null, so callers can test isBlank without first
// asking for the header.
Variant TDlg_Doc::headerValue(const QString& field) {
    if (!hasHeader())
        return Variant::null();
    const db::Field f = Q_Doc01->field(field);
    return f.isNull() ? Variant::null() : f.asVariant();
}

// Without a header the type is 0, which selects the default columns in SetGrid and disables the
// account and analytic editors in SetHeader.
int TDlg_Doc::typePay() {
    return hasHeader() ? Q_Doc01->field(QStringLiteral("TypePay")).asInt() : 0;
}

void TDlg_Doc::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    // Show events come again, for example after the window was minimized; the document must be
    // loaded on the first one only.
    if (shown_)
        return;
    shown_ = true;
    guarded(this, [&] {
        const mColor colors = ApplyColorScheme(*Q_Par, Srm, TColorSchemeKind::Doc, Panel_Btn, Btn_Load);
        (void)colors;
        Btn_Save->setEnabled(false);
        TableOpen();
        // TableOpen closes the dialog when the document's kind has no type, and then there is
        // nothing left to set up.
        if (!isVisible())
            return;
        // With a header the columns were already built by the load of the lines; without one the
        // empty grid still needs them.
        if (!hasHeader())
            SetGrid();
        // Printing needs both a document and a report named for its kind.
        Btn_Print->setEnabled(hasHeader() && !ReadVarTyped(*Q_Par, DocKindID, Variant("REPORT")).isBlank());
        applySize();
    });
}

// Sets the first size, once. sized_ also tells closeEvent that there is a size worth keeping, so
// it stays false while no kind is known.
void TDlg_Doc::applySize() {
    if (sized_ || DocKindID.isBlank())
        return;
    sized_ = true;
    // With this setting on for the kind, the dialog opens maximized and the stored sizes are not
    // read.
    if (CheckMskPart(*Q_Par, Variant("VDCTUNNING"), DocKindID, Variant("37"))) {
        showMaximized();
        return;
    }
    const int height = ReadIvl(*Q_Par, DocKindID, Variant("DOCHEIGHT")).toInt();
    const int width = ReadIvl(*Q_Par, DocKindID, Variant("DOCWIDTH")).toInt();
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // A height of 0 counts as no stored size, and the size is then worked out from the content and
    // the screen.
    if (height != 0) {
        resize(width, height);
    } else {
        int w = width + Panel_Btn->sizeHint().width();
        for (TmGridColumn* c : Grid->visibleColumns())
            w += c->width();
        // With a stored width of 0, columns of 800 and a panel of 170 give 970, and the margin
        // makes 1020. A sum below 950 becomes 950, and one wider than the screen is cut to it. The
        // height is three quarters of the screen: 1080 gives 1080 - 270 = 810.
        resize(w + 50 < 950 ? 950 : std::min(w + 50, screen.width()),
               screen.height() - screen.height() * 25 / 100);
    }
    // Placed for its first size: centred again for the size it now has.
    move(screen.center() - rect().center());
}

void TDlg_Doc::resizeEvent(QResizeEvent* event) {
    TModuleForm::resizeEvent(event);
}

void TDlg_Doc::closeEvent(QCloseEvent* event) {
    guarded(this, [&] {
        // The line is dealt with before the header, because saving the header reloads the lines
        // and closes the dataset the line is being edited in.
        if (Q_Action &&
            (Q_Action->state() == db::DatasetState::Edit || Q_Action->state() == db::DatasetState::Insert)) {
            if (Q_Action->isModified())
                PostIfEditing(Q_Action.get());
            else
                Q_Action->cancel();
        }
        // The header is still in Edit here when an earlier save was refused, so closing tries it
        // once more.
        if (Q_Doc01 && Q_Doc01->state() == db::DatasetState::Edit)
            saveHeader();
        // The kind keeps the size the dialog had when it closed, not every size of a drag.
        if (sized_ && !isMaximized() && !DocKindID.isBlank()) {
            WriteIvl(*Q_Par, DocKindID, Variant("DOCHEIGHT"), height());
            WriteIvl(*Q_Par, DocKindID, Variant("DOCWIDTH"), width());
        }
    });
    TModuleForm::closeEvent(event);
}

// Loads the document named by PD->DocID. With no id, or an id that finds no row, the kind is
// cleared and the header is shown blank. Otherwise the kind comes first, then the header's state,
// the comment and the lines.
void TDlg_Doc::TableOpen() {
    Q_Doc01->close();
    Q_Action->close();
    if (PD->DocID.isBlank()) {
        DocKindID = Variant::null();
        DocKindType.clear();
        panels_[0]->clear();
        showHeader();
        return;
    }
    // Passed as text because the statement casts the parameter to uuid itself.
    Q_Doc01->setParams({Variant(PD->DocID.toString())});
    if (!Q_Doc01->open()) {
        showInfo(this, Q_Doc01->lastError().text());
        return;
    }
    if (!hasHeader()) {
        DocKindID = Variant::null();
        DocKindType.clear();
        panels_[0]->clear();
        showHeader();
        return;
    }
    // Set before anything is displayed, since the window title, the report and the stored size all
    // belong to the kind.
    DocKindID = headerValue(QStringLiteral("VdcID"));
    DocKindType = ReadMvl(*Q_Par, DocKindID, Variant("TYPEDOC"));
    // A kind without a type cannot be shown: the dialog closes itself, and showEvent notices this
    // through isVisible.
    if (DocKindType.isEmpty()) {
        showInfo(this, Translate(*Q_Par, section, QStringLiteral("Не указан тип документа")));
        close();
        return;
    }
    SetHeader();
    Sb_Refresh();
    // Raised around setPlainText, which emits textChanged; the handler in buildForm would
    // otherwise write the loaded comment back.
    loadingComment_ = true;
    C_Memo->setPlainText(ReadMvl(*Q_Par, headerValue(QStringLiteral("RowGuid")), Variant("COMMENT")));
    loadingComment_ = false;
    Btn_LoadClick();
    Btn_Save->setEnabled(false);
    showHeader();
    // The keys of editors_ are lower-case, so "DocNum" would find nothing here.
    editors_.value(QStringLiteral("docnum"))->setFocus();
}

// A document made by the journal names its account and analytic by id only: their codes come from the ids.
Variant TDlg_Doc::headerCode(const QString& codeField, const QString& idField) {
    const Variant typed = headerValue(codeField);
    // A stored code wins over the id. With neither, the blank value is returned. New lines take
    // their account and analytic codes through here as well.
    if (!typed.isBlank() && !typed.toString().isEmpty())
        return typed;
    const Variant id = headerValue(idField);
    return id.isBlank() ? typed : GetObjectCode(*Q_Par, id);
}

// Refills the editors, captions and window title from the dataset. It also serves as the undo for
// refused input, because it overwrites what was typed with the stored values.
void TDlg_Doc::showHeader() {
    const auto text = [this](const char* field) {
        const Variant v = headerValue(QString::fromLatin1(field));
        return v.isBlank() ? QString() : v.toString();
    };
    editors_.value(QStringLiteral("docnum"))->setText(text("DocNum"));
    const QDate date = hasHeader() ? Q_Doc01->field(QStringLiteral("DocDate")).asDate() : QDate();
    editors_.value(QStringLiteral("docdate"))
        ->setText(date.isValid() ? date.toString(dateFormat) : QString());
    editors_.value(QStringLiteral("unit"))
        ->setText(headerCode(QStringLiteral("Unit"), QStringLiteral("UnitID")).toString());
    editors_.value(QStringLiteral("un_1"))
        ->setText(headerCode(QStringLiteral("Un_1"), QStringLiteral("Un_1_ID")).toString());
    // Marks the displayed text as untouched, so that leaving an editor does not count as a change.
    for (QLineEdit* e : std::as_const(editors_))
        e->setModified(false);
    C_Title_Object->setText(GetObjectTitle(*Q_Par, 1, headerValue(QStringLiteral("UnitID"))));
    C_Title_ContrObject->setText(GetObjectTitle(*Q_Par, 1, headerValue(QStringLiteral("Un_1_ID"))));
    C_Title_TypePay->setText(
        hasHeader() ? GetTitleByCode(*Q_Par, Variant("TYPESALDODOC"), Variant(QString::number(typePay())))
                    : QString());
    const QDate month = hasHeader() ? Q_Doc01->field(QStringLiteral("Date_Up")).asDate() : QDate();
    setWindowTitle(Translate(*Q_Par, section, QStringLiteral("Учетный месяц")) + QStringLiteral(" - ") +
                   (month.isValid() ? month.toString(dateFormat) : QString()) + QStringLiteral("  ") +
                   GetObjectTitle(*Q_Par, 1, DocKindID));
}

// Enables the account and analytic editors by balance type and Closed, and captions the analytic.
// It has to run again whenever one of these can have changed, as saveHeader and toggleClosed do.
void TDlg_Doc::SetHeader() {
    const int type = typePay();
    QLineEdit* unit = editors_.value(QStringLiteral("unit"));
    QLineEdit* un1 = editors_.value(QStringLiteral("un_1"));
    const bool closed = hasHeader() && Q_Doc01->field(QStringLiteral("Closed")).asBool();
    unit->setEnabled(hasHeader() && type != 0 && !closed);
    // Types 0, 1 and 6 do not let the analytic be changed here. For type 1 it must still be filled
    // before a line can be added, as Btn_InsClick checks.
    un1->setEnabled(hasHeader() && type != 0 && type != 1 && type != 6 && !closed);
    const Variant account = headerValue(QStringLiteral("UnitID"));
    QString caption = Translate(*Q_Par, section, QStringLiteral("Аналитика"));
    // The general caption gives way to the title of the account's first analytic class when the
    // account has two or more analytics. With one or none the general caption stays.
    if (!account.isBlank() && GetMskCount(*Q_Par, Variant("ACCOUNTAGENT"), account) >= 2)
        caption =
            GetObjectTitle(*Q_Par, 1,
                           GetObjectID(*Q_Par, Variant("CLASS"),
                                       Variant(GetMskCode(*Q_Par, Variant("ACCOUNTAGENT"), account, 1))));
    L_Un_1->setText(caption);
}

void TDlg_Doc::Sb_Refresh() {
    panels_[0]->setText(GetTitleByCode(*Q_Par, Variant("USERS"), headerValue(QStringLiteral("UserName"))));
    // Reads Q_Doc01 directly, so it may be called only with a header, hence the tests below. The
    // time is converted to local time before it is formatted.
    const auto stamp = [this](const char* field) {
        const QDateTime t = Q_Doc01->field(QString::fromLatin1(field)).asDateTime();
        return t.isValid() ? t.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QString();
    };
    panels_[1]->setText(hasHeader() ? stamp("Created") : QString());
    panels_[2]->setText(hasHeader() ? stamp("Updated") : QString());
}

// Checks a typed or picked value and puts it into the header dataset. True means the change is
// pending and the caller must go on to saveHeader; false means nothing was stored and the caller
// redraws with showHeader.
bool TDlg_Doc::setHeaderText(const QString& field, const QString& text) {
    if (!hasHeader())
        return false;
    const QString t = text.trimmed();
    const QString f = field.toLower();
    Variant v = t.isEmpty() ? Variant::null() : Variant(t);
    // The number must be a whole one, zero or more: "007" is stored as 7, while "-1" and "12a" are
    // refused. An empty text skips the check and is stored as null.
    if (f == u"docnum" && !t.isEmpty()) {
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok || n < 0) {
            showInfo(this, QStringLiteral("«%1» — неверный номер документа").arg(t));
            return false;
        }
        v = Variant(n);
    } else if (f == u"docdate") {
        // Empty text goes through TypedDate too, unlike an empty document number.
        const QDate d = TypedDate(t);
        if (!d.isValid()) {
            showInfo(this, QStringLiteral("«%1» — неверная дата").arg(t));
            return false;
        }
        v = Variant::fromDate(d);
    }
    // Lines take their account and analytic from the header when they are created, so changing
    // either one under existing lines would leave the two in disagreement.
    if ((f == u"unit" || f == u"un_1") && hasLines()) {
        showInfo(this,
                 Translate(*Q_Par, section,
                           f == u"unit"
                               ? QStringLiteral("Нельзе менять счет если в таблице имеютя записи")
                               : QStringLiteral("Нельзе менять аналитику если в таблице имеютя записи")));
        return false; // the code stays with its id
    }
    // The dataset has to be in Edit before the value is set, and saveHeader does nothing in any
    // other state.
    EditIfNotEmpty(Q_Doc01.get());
    Q_Doc01->field(field).setValue(v);
    headerChanged(field);
    // Stays enabled until saveHeader succeeds, which leaves the user a way to repeat a refused
    // save.
    Btn_Save->setEnabled(true);
    return true;
}

// Keeps the ids and the month in step with the field just set. It reads the new value back from
// the dataset, so it must run after the value is stored.
void TDlg_Doc::headerChanged(const QString& field) {
    const QString f = field.toLower();
    if (f == u"unit") {
        Variant id = GetObjectID(*Q_Par, Variant("ACCOUNT"), headerValue(QStringLiteral("Unit")));
        // The header accepts accounts that have at least one analytic; for others the user gets a
        // message and the id is cleared.
        if (!id.isBlank() && GetMskCount(*Q_Par, Variant("ACCOUNTAGENT"), id) == 0) {
            ShowMsgBox(
                Translate(*Q_Par, saldoSection, QStringLiteral("Окно сообщений")),
                Translate(*Q_Par, section,
                          QStringLiteral("  В заголовочной части не указываются счета которые не имеют "
                                         "аналитику")),
                0);
            id = Variant::null();
        }
        Q_Doc01->field(QStringLiteral("UnitID")).setValue(id);
    } else if (f == u"un_1") {
        const Variant account = headerValue(QStringLiteral("UnitID"));
        const int type = typePay();
        // One rule for the picker and for a typed code.
        const QString cls = account.isBlank() && (type == 4 || type == 5)
                                ? QStringLiteral("STOCK")
                                : GetMskCode(*Q_Par, Variant("ACCOUNTAGENT"), account, 1);
        // With no class to search in, the id becomes null instead of keeping that of the previous
        // code.
        Q_Doc01->field(QStringLiteral("Un_1_ID"))
            .setValue(cls.isEmpty() ? Variant::null()
                                    : GetObjectID(*Q_Par, Variant(cls), headerValue(QStringLiteral("Un_1"))));
    } else if (f == u"reason") {
        Q_Doc01->field(QStringLiteral("ReasonID"))
            .setValue(GetObjectID(*Q_Par, Variant("PAYREASON"), headerValue(QStringLiteral("Reason"))));
    } else if (f == u"docdate") {
        const QDate d = Q_Doc01->field(QStringLiteral("DocDate")).asDate();
        // The same first-of-month rule that defaultsOfNewLine applies to a line.
        Q_Doc01->field(QStringLiteral("Date_Up")).setValue(Variant::fromDate(QDate(d.year(), d.month(), 1)));
    }
}

// Posts a pending header change. With nothing pending it returns true at once, so other actions
// can call it freely before their own work. False means the post was refused, and then nothing is
// reloaded.
bool TDlg_Doc::saveHeader() {
    if (!hasHeader() || Q_Doc01->state() != db::DatasetState::Edit)
        return true;
    {
        // The header and the dates of its lines change together.
        db::Transaction transaction(*connection());
        if (!PostIfEditing(Q_Doc01.get()))
            return false;
        // Reads the stored row again before Closed is tested and the screen is refilled, so both
        // use what the server holds after the post.
        Q_Doc01->refresh();
        // The lines of a closed document keep their dates.
        if (!Q_Doc01->field(QStringLiteral("Closed")).asBool())
            fds::execStatement(*Q_Par, QStringLiteral("select dbo.Saldo_Redate($1::uuid)"),
                               {Variant(headerValue(QStringLiteral("RowGuid")).toString())});
        if (!transaction.commit())
            fds::raise(connection()->lastError());
    }
    // Reached after the commit. The lines are reloaded because their dates may have been changed
    // on the server, which also closes any line being edited.
    Btn_Save->setEnabled(false);
    SetHeader();
    Sb_Refresh();
    showHeader();
    Btn_LoadClick();
    return true;
}

// Offers the accounts that suit the balance type and passes the chosen code on as if it had been
// typed, so the same checks apply.
void TDlg_Doc::pickHeaderAccount() {
    if (!hasHeader())
        return;
    QString filter;
    // Types 1 and 2 look at the account's second analytic and types 3 and 4 at the first, matching
    // the code columns Un_2 and Un_1 in their layouts. For other types the filter stays empty and
    // no statement is handed to the picker.
    switch (typePay()) {
    case 1:
        filter = QStringLiteral("upper(dbo.MskCode('ACCOUNTAGENT', O.RowGuid, 2)) = 'GOODS'");
        break;
    case 2:
        filter = QStringLiteral("upper(dbo.MskCode('ACCOUNTAGENT', O.RowGuid, 2)) in ('OS', 'FIX')");
        break;
    case 3:
        filter = QStringLiteral("upper(dbo.MskCode('ACCOUNTAGENT', O.RowGuid, 1)) = 'CONTRAGENT'");
        break;
    case 4:
        filter = QStringLiteral("upper(dbo.MskCode('ACCOUNTAGENT', O.RowGuid, 1)) = 'PERSON'");
        break;
    }
    const Variant chosen = DomainCodeDlg(*Q_Par, Variant("ACCOUNT"), Variant(1),
                                         filter.isEmpty() ? Variant() : Variant(accountsWhere(filter)),
                                         headerValue(QStringLiteral("Unit")), Variant(1), Srm);
    // A blank answer means nothing was chosen, and the header stays as it is.
    if (chosen.isBlank())
        return;
    if (setHeaderText(QStringLiteral("Unit"), chosen.toString()))
        saveHeader();
    else
        showHeader();
}

void TDlg_Doc::pickHeaderAnalytic() {
    if (!hasHeader())
        return;
    const Variant account = headerValue(QStringLiteral("UnitID"));
    const int type = typePay();
    // Must agree with the rule in headerChanged; otherwise a code picked from one class would be
    // looked up in another and its id not found.
    const QString cls = account.isBlank() && (type == 4 || type == 5)
                            ? QStringLiteral("STOCK")
                            : GetMskCode(*Q_Par, Variant("ACCOUNTAGENT"), account, 1);
    // An account without a first analytic has no list to choose from.
    if (cls.isEmpty())
        return;
    const Variant chosen = DomainCodeDlg(*Q_Par, Variant(cls), Variant(1), Variant(),
                                         headerValue(QStringLiteral("Un_1")), Variant(1), Srm);
    if (chosen.isBlank())
        return;
    if (setHeaderText(QStringLiteral("Un_1"), chosen.toString()))
        saveHeader();
    else
        showHeader();
}

// Switches the document between open and closed. A line being edited is finished first, because
// the reload at the end closes the lines.
void TDlg_Doc::toggleClosed() {
    if (!hasHeader())
        return;
    if (Q_Action->state() == db::DatasetState::Edit || Q_Action->state() == db::DatasetState::Insert) {
        // If the changed line cannot be posted, the document keeps its present state.
        if (Q_Action->isModified() && !PostIfEditing(Q_Action.get()))
            return;
        Q_Action->cancel();
    }
    EditIfNotEmpty(Q_Doc01.get());
    Q_Doc01->field(QStringLiteral("Closed"))
        .setValue(Variant(!Q_Doc01->field(QStringLiteral("Closed")).asBool()));
    // The server refuses the change where the user's rights on the kind do not allow it.
    {
        db::Transaction transaction(*connection());
        if (!PostIfEditing(Q_Doc01.get())) {
            // Puts the old Closed value back into the dataset; linesEditable reads it there and
            // would otherwise follow a change that was not stored.
            Q_Doc01->cancel();
            return;
        }
        if (!transaction.commit())
            fds::raise(connection()->lastError());
    }
    // SetHeader then applies the new state to the header editors, and the reload applies it to the
    // grid and the line buttons.
    Q_Doc01->refresh();
    SetHeader();
    Sb_Refresh();
    Btn_LoadClick();
}

void TDlg_Doc::Btn_PrintClick() {
    if (!hasHeader())
        return;
    QStringList list = ReportParams(*Q_Par, ReadVarTyped(*Q_Par, DocKindID, Variant("REPORT")));
    // The document's id goes last, after the parameters stored with the report.
    list << headerValue(QStringLiteral("RowGuid")).toString();
    ReportRun(*Q_Par, list, Srm);
}

// Handles the dialog's keys before the focused widget sees them. True means the key is used up;
// false lets it travel on to the widget.
bool TDlg_Doc::handleKey(QKeyEvent* event, QObject* target) {
    // Keeps just these three modifiers. Enter on the numeric keypad carries a keypad modifier,
    // which would otherwise fail the comparison with NoModifier.
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool inGrid =
        target && (target == Grid->view() || Grid->isAncestorOf(qobject_cast<QWidget*>(target)));
    // A key a cell's editor passed on to the grid belongs to the editor.
    if (inGrid && Grid->view()->indexWidget(Grid->view()->currentIndex()))
        return false;
    switch (event->key()) {
    case Qt::Key_Q:
        if (mods != Qt::ControlModifier)
            return false;
        close();
        return true;
    case Qt::Key_End:
        if (mods != Qt::ControlModifier)
            return false;
        toggleClosed();
        return true;
    case Qt::Key_Escape:
        // Drops unsaved changes in the header and in the line, then redraws both from the
        // datasets.
        if (Q_Doc01 && Q_Doc01->state() == db::DatasetState::Edit)
            Q_Doc01->cancel();
        if (Q_Action &&
            (Q_Action->state() == db::DatasetState::Edit || Q_Action->state() == db::DatasetState::Insert))
            Q_Action->cancel();
        showHeader();
        updateLineButtons();
        // The key also goes on to the grid when it was pressed there; elsewhere it ends here.
        return inGrid ? false : true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // Inside the grid these keys keep their own meaning and page through the lines.
        if (mods != Qt::NoModifier || inGrid)
            return false;
        focusNextPrevChild(event->key() == Qt::Key_PageDown);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Without Ctrl the arrows stay with the focused widget, such as the grid or the comment.
        if (mods != Qt::ControlModifier)
            return false;
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Plain Enter moves on from the comment box as well; with Shift, Ctrl or Alt it is passed
        // to the widget.
        if (mods != Qt::NoModifier)
            return false;
        if (inGrid) {
            gridEnter();
            return true;
        }
        // The editor does not get to see this Enter, so its signal is emitted by hand to store the
        // text before the focus moves. The second signal, caused by losing the focus, finds the
        // modified flag cleared and does nothing.
        if (auto* e = qobject_cast<QLineEdit*>(target))
            emit e->editingFinished();
        focusNextPrevChild(true);
        return true;
    case Qt::Key_Asterisk:
        // Outside the grid an asterisk is ordinary text, and the same holds for the plus below.
        if (!inGrid)
            return false;
        starKey();
        return true;
    case Qt::Key_Plus:
        if (!inGrid)
            return false;
        Btn_InsClick();
        return true;
    default:
        return false;
    }
}

bool TDlg_Doc::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Starts as true, so a key whose handler did not run to its end still counts as used and
        // is not passed on to the widget.
        bool handled = true;
        guarded(this, [&] { handled = handleKey(static_cast<QKeyEvent*>(event), watched); });
        if (handled)
            return true;
    }
    // Mouse events of an item view arrive at its viewport, not at the view, which is why prepare
    // installs the filter on both.
    if (event->type() == QEvent::MouseButtonDblClick && Grid && watched == Grid->view()->viewport()) {
        guarded(this, [&] { GridDblClick(); });
        return true;
    }
    return TModuleForm::eventFilter(watched, event);
}

// A notice with lParam 1 counts as a picker's answer only while PickerRec is set. It is then taken
// over here and the base class does not see it.
qint64 TDlg_Doc::onNotice(int wParam, qint64 lParam) {
    if (lParam == 1 && PickerRec) {
        guarded(this, [&] { takePickerAnswer(*PickerRec); });
        return 0;
    }
    // Other notices of cards and documents opened from here ask for nothing this dialog does.
    return TModuleForm::onNotice(wParam, lParam);
}

} // namespace zelm::jastel
