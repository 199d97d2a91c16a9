/*
 * Builds and runs the card of a person on two tabs: attributes, position, working dates and photo
 * on the first, the clients tied to that person on the second. The dates are fields of the object
 * row itself; the rest is stored apart under the person's RowGuid. For that reason the position
 * list, the photo and the buttons that add clients go through personStored, which saves a new
 * person first. Client links are rows of dbo.VarRvl, with the client in MasterID and the person in
 * RVL. Changes to them run through storeClients, which works in a transaction and then has
 * openClients read the list again. Opening the table refreshes everything through afterTableopen.
 */
#include "U_Form_MOL.h"

#include "CardWidgets.h"
#include "controls/ColorScheme.h"
#include "controls/F_Pic.h"
#include "controls/mBtn.h"
#include "controls/mDateEdit.h"
#include "controls/mGrid.h"
#include "controls/mGridColumn.h"
#include "controls/mGridInput.h"
#include "platform/Dialogs.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

// FieldName of the link rows. The SQL texts below spell the same value out, so the two must be
// changed together.
const QString agentField = QStringLiteral("TORGAGENTCLIENT");
// FieldName of the picture row that holds the photo. readPerson and the picture dialog both use
// it, so the dialog works on the picture shown here.
const QString photoName = QStringLiteral("1");
// Stands for "no date" in the two date editors, which cannot hold an empty value. showDates puts
// it in for a null field and dateEdited turns it back into null.
const QDate noDate(1900, 1, 1);

CardOptions molOptions() {
    CardOptions o;
    o.starKey = false;
    o.postOnCodeExit = false;
    o.closeMode = CloseMode::Post;
    return o;
}

// A cursor shown for the life of the guard.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
    // gives it on an early return or an exception too.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

TCardForm* newForm_MOL() {
    return new TForm_MOL;
}

// The widgets are made later, in buildCard, so resizeEvent and eventFilter test C_Pic and Grid
// before using them.
TForm_MOL::TForm_MOL() : TCardForm(molOptions()) {
    setObjectName(QStringLiteral("TForm_MOL"));
    resize(900, 600);
}

// Needs the frame of the base card to be in place: C_Code must exist, and the card's layout must
// be a QVBoxLayout, since the cast is not checked.
void TForm_MOL::buildCard() {
    QWidget* page = C_Code->parentWidget();
    // The frame's page becomes the first tab.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // Taking the page out of the layout does not delete it; addTab then gives it a new parent, and
    // the fields already on it move along.
    outer->removeWidget(page);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    page->setObjectName(QStringLiteral("Sheet_Main"));
    // The order of the tabs matters: Btn_NewClick opens the client tab by its index 1.
    PC->addTab(buildMainTab(page), QStringLiteral("Общее"));
    PC->addTab(buildClientTab(), QStringLiteral("Клиенты"));
    outer->addWidget(PC, 1);
    // Connected after both tabs are added, so their adding does not trigger it; the first
    // colouring is done by the direct call that follows.
    connect(PC, &QTabWidget::currentChanged, this, [this] { emphasiseTab(); });
    emphasiseTab();
}

QWidget* TForm_MOL::buildMainTab(QWidget* page) {
    C_Person = attributeEdit(this, page, QStringLiteral("C_Person"), QStringLiteral("PERSON"), 5,
                             QStringLiteral("PERSON"));
    connect(addPickerButton(C_Person), &QAction::triggered, this, &TForm_MOL::C_PersonEditButtons0Click);
    // Bound to the same PERSON attribute as C_Person but shown in another form, hence read-only
    // and out of the tab order.
    C_PERSONTitle = attributeEdit(this, page, QStringLiteral("C_PERSONTitle"), QStringLiteral("PERSON"), 6);
    C_PERSONTitle->setReadOnly(true);
    C_PERSONTitle->setFocusPolicy(Qt::NoFocus);
    // The title reads the stored attribute, so the value has to be saved before the refresh; the
    // other way round it would show the previous person's name.
    connect(C_Person, &QLineEdit::editingFinished, this, [this] {
        C_Person->Savevar();
        C_PERSONTitle->RefreshData();
    });
    auto* phone = attributeEdit(this, page, QStringLiteral("C_TELEFON"), QStringLiteral("TELEFON"), 1);
    auto* address = attributeEdit(this, page, QStringLiteral("C_ADRESS"), QStringLiteral("ADRESS"), 1);
    auto* passport = attributeEdit(this, page, QStringLiteral("C_PASPORT"), QStringLiteral("PASPORT"), 1);
    addField(QStringLiteral("Сотрудник"), C_Person, 1, 0, 1);
    addField(QStringLiteral("Фамилия И.о."), C_PERSONTitle, 1, 1, 3);
    addField(QStringLiteral("Телефон"), phone, 2, 0, 1);
    addField(QStringLiteral("Адрес"), address, 2, 1, 3);
    addField(QStringLiteral("Данные паспорта"), passport, 3, 0, 4);

    C_POSITIN = new QComboBox(page);
    C_POSITIN->setObjectName(QStringLiteral("C_POSITIN"));
    // The position in this list is the number stored as POSITION: "Водитель" is stored as 4, the
    // empty first entry as 0. Inserting or reordering entries would change the meaning of stored
    // values; new ones belong at the end.
    C_POSITIN->addItems({QString(), QStringLiteral("Продовец"), QStringLiteral("Торговый агент"),
                         QStringLiteral("Официант"), QStringLiteral("Водитель"), QStringLiteral("Экспидитор"),
                         QStringLiteral("Мастер")});
    // activated comes from the user's choice, not from setCurrentIndex, so readPerson can set the
    // entry without writing it back.
    connect(C_POSITIN, &QComboBox::activated, this, &TForm_MOL::C_POSITINCloseUp);
    addField(QStringLiteral("Должность"), C_POSITIN, 4, 0, 1);

    const auto dateEdit = [this, page](const char* name, const QString& field) {
        auto* edit = new TmDateEdit(page);
        edit->setObjectName(QLatin1String(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // Qt shows the special text at the minimum date, so the minimum has to be noDate. The text
        // is a space because an empty one would switch the feature off.
        edit->setMinimumDate(noDate);
        // The least date stands for none.
        edit->setSpecialValueText(QStringLiteral(" "));
        // The field name and the editor are captured by value, as both variables are gone when the
        // signal comes. setDate from code fires it too; showing_ filters that out in dateEdited.
        connect(edit, &QDateEdit::dateChanged, this, [this, edit, field] { dateEdited(field, edit); });
        return edit;
    };
    C_ValidFrom = dateEdit("C_ValidFrom", QStringLiteral("ValidFrom"));
    C_ValidTo = dateEdit("C_ValidTo", QStringLiteral("ValidTo"));
    addField(QStringLiteral("Начало работы"), C_ValidFrom, 4, 1, 1);
    addField(QStringLiteral("Окончание работы"), C_ValidTo, 4, 2, 1);

    C_Pic = new QLabel(page);
    C_Pic->setObjectName(QStringLiteral("C_Pic"));
    C_Pic->setAlignment(Qt::AlignCenter);
    C_Pic->setFrameShape(QFrame::StyledPanel);
    C_Pic->setMinimumSize(160, 160);
    // With Ignored the label takes the room the layout gives it. Otherwise the size of the scaled
    // picture would count in the layout, and the picture could push the card larger.
    C_Pic->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    C_Pic->setToolTip(QStringLiteral("Двойной щелчок: загрузить или сменить фото"));
    bodyLayout()->addSpacing(6);
    bodyLayout()->addWidget(C_Pic, 1);
    return page;
}

// Puts the tool bar above the grid and creates the client dataset without opening it; openClients
// does that once a person is known.
QWidget* TForm_MOL::buildClientTab() {
    auto* sheet = new QWidget(PC);
    sheet->setObjectName(QStringLiteral("Sheet_Client"));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(sheet);
    bar->setObjectName(QStringLiteral("Panel_Client"));
    bar->setAutoFillBackground(true);
    auto* tools = new QHBoxLayout(bar);
    tools->setContentsMargins(4, 4, 4, 4);
    tools->setSpacing(4);
    Btn_New = addToolButton(bar, "Btn_New", QStringLiteral("Новая"));
    Btn_New->setToolTip(QStringLiteral("Новая запись"));
    Btn_Save_Msk = addToolButton(bar, "Btn_Save_Msk", QStringLiteral("Сохранить"));
    Btn_Save_Msk->setToolTip(QStringLiteral("Сохранить "));
    Btn_List = addToolButton(bar, "Btn_List", QStringLiteral("Список"));
    Btn_List->setToolTip(QStringLiteral("Список клиентов"));
    Btn_Delete = addToolButton(bar, "Btn_Delete", QStringLiteral("Удалить"));
    Btn_Delete->setToolTip(QStringLiteral("Удалить"));
    Btn_Region = addToolButton(bar, "Btn_Region", QStringLiteral("Добавить клиентов района"));
    Btn_Mol = addToolButton(bar, "Btn_Mol", QStringLiteral("Добавить клиентов другого агента"));
    tools->addStretch(1);
    // A click on a button leaves the keyboard focus where it was, for instance in the grid.
    for (TmBtn* b : {Btn_New, Btn_Save_Msk, Btn_List, Btn_Delete, Btn_Region, Btn_Mol})
        b->setFocusPolicy(Qt::NoFocus);
    Btn_Save_Msk->setEnabled(false);
    connect(Btn_New, &QToolButton::clicked, this, &TForm_MOL::Btn_NewClick);
    connect(Btn_Save_Msk, &QToolButton::clicked, this, &TForm_MOL::Btn_Save_MskClick);
    connect(Btn_List, &QToolButton::clicked, this, &TForm_MOL::Btn_ListClick);
    connect(Btn_Delete, &QToolButton::clicked, this, &TForm_MOL::Btn_DeleteClick);
    connect(Btn_Region, &QToolButton::clicked, this, &TForm_MOL::Btn_RegionClick);
    connect(Btn_Mol, &QToolButton::clicked, this, &TForm_MOL::Btn_MolClick);
    column->addWidget(bar);

    // The grid gets a plain pointer to this dataset. openClients closes and reopens the same
    // object instead of making a new one, so the pointer stays good.
    Q_Client_ = std::make_unique<db::Dataset>(cardConnection());
    Grid = new TmGrid(sheet);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDataset(Q_Client_.get());
    const auto add = [this](const char* field, const QString& caption, int width, Qt::Alignment align,
                            bool input) {
        TmGridColumn* c = Grid->addColumn(QLatin1String(field), caption, width);
        c->setAlignment(align);
        c->setReadOnly(!input);
    };
    add("Ord", QStringLiteral("№"), 73, Qt::AlignCenter, false);
    add("Master", QStringLiteral("Код"), 98, Qt::AlignCenter, true);
    add("Title", QStringLiteral("Наименование"), 329, Qt::AlignLeft, false);
    add("Area", QStringLiteral("Район"), 200, Qt::AlignLeft, false);
    // The first callback sends a text given for Master, trimmed, to setClientCode and ignores
    // other fields; the second answers true for Master alone; the third opens the client picker
    // for whichever field it is called.
    Grid->view()->setItemDelegate(new GridInputDelegate(
        Grid,
        [this](const QString& field, const QString& text) {
            if (field.compare(QStringLiteral("Master"), Qt::CaseInsensitive) == 0)
                setClientCode(text.trimmed());
        },
        [](const QString& field) {
            return field.compare(QStringLiteral("Master"), Qt::CaseInsensitive) == 0;
        },
        [this](const QString&) { pickClient(); }));
    column->addWidget(Grid, 1);
    return sheet;
}

// A database error while loading the colours or icons ends in a message; the buttons not yet
// reached keep their captions.
void TForm_MOL::cardShown() {
    try {
        auto* bar = findChild<QWidget*>(QStringLiteral("Panel_Client"));
        // The client bar's buttons take the scheme; only the upper bar takes its colour.
        const mColor scheme = LoadFormColorScheme(Q_Var(), Srm, TColorSchemeKind::Qiv);
        ApplyPanelColor(bar, scheme, nullptr);
        const auto icon = [this](TmBtn* b, const char* code) {
            LoadBtnIcon(Q_Var(), b, QLatin1String(code), 80);
            // The caption goes only when an icon was really loaded; without this test a button
            // lacking one would be left blank.
            if (!b->Glyph.isNull())
                b->setText(QString());
        };
        icon(Btn_Save_Msk, "SAVE");
        icon(Btn_Delete, "DELETE");
        for (TmBtn* b : {Btn_Region, Btn_Mol})
            fitCaption(b);
    } catch (const db::DbException& e) {
        showInfo(nullptr, SqlErrorText(e.error(), QString()));
    }
}

// The dates come from the open object row; readPerson then fetches what is stored elsewhere under
// its RowGuid: photo, position and clients.
void TForm_MOL::afterTableopen() {
    showDates();
    readPerson();
}

void TForm_MOL::emphasiseTab() {
    QTabBar* bar = PC->tabBar();
    // An invalid QColor gives a tab back its normal text colour, so the tab left behind loses the
    // dark blue.
    for (int i = 0; i < bar->count(); ++i)
        bar->setTabTextColor(i, i == PC->currentIndex() ? QColor(Qt::darkBlue) : QColor());
    QFont font = bar->font();
    font.setBold(false);
    bar->setFont(font);
}

// True means PP->RowGuid can be used as a key in other tables. Without a row, or when saving
// fails, the answer is false and the callers write nothing. rowStored is asked again after saving
// instead of relying on the result of saveRow alone.
bool TForm_MOL::personStored() {
    if (rowStored())
        return true;
    // Attributes, the photo and the clients belong to a stored person: a new one is saved first.
    return hasRow() && saveRow() && rowStored();
}

void TForm_MOL::showDates() {
    // setDate emits dateChanged. Without this flag, merely showing a person would reach dateEdited
    // and put the row into editing.
    showing_ = true;
    const bool row = hasRow();
    for (auto [edit, field] : {std::pair{C_ValidFrom, QStringLiteral("ValidFrom")},
                               std::pair{C_ValidTo, QStringLiteral("ValidTo")}}) {
        const QDate d = row ? Q_Object().field(field).asDate() : QDate();
        // setDate ignores an invalid date, so an empty field must be given noDate; otherwise the
        // date of the person shown before would remain.
        edit->setDate(d.isValid() ? d : noDate);
        edit->setEnabled(Q_Object().isActive());
    }
    showing_ = false;
}

// Changes the field in the row being edited; the date reaches the database when the row is saved.
// Nothing happens if the row cannot be edited.
void TForm_MOL::dateEdited(const QString& field, TmDateEdit* edit) {
    if (showing_ || !editRow())
        return;
    const QDate d = edit->date();
    // 01.01.1900 is written as null, 02.01.1900 as a date.
    Q_Object().field(field).setValue(d <= noDate ? Variant::null() : Variant::fromDate(d));
}

void TForm_MOL::readPerson() {
    // Photo and position are cleared first, so a new person, one without these values or a failed
    // query does not keep those of the person before.
    photo_ = QPixmap();
    int position = 0;
    try {
        if (!PP->RowGuid.isBlank()) {
            db::Query& q = Sql_Help();
            q.setSql(QStringLiteral("select p.Pic from dbo.VarPic p where p.MasterID = $1::uuid and "
                                    "p.FieldName = $2::text::citext order by p.Ord nulls first, p.RowGuid "
                                    "limit 1"));
            q.setParams({PP->RowGuid, Variant(photoName)});
            if (!q.open())
                fds::raise(q.lastError());
            // The bytes arrive as PostgreSQL hex text with a leading \x, which mid(2) cuts off:
            // \x8950 becomes the two bytes 89 and 50. Data that Qt cannot read as a picture leaves
            // photo_ null, and showPhoto then reports no photo.
            if (q.rowCount() > 0 && !q.isNull(0))
                photo_.loadFromData(QByteArray::fromHex(q.value(0).toString().mid(2).toLatin1()));
            q.close();
            position = ReadIvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("POSITION"))).toInt();
        }
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    // The list has seven entries, 0 to 6. A stored number outside it, such as 7 or -1, is shown as
    // the empty entry; the stored value is not touched.
    C_POSITIN->setCurrentIndex(position >= 0 && position < C_POSITIN->count() ? position : 0);
    showPhoto();
    // Stands outside the try block, so the client list follows the person even when the photo or
    // position could not be read.
    openClients();
}

// Scales from the full photo_ each time, not from the pixmap on the label, so repeated resizing
// does not wear the picture down.
void TForm_MOL::showPhoto() {
    if (photo_.isNull()) {
        C_Pic->setPixmap(QPixmap());
        C_Pic->setText(QStringLiteral("Нет фото"));
        return;
    }
    C_Pic->setText(QString());
    C_Pic->setPixmap(
        photo_.scaled(C_Pic->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TForm_MOL::resizeEvent(QResizeEvent* event) {
    TCardForm::resizeEvent(event);
    if (C_Pic)
        showPhoto();
}

// Reads the links of the current person again. Closing the dataset also drops a new row not yet
// stored. With a client's RowGuid given, the cursor goes to that client's row; if it is not in the
// list, the cursor stays where opening left it.
void TForm_MOL::openClients(const QString& client) {
    db::Dataset& q = *Q_Client_;
    q.close();
    q.setSql(QStringLiteral(
        "select r.MasterID, r.FieldName::text as FieldName, r.RVL as Rvl, r.Ord, r.Master::text as Master, "
        "o.Title, dbo.GetRvlTitle(1, r.MasterID, 'TERID') as Area from dbo.VarRvl r "
        "left join dbo.Object o on o.RowGuid = r.MasterID "
        "where r.RVL = $1::uuid and r.FieldName = 'TORGAGENTCLIENT' order by r.Ord, r.Master"));
    // For a person without a RowGuid the parameter is null; a comparison with null matches no row,
    // so the list opens empty.
    q.setParams({PP->RowGuid.isBlank() ? Variant::null() : PP->RowGuid});
    if (!q.open()) {
        showInfo(this, SqlErrorText(q.lastError(), QString()));
        return;
    }
    // Ignores case, since the same uuid may be written in capital or small letters.
    if (!client.isEmpty())
        for (int r = 0; r < q.recordCount(); ++r)
            if (q.fieldAt(r, q.fieldIndex(QStringLiteral("MasterID")))
                    .asString()
                    .compare(client, Qt::CaseInsensitive) == 0) {
                q.moveTo(r);
                break;
            }
    clientButtons();
}

// Saving is offered just while a new row waits for its code, and deleting just when it does not.
// The adding buttons need a stored person. To be called after each change in the state of the list
// or the row.
void TForm_MOL::clientButtons() {
    db::Dataset& q = *Q_Client_;
    const bool pending = q.isActive() && q.state() == db::DatasetState::Insert;
    Btn_Save_Msk->setEnabled(pending);
    const bool stored = !PP->RowGuid.isBlank() && Q_Object().isActive();
    for (TmBtn* b : {Btn_New, Btn_List, Btn_Region, Btn_Mol})
        b->setEnabled(stored);
    Btn_Delete->setEnabled(stored && q.isActive() && q.recordCount() > 0 && !pending);
}

// The index of the chosen entry is itself the stored value. If a new person could not be saved,
// readPerson sets the list back to what is stored.
void TForm_MOL::C_POSITINCloseUp(int index) {
    if (!personStored()) {
        readPerson();
        return;
    }
    try {
        WriteIvl(Q_Var(), PP->RowGuid, Variant(QStringLiteral("POSITION")), index);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_MOL::C_PersonEditButtons0Click() {
    if (!personStored())
        return;
    // Text set from code does not emit editingFinished, so the save and the refresh of the title
    // are done here by hand, in the same order as after typing.
    pickInto(C_Person, QStringLiteral("PERSON"), 1, Q_Var(), Srm);
    C_Person->Savevar();
    C_PERSONTitle->RefreshData();
}

// Called from eventFilter, as QLabel has no signal for a double click.
void TForm_MOL::C_PicDblClick() {
    if (!personStored())
        return;
    try {
        ShowPicDialog(Q_Var(), PP->RowGuid, Variant(photoName), Srm);
    } catch (...) {
        // The photo is read again whatever the dialog did.
    }
    readPerson();
}

// Runs store in one transaction and reads the list again whether it worked or not, so the grid
// shows what the database holds. An exception from store skips the commit, shows a message and
// gives false; true comes after a successful commit alone.
bool TForm_MOL::storeClients(const std::function<void()>& store, const QString& focusClient) {
    db::Dataset& q = *Q_Client_;
    // A row still being entered is cancelled here, before store runs. Whatever store needs from
    // the current row must therefore be copied by the caller beforehand.
    if (q.isActive() && (q.state() == db::DatasetState::Insert || q.state() == db::DatasetState::Edit))
        q.cancel();
    bool stored = false;
    try {
        db::Transaction guard(*cardConnection());
        store();
        stored = guard.commit();
        if (!stored)
            showInfo(this, SqlErrorText(cardConnection()->lastError(), QString()));
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    openClients(focusClient);
    return stored;
}

void TForm_MOL::Btn_NewClick() {
    if (!personStored())
        return;
    db::Dataset& q = *Q_Client_;
    if (!q.isActive())
        openClients();
    // A second click while a new row is waiting adds no other one.
    if (q.state() == db::DatasetState::Insert)
        return;
    int ord = 1;
    try {
        // One above the highest number of this person: 1, 2 and 5 give 6, an empty list gives 1.
        ord = fds::openValue(Q_Var(),
                             QStringLiteral("select coalesce(max(Ord), 0) + 1 from dbo.VarRvl where RVL = "
                                            "$1::uuid and FieldName = 'TORGAGENTCLIENT'"),
                             {PP->RowGuid})
                  .toInt();
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
        return;
    }
    if (!q.append())
        return;
    // These values fill the row on the screen. It is never posted: setClientCode passes just the
    // person and the client to dbo.MolAddClient, so the number shown is provisional until the list
    // is read again.
    q.field(QStringLiteral("Rvl")).setValue(PP->RowGuid);
    q.field(QStringLiteral("FieldName")).setValue(Variant(agentField));
    q.field(QStringLiteral("Ord")).setValue(Variant(ord));
    clientButtons();
    // The code is typed straight into the new row, once the grid shows it.
    PC->setCurrentIndex(1);
    // A zero timer waits for the event loop, by which time the grid has the row. The row may be
    // gone by then, so the state is tested once more before the cell is opened.
    QTimer::singleShot(0, this, [this] {
        TmGridColumn* code = Grid->columnByField(QStringLiteral("Master"));
        QTreeView* view = Grid->view();
        if (!code || Q_Client_->state() != db::DatasetState::Insert || view->model()->rowCount() == 0)
            return;
        // The new row was appended, so it is looked for as the last one of the view.
        const QModelIndex at = view->model()->index(view->model()->rowCount() - 1, code->index());
        view->setCurrentIndex(at);
        view->setFocus();
        view->edit(at);
    });
}

void TForm_MOL::Btn_Save_MskClick() {
    db::Dataset& q = *Q_Client_;
    // A new row is stored with its code; one without a code holds nothing to store.
    const QString code = q.isActive() ? q.field(QStringLiteral("Master")).asString().trimmed() : QString();
    // In the other cases reading the list again is enough; it also removes a new row left without
    // a code.
    if (q.state() == db::DatasetState::Insert && !code.isEmpty())
        setClientCode(code);
    else
        openClients();
}

// Gives the current row the client with this code, for typed and picked codes alike. A new row
// gains a link; an existing one has its link replaced. An empty or unknown code writes nothing and
// gives false.
bool TForm_MOL::setClientCode(const QString& code) {
    db::Dataset& q = *Q_Client_;
    if (!q.isActive() || q.recordCount() == 0)
        return false;
    const bool inserting = q.state() == db::DatasetState::Insert;
    // Empty for a new row, which has no stored link to delete.
    const QString old = inserting ? QString() : q.field(QStringLiteral("MasterID")).asString();
    // The same code again, whatever its case, counts as done without touching the database.
    if (!inserting && code.compare(q.field(QStringLiteral("Master")).asString(), Qt::CaseInsensitive) == 0)
        return true;
    if (code.isEmpty()) {
        // Brings back the code the row had, with the cursor on the same client; a new row
        // disappears.
        openClients(old);
        return false;
    }
    Variant client;
    try {
        client = GetObjectID(Q_Var(), Variant(QStringLiteral("CONTRAGENT")), Variant(code));
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
        return false;
    }
    if (client.isBlank()) {
        showInfo(this, Translate(Q_Var(), QStringLiteral("Общее"), QStringLiteral("Код не найден")));
        openClients(old);
        return false;
    }
    // Deleting the old link and adding the new one share a transaction, so a failure in the second
    // does not cost the person the first client. The cursor ends on the new client.
    return storeClients(
        [&] {
            // A row given another client no longer serves the one it named.
            if (!old.isEmpty())
                fds::execStatement(Q_Var(),
                                   QStringLiteral("delete from dbo.VarRvl where MasterID = $1::uuid and "
                                                  "FieldName = 'TORGAGENTCLIENT' and RVL = $2::uuid"),
                                   {Variant(old), PP->RowGuid});
            fds::execStatement(Q_Var(), QStringLiteral("select dbo.MolAddClient($1::uuid, $2::uuid)"),
                               {PP->RowGuid, client});
        },
        client.toString());
}

// The picked code takes the same way as a typed one, through setClientCode. A blank answer leaves
// the row as it is.
void TForm_MOL::pickClient() {
    db::Dataset& q = *Q_Client_;
    if (!q.isActive() || q.recordCount() == 0)
        return;
    const Variant code =
        DomainCodeDlg(Q_Var(), Variant(QStringLiteral("CONTRAGENT")), Variant(QStringLiteral("1")), Variant(),
                      q.field(QStringLiteral("Master")).asVariant(), Variant(QStringLiteral("1")), Srm);
    if (!code.isBlank())
        setClientCode(code.toString().trimmed());
}

void TForm_MOL::Btn_DeleteClick() {
    db::Dataset& q = *Q_Client_;
    // Tested here and not just through the button's state, because Ctrl+Delete in the grid also
    // leads here.
    if (!q.isActive() || q.recordCount() == 0 || q.state() == db::DatasetState::Insert)
        return;
    // Copied before storeClients, which closes and reopens the dataset this value comes from.
    const Variant client = q.field(QStringLiteral("MasterID")).asVariant();
    storeClients([&] {
        fds::execStatement(Q_Var(),
                           QStringLiteral("delete from dbo.VarRvl where MasterID = $1::uuid and FieldName = "
                                          "'TORGAGENTCLIENT' and RVL = $2::uuid"),
                           {client, PP->RowGuid});
    });
}

void TForm_MOL::Btn_ListClick() {
    if (!personStored())
        return;
    // The check list works on a list of the clients' RowGuids in Master; each tick or untick it makes is
    // stored here at once.
    db::Dataset check(cardConnection());
    // This dataset has no SQL: it gets one field by hand and is filled from the rows on the
    // screen. If the client list is not open, it stays empty.
    check.addField(QStringLiteral("Master"), db::FieldType::Text);
    check.open();
    db::Dataset& q = *Q_Client_;
    for (int r = 0; q.isActive() && r < q.recordCount(); ++r) {
        check.append();
        check.field(QStringLiteral("Master"))
            .setValue(q.fieldAt(r, q.fieldIndex(QStringLiteral("MasterID"))).asVariant());
        check.post();
    }
    bool loading = true;
    // The handlers capture local variables by reference, so they are valid just as long as this
    // method runs. They are set after the filling above, whose posts thus store nothing.
    check.events().afterPost = [&](db::Dataset& d) {
        if (loading)
            return;
        const Variant client = d.field(QStringLiteral("Master")).asVariant();
        storeClients([&] {
            fds::execStatement(Q_Var(), QStringLiteral("select dbo.MolAddClient($1::uuid, $2::uuid)"),
                               {PP->RowGuid, client});
        });
    };
    // Returns the result of storeClients, so the event's answer is false when the link could not
    // be removed from the database.
    check.events().beforeDelete = [&](db::Dataset& d) {
        const Variant client = d.field(QStringLiteral("Master")).asVariant();
        return storeClients([&] {
            fds::execStatement(
                Q_Var(),
                QStringLiteral("delete from dbo.VarRvl where MasterID = $1::uuid and FieldName = "
                               "'TORGAGENTCLIENT' and RVL = $2::uuid"),
                {client, PP->RowGuid});
        });
    };
    loading = false;
    // Must stay in scope during the call, since the function's code belongs to the loaded module.
    // If the function is not found, the module's error text is shown.
    Module fennick(QStringLiteral("Fennick.dll"));
    auto* mskRvl = fennick.function<exports::Msk>("MskRvl");
    if (!mskRvl) {
        showInfo(this, fennick.errorText());
        return;
    }
    mskRvl(&check, Variant(agentField), Variant(QStringLiteral("CONTRAGENT")), PP->RowGuid, Srm);
    openClients();
}

void TForm_MOL::Btn_RegionClick() {
    if (!personStored())
        return;
    const Variant district =
        DomainIDDlg(Q_Var(), Variant(QStringLiteral("CODETER")), Variant(QStringLiteral("1")), Variant(),
                    Variant(), Variant(QStringLiteral("1")), Srm);
    if (district.isBlank())
        return;
    // Created after the dialog, so the wait cursor covers just the storing and the reading of the
    // list.
    WaitCursor wait;
    // One statement calls dbo.MolAddClient for each client whose TERID is the chosen district;
    // with no such client, nothing is added.
    storeClients([&] {
        fds::execStatement(
            Q_Var(),
            QStringLiteral("select dbo.MolAddClient($1::uuid, o.RowGuid) from dbo.Object o "
                           "where o.ClassID = 'CONTRAGENT' and dbo.GetRvl(o.RowGuid, 'TERID') = "
                           "$2::uuid order by o.Code"),
            {PP->RowGuid, district});
    });
}

// Takes over all clients of the chosen agent, who is left with none. Choosing the person of this
// card changes nothing.
void TForm_MOL::Btn_MolClick() {
    if (!personStored())
        return;
    const Variant agent = DomainIDDlg(Q_Var(), Variant(QStringLiteral("MOL")), Variant(QStringLiteral("1")),
                                      Variant(), Variant(), Variant(QStringLiteral("1")), Srm);
    if (agent.isBlank())
        return;
    WaitCursor wait;
    // The clients move here and keep their numbers.
    storeClients([&] {
        // Numbers may then occur twice: 1, 2, 3 here and 1, 2 from the other agent give 1, 1, 2,
        // 2, 3. openClients sorts equal numbers by the client code.
        fds::execStatement(Q_Var(),
                           QStringLiteral("update dbo.VarRvl set RVL = $1::uuid where RVL = $2::uuid and "
                                          "FieldName = 'TORGAGENTCLIENT'"),
                           {PP->RowGuid, agent});
    });
}

// Returning true ends the handling of the event, so the widget does not act on it as well. While
// the frame is busy, both shortcuts are passed over and the event goes to the base card.
bool TForm_MOL::eventFilter(QObject* watched, QEvent* event) {
    if (watched == C_Pic && event->type() == QEvent::MouseButtonDblClick && !frameBusy()) {
        C_PicDblClick();
        return true;
    }
    // Ctrl+Delete in the list deletes the client's row, as the grids of the suite do.
    if (Grid && watched == Grid->view() && event->type() == QEvent::KeyPress && !frameBusy()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tests whether Ctrl is among the modifiers, so Ctrl+Shift+Delete deletes too.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            Btn_DeleteClick();
            return true;
        }
    }
    return TCardForm::eventFilter(watched, event);
}

} // namespace zelm::qiv
