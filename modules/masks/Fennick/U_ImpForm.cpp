/*
 * Imports a table pasted from the clipboard into a dictionary class, a document or an
 * opening-balance document, depending on what CodeID names. formShow settles the target, loadText
 * parses the text into ImportModel, and the header menu lets the user say what each column holds.
 * Btn_OptionClick then drives the run: rows are read by their captions, checked, cleared of bad
 * ones and asked about missing photos, and only then written by ImportWriter in a single
 * transaction. Row line numbers follow the data all the way, so messages can point to the pasted
 * text.
 */
#include "U_ImpForm.h"

#include "ImportWriter.h"
#include "TabText.h"
#include "platform/BusyCursor.h"
#include "platform/Modal.h"
#include "platform/db/Connection.h"
#include "runtime/F_DataSetLookups.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace zelm::fennick {

// The first row of the table names the columns and sets the width; the other rows become data. An
// empty table just clears the model.
void ImportModel::load(const QList<QStringList>& table, const QStringList& names) {
    beginResetModel();
    captions_.clear();
    cells_.clear();
    lines_.clear();
    if (!table.isEmpty()) {
        for (const QString& header : table.first()) {
            // Names are matched trimmed and in upper case; a header that is not among them gets an
            // empty caption, which the user can set from the header menu.
            const QString upper = header.trimmed().toUpper();
            captions_.append(names.contains(upper) ? upper : QString());
        }
        // Cells beyond the header's width are dropped, so each stored row has exactly one cell per
        // caption.
        const qsizetype width = captions_.size();
        cells_.reserve(table.size() - 1);
        for (qsizetype i = 1; i < table.size(); ++i) {
            QStringList row = table[i].mid(0, width);
            while (row.size() < width)
                row.append(QString()); // a short line leaves its last cells empty
            cells_.append(row);
            lines_.append(int(i + 1));
        }
    }
    endResetModel();
}

// The bounds check matters because the column remembered for the menu may be gone after a narrower
// table is loaded.
void ImportModel::setCaption(int column, const QString& caption) {
    if (column < 0 || column >= captions_.size())
        return;
    captions_[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void ImportModel::removeRowsAt(QList<int> rows) {
    // Removing from the bottom up keeps the remaining numbers valid: for rows 2 and 5, taking 2
    // first would move row 5 to 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows) {
        if (r < 0 || r >= cells_.size())
            continue;
        beginRemoveRows({}, r, r);
        cells_.removeAt(r);
        lines_.removeAt(r);
        endRemoveRows();
    }
}

QVariant ImportModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cells_[index.row()].value(index.column());
}

QVariant ImportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return lines_.value(section);
    return captions_.value(section);
}

TImpForm::TImpForm(db::Connection& connection) : Q_Var(connection) {
    setObjectName(QStringLiteral("ImpForm"));
    setWindowTitle(QStringLiteral("Справочник"));
    LangSection = QStringLiteral("Справочники");
    resize(820, 520);
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("Panel_TOOL"));
    auto* row = new QHBoxLayout(tools);
    row->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, tools);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    QPushButton* load = button("Btn_Load", QStringLiteral("Загрузить из буфера"));
    QPushButton* del = button("Btn_Del", QStringLiteral("Удалить строку"));
    QPushButton* write = button("Btn_Option", QStringLiteral("Записать базу"));
    load->setToolTip(QStringLiteral("Загрузка"));
    del->setToolTip(QStringLiteral("Загрузка"));
    row->addStretch();
    layout->addWidget(tools);
    model_ = new ImportModel(this);
    Tree = new QTableView(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setModel(model_);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Tree->horizontalHeader()->setDefaultSectionSize(100);
    Tree->horizontalHeader()->setSectionsClickable(true);
    Tree->setWordWrap(true);
    layout->addWidget(Tree, 1);
    P_Title = new QMenu(this);
    P_Title->setObjectName(QStringLiteral("P_Title"));
    connect(load, &QPushButton::clicked, this, &TImpForm::Btn_LoadClick);
    connect(del, &QPushButton::clicked, this, &TImpForm::Btn_DelClick);
    connect(write, &QPushButton::clicked, this, [this] { Btn_OptionClick(); });
    connect(Tree->horizontalHeader(), &QHeaderView::sectionClicked, this, &TImpForm::TreeColumnHeaderClick);
}

void TImpForm::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    // A window can get several show events; the target and the menu are set up on the first one
    // only.
    if (!shown_) {
        shown_ = true;
        formShow();
    }
}

void TImpForm::formShow() {
    target_.id = CodeID;
    // An id that exists as an object means import into that class. Otherwise it is taken as a
    // document, where type 100 selects the opening-balance mode. A blank id falls to document
    // mode, but Btn_OptionClick writes nothing for it.
    if (!CodeID.isBlank() && GetObjectIdExists(Q_Var, CodeID)) {
        target_.mode = ImportMode::Class;
        target_.classCode = GetObjectCode(Q_Var, CodeID).toString().toUpper();
        setWindowTitle(Translate(Q_Var, QStringLiteral("Справочники"), QStringLiteral("Справочник")) +
                       QStringLiteral("  ") + GetTitleByID(Q_Var, CodeID));
    } else {
        target_.mode = !CodeID.isBlank() && GetDocType(Q_Var, CodeID) == 100 ? ImportMode::OpeningBalance
                                                                             : ImportMode::Document;
        if (!CodeID.isBlank())
            setWindowTitle(GetDocTitle(Q_Var, CodeID));
    }
    P_Title->clear();
    // The empty name put first gives a blank menu entry, with which the user clears a column's
    // caption.
    for (const QString& name : QStringList{QString()} + menuNames(target_)) {
        QAction* item = P_Title->addAction(name.isEmpty() ? QStringLiteral(" ") : name);
        connect(item, &QAction::triggered, this, [this, name] {
            model_->setCaption(column_, name);
            fitColumn(column_);
        });
    }
}

void TImpForm::loadText(const QString& text) {
    // The accepted names depend on target_, so formShow must have run before any text is loaded.
    model_->load(readTabText(text), menuNames(target_));
    for (int c = 0; c < model_->columnCount(); ++c)
        fitColumn(c);
}

// Wide enough for its caption, never narrower than the grid's 100.
void TImpForm::fitColumn(int column) {
    QHeaderView* header = Tree->horizontalHeader();
    Tree->setColumnWidth(column, std::max(100, header->sectionSizeHint(column) + 8));
}

void TImpForm::Btn_LoadClick() {
    BusyCursor busy;
    loadText(QApplication::clipboard()->text());
}

void TImpForm::Btn_DelClick() {
    const QModelIndexList rows = Tree->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    if (QuestionBox(Translate(Q_Var, QStringLiteral("Общее"), QStringLiteral("Окно потверждение")),
                    Translate(Q_Var, QStringLiteral("Справочники"),
                              QStringLiteral("Вы уверены что хотите удалить выбранные строки?"))) != idYes)
        return;
    // Row numbers are copied out first, because the model indexes go stale once rows are removed.
    QList<int> numbers;
    for (const QModelIndex& i : rows)
        numbers.append(i.row());
    model_->removeRowsAt(numbers);
}

void TImpForm::TreeColumnHeaderClick(int column) {
    // popup returns at once; the chosen action runs later and finds its column in column_.
    column_ = column;
    P_Title->popup(QCursor::pos());
}

QString TImpForm::say(const char* text) {
    return Translate(Q_Var, QStringLiteral("Справочники"), QString::fromUtf8(text));
}

// The progress window of a long step: Esc or "Отмена" asks it to stop.
std::unique_ptr<QProgressDialog> TImpForm::progressWindow(const char* text, int rows, bool* stop) {
    // The slots below write through stop, so the caller's flag must outlive the window. Both
    // callers declare it before the window, which is therefore destroyed first.
    auto progress = std::make_unique<QProgressDialog>(say(text), say("Отмена"), 0, rows, this);
    progress->setObjectName(QStringLiteral("Progress"));
    progress->setWindowTitle(say("Загрузка"));
    progress->setWindowModality(Qt::WindowModal);
    // From 1000 rows on the window appears at once; a shorter run shows it only if it lasts beyond
    // 300 ms.
    progress->setMinimumDuration(rows >= 1000 ? 0 : 300);
    // Esc closes the window without its cancel signal when the shortcut does not reach it.
    connect(progress.get(), &QProgressDialog::canceled, this, [stop] { *stop = true; });
    connect(progress.get(), &QDialog::rejected, this, [stop] { *stop = true; });
    return progress;
}

// Answers the problems found, an empty list when there are none, or nothing when the user stopped
// the check. Database failures pass through as exceptions to Btn_OptionClick.
std::optional<QList<ImportProblem>> TImpForm::checkRows(ImportWriter& writer, const QList<ImportRow>& rows) {
    bool stop = false;
    const std::unique_ptr<QProgressDialog> progress =
        progressWindow("Проверка строк…", int(rows.size()), &stop);
    progress->setObjectName(QStringLiteral("CheckProgress"));
    BusyCursor busy;
    std::optional<QList<ImportProblem>> problems = writer.check(rows, [&](int done) {
        // On a modal progress dialog setValue also processes events, which is how a press of the
        // cancel button gets to set stop during the check.
        progress->setValue(done);
        return !stop;
    });
    // stop is tested again because a cancel may come after the writer last asked whether to go on.
    if (!problems || stop) {
        progress->close();
        ShowInfo(say("Проверка прервана: ничего не записано"));
        return std::nullopt;
    }
    progress->setValue(int(rows.size()));
    return problems;
}

// Lists the bad rows and drops them; false when the user writes nothing.
bool TImpForm::acceptGoodRows(const QList<ImportProblem>& problems, QList<ImportRow>& rows) {
    if (problems.isEmpty())
        return true;
    QStringList text;
    // At most 20 problems are spelled out to keep the message readable; with 25, a last line says
    // that 5 more remain.
    for (qsizetype i = 0; i < problems.size() && i < 20; ++i) {
        const ImportReason& why = problems[i].reason;
        QString reason = Translate(Q_Var, QStringLiteral("Справочники"), why.text);
        // Not every reason has a place for an argument, and arg() on text without a marker logs a
        // warning.
        if (reason.contains(QStringLiteral("%1")))
            reason = reason.arg(why.arg);
        // The reason is filled in last, so a percent sign followed by digits inside it is not
        // taken for a marker.
        text.append(say("Строка %1: %2").arg(problems[i].line).arg(reason));
    }
    if (problems.size() > 20)
        text.append(say("… и ещё строк с ошибками: %1").arg(problems.size() - 20));
    // Rows are matched by line number, not position; several problems on one line drop that row
    // once.
    QSet<int> bad;
    for (const ImportProblem& p : problems)
        bad.insert(p.line);
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [&](const ImportRow& r) { return bad.contains(r.line); }),
        rows.end());
    if (rows.isEmpty()) {
        ShowInfo(say("Ни одна строка не может быть записана:") + u'\n' + text.join(u'\n'));
        return false;
    }
    return QuestionBox(QStringLiteral("Ошибка приема файла"),
                       text.join(u'\n') + QStringLiteral("\n\n") +
                           say("Записать остальные строки (%1)?").arg(rows.size())) == idYes;
}

// A photo that is not where the row says: the user may show where it is, or the row goes without it.
// Asked before the run, so that no question holds the run's transaction open.
void TImpForm::askPhotos(ImportWriter& writer, QList<ImportRow>& rows) {
    // Leaves before the database is asked about existing objects when no row lacks its photo.
    if (std::none_of(rows.cbegin(), rows.cend(), &ImportWriter::photoMissing))
        return;
    const QSet<int> existing = writer.linesOfExistingObjects(rows);
    for (ImportRow& row : rows) {
        // Objects that exist already are not written, so a question about their photo would be
        // pointless.
        if (!ImportWriter::photoMissing(row) || existing.contains(row.line))
            continue;
        const QString file = row.value(QStringLiteral("photo"));
        QString owner = row.value(QStringLiteral("title"));
        // A row without a title but with a code is named in the question by the title stored for
        // that code in GOODS.
        if (owner.isEmpty() && row.has(QStringLiteral("code")))
            owner = GetTitleByCode(Q_Var, Variant("GOODS"), Variant(row.value(QStringLiteral("code"))));
        // Both values go in with one arg() call, so "%2" inside a file name is left as it is.
        const QString question = say("Фото файл %1 для объекта %2 не найден.").arg(file, owner) + u'\n' +
                                 say("Хотите указать располежение файла?");
        QString chosen;
        if (QuestionBox(QString(), question) == idYes)
            chosen = choosePhoto(file);
        // The answer replaces the missing path; a refusal, a cancelled dialog or an unsuitable
        // file leaves it empty, and the row goes on without a photo.
        row.values.insert(QStringLiteral("photo"), chosen);
    }
}

// DlgOpen: a picture file the user chooses, checked before it is taken.
QString TImpForm::choosePhoto(const QString& missing) {
    const QFileInfo where(missing);
    // Opens in the folder the row names if that exists, otherwise in the home folder.
    QFileDialog DlgOpen(this, say("Фото"), where.dir().exists() ? where.absolutePath() : QDir::homePath());
    DlgOpen.setObjectName(QStringLiteral("DlgOpen"));
    DlgOpen.setFileMode(QFileDialog::ExistingFile);
    DlgOpen.setNameFilter(say("Картинки") + QStringLiteral(" (*.ico *.jpg *.png *.bmp)"));
    DlgOpen.setOption(QFileDialog::DontUseNativeDialog);
    // Names only: the detail columns are clipped at this size and their dates ignore the user's language.
    DlgOpen.setViewMode(QFileDialog::List);
    DlgOpen.resize(720, 460);
    // runModal is compared with 1 below, so acceptance of the dialog has to be turned into that
    // modal result.
    connect(&DlgOpen, &QDialog::accepted, &DlgOpen, [&DlgOpen] { setModalResult(&DlgOpen, 1); });
    if (runModal(&DlgOpen) != 1 || DlgOpen.selectedFiles().isEmpty())
        return {};
    const QString file = DlgOpen.selectedFiles().constFirst();
    const ImportReason why = ImportWriter::checkPhoto(file);
    if (!why.isEmpty()) {
        ShowInfo(Translate(Q_Var, QStringLiteral("Справочники"), why.text).arg(why.arg));
        return {};
    }
    return file;
}

QDate TImpForm::workingDate() const {
    // A missing Srm or a zero Date_Cur gives an invalid date, for which today's date is used.
    const QDate d = Srm && Srm->Date_Cur != 0 ? Variant::dateTimeFromDays(Srm->Date_Cur).date() : QDate();
    return d.isValid() ? d : QDate::currentDate();
}

// Answers the number of rows written; 0 also covers an empty table, a blank CodeID, a stop by the
// user and a failure.
int TImpForm::Btn_OptionClick() {
    if (model_->rowCount() == 0 || CodeID.isBlank())
        return 0;
    QList<ImportRow> rows;
    rows.reserve(model_->rowCount());
    // Captions are read at this point, so the columns count as the user has last named them in the
    // header menu.
    for (int r = 0; r < model_->rowCount(); ++r)
        rows.append(readRow(target_, model_->captions(), model_->cells()[r], model_->lines()[r]));
    // One writer serves the check, the photo questions, the run and the totals, since it keeps
    // state between them, such as the opening-balance document.
    ImportWriter writer(*connection(), target_, Q_Doc ? Q_Doc : DS);
    std::optional<QList<ImportProblem>> problems;
    try {
        problems = checkRows(writer, rows);
    } catch (const db::DbException& e) {
        ShowInfo(e.error().text());
        return 0;
    }
    if (!problems || !acceptGoodRows(*problems, rows))
        return 0;
    try {
        askPhotos(writer, rows);
    } catch (const db::DbException& e) {
        ShowInfo(e.error().text());
        return 0;
    }
    const int written = writeRows(writer, rows);
    // Below zero nothing was stored and the user has already been told why. Zero is a completed
    // run and still goes on to finish().
    if (written < 0)
        return 0;
    writer.finish();
    const QString caption = Translate(Q_Var, QStringLiteral("Общее"), QStringLiteral("Окно информации"));
    // The number is above 0 only when the run opened a balance document for discount cards; the
    // message then tells the user where the accumulations went.
    if (writer.balanceDocNum() > 0)
        ShowMsgBox(
            caption,
            say("Дисконтныe карты перенесены в базу. Остатки накопление записаны в документ остатов под "
                "номером ") +
                QString::number(writer.balanceDocNum()),
            -1);
    else
        ShowMsgBox(caption, say("Запись в базу завершена"), -1);
    return written;
}

// The run: every row in one transaction; Esc or a failure writes nothing. Answers the rows written, -1
// when nothing was.
int TImpForm::writeRows(ImportWriter& writer, const QList<ImportRow>& rows) {
    bool stop = false;
    const std::unique_ptr<QProgressDialog> progress =
        progressWindow("Запись в базу…", int(rows.size()), &stop);
    int written = 0;
    try {
        db::Transaction transaction(*connection());
        try {
            // Must come before any row: a discount-card run opens here the document its rows post
            // into, within the same transaction, so a rollback takes it away too.
            writer.begin(workingDate());
        } catch (const db::DbException& e) {
            transaction.rollback();
            ShowInfo(Translate(Q_Var, QStringLiteral("Справочники"), e.error().text()) + u'\n' +
                     say("Ничего не записано."));
            return -1;
        }
        // New dictionary objects go in runs; document rows one by one, so that a failure names its line.
        const qsizetype run = target_.mode == ImportMode::Class ? 250 : 1;
        for (qsizetype i = 0; i < rows.size(); i += run) {
            // Progress and cancelling are handled at every 250th row in both modes; with document
            // rows going one by one, a cancel takes effect only at the next such row.
            if (i % 250 == 0) {
                progress->setValue(int(i));
                if (stop) {
                    transaction.rollback();
                    ShowInfo(say("Запись прервана: ничего не записано"));
                    return -1;
                }
            }
            // The last part may be shorter: 600 class rows go in as 250, 250 and 100.
            const QList<ImportRow> part = rows.mid(i, run);
            QString error;
            bool failed = false;
            try {
                // The sum can be less than the number of rows, because objects that exist already
                // are passed over.
                written += writer.writeRows(part);
            } catch (const db::DbException& e) {
                error = e.error().text();
                failed = true;
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what()); // a file that could not be read
                failed = true;
            }
            if (failed) {
                transaction.rollback();
                // A part of one row names its line; a longer one can only give its first and last
                // line, as the failure is known just for the whole part.
                const QString where =
                    part.size() == 1
                        ? say("Строка %1: %2").arg(part.first().line).arg(error)
                        : say("Строки %1–%2: %3").arg(part.first().line).arg(part.last().line).arg(error);
                ShowInfo(where + u'\n' + say("Ничего не записано."));
                return -1;
            }
        }
        // The rows count as stored only once the commit succeeds, so its failure is reported like
        // any other and answers -1.
        if (!transaction.commit()) {
            ShowInfo(connection()->lastError().text());
            return -1;
        }
    } catch (const db::DbException& e) {
        ShowInfo(e.error().text());
        return -1;
    }
    progress->setValue(int(rows.size()));
    return written;
}

void TImpForm::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Q closes the form; other keys keep the handling of the base form.
    if (event->key() == Qt::Key_Q && (event->modifiers() & Qt::ControlModifier)) {
        close();
        return;
    }
    TModuleForm::keyPressEvent(event);
}

} // namespace zelm::fennick
