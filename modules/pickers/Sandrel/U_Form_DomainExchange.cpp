// Exchange of dictionaries: files through the exchange module, other databases' folders, the
// synchronisation request and the clipboard import.
#include "SyncRequest.h"
#include "U_Form_Domain.h"

#include "platform/BusyCursor.h"
#include "platform/DesktopOpen.h"
#include "platform/Modal.h"
#include "platform/Xlsx.h"
#include "platform/db/Connection.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_Settings.h"
#include "runtime/ModuleCall.h"
#include "runtime/ZelmLibDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QSaveFile>
#include <QTreeView>
#include <QTreeWidget>

namespace zelm::sandrel {

namespace {
// The file the user names in a save dialog; empty when cancelled.
QString askSaveFile(QWidget* parent, const QString& proposed, const QString& suffix) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: with the suffix xlsx, report becomes
    // report.xlsx and the filter reads xlsx (*.xlsx).
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(QStringLiteral("%1 (*.%1)").arg(suffix));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // Acceptance is turned into modal result 1, which is how the check below tells a chosen file
    // from a closed dialog. Callers treat the empty string as a cancel and do nothing.
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&dialog] { setModalResult(&dialog, 1); });
    if (runModal(&dialog) != 1 || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

using ItemExpFn = int(db::Dataset*, Variant, int, Variant, Variant, VarSrm*);
using QivFn = void(db::Dataset*, Variant, VarSrm*);
} // namespace

// Rebuilds both menus from the DATABASES objects, one entry per code in code order. If the query
// cannot be opened, the loop is skipped, n stays 0 and the send menu is hidden, just as with an
// empty list.
void TForm_Domain::databaseMenus() {
    P_Base->clear();
    P_Sync->clear();
    Sql_Help.setSql(
        QStringLiteral("select Code::text from dbo.Object where ClassID = 'DATABASES' order by Code"));
    Sql_Help.setParams({});
    int n = 0;
    if (Sql_Help.open())
        for (bool more = Sql_Help.first(); more && !Sql_Help.eof(); more = Sql_Help.next(), ++n) {
            const QString code = Sql_Help.value(0).toString();
            // The code is captured by value because the entry is triggered long after this loop's
            // variable is gone.
            QAction* send = P_Base->addAction(code, this, [this, code] { SendQiv(code); });
            send->setToolTip(code);
            QAction* sync = P_Sync->addAction(code, this, [this, code] { SyncQiv(code); });
            sync->setToolTip(code);
        }
    Sql_Help.close();
    P_Base->menuAction()->setVisible(n > 0);
    P_Sync->menuAction()->setVisible(false);
}

// Hands the code of the focused tree node's object to QivExp. Without a focused node nothing
// happens, and a null result from require skips the call.
void TForm_Domain::P_1Click() {
    QTreeWidgetItem* node = focusedNode();
    if (!node)
        return;
    ModuleCall call(Q_Var, QStringLiteral("Salvorn.dll"));
    if (auto* fn = call.require<QivFn>("QivExp", this))
        fn(call.dataset(), GetObjectCode(Q_Var, Variant(node->text(Tree_RowID))), Srm);
}

void TForm_Domain::P_2Click() {
    ModuleCall call(Q_Var, QStringLiteral("Salvorn.dll"));
    if (auto* fn = call.require<QivFn>("QivImp", this))
        fn(call.dataset(), Variant::null(), Srm);
}

void TForm_Domain::P_SelectedToFileClick() {
    const QString file = askSaveFile(this, QStringLiteral("DomainList.xml"), QStringLiteral("xml"));
    if (!file.isEmpty())
        exportSelected(QString(), file);
}

// The path is joined without a separator, so the folder must already end in one. For the target
// SHOP2 the file name is SHOP2_DomainList.xml.
void TForm_Domain::SendQiv(const QString& target) {
    exportSelected(target, GetDataDir(Q_Var, Variant(target)) + target + QStringLiteral("_DomainList.xml"));
}

// Calls ItemExp once per selected object, each time with the same file and target, and stops at
// the first result other than 0. An empty selection starts with ok false and so ends in the
// message that nothing was exported.
void TForm_Domain::exportSelected(const QString& target, const QString& file) {
    // The ids are copied before the loop, so a selection changed while events are processed below
    // does not alter what is exported.
    const QStringList ids = selectedIds();
    bool ok = !ids.isEmpty();
    {
        // The cursor and the module call end with this block, before the closing message is shown.
        const BusyCursor wait;
        ModuleCall call(Q_Var, QStringLiteral("Salvorn.dll"));
        auto* fn = call.require<ItemExpFn>("ItemExp", this);
        // A missing function clears ok here, and the loop then breaks before fn would be called
        // through a null pointer.
        ok = ok && fn;
        for (const QString& id : ids) {
            if (!ok)
                break;
            QApplication::processEvents();
            ok = fn(call.dataset(), Variant(id), 10, Variant(target), Variant(file), Srm) == 0;
        }
    }
    ShowInfo(
        t(ok ? QStringLiteral("Экспорт объектов завершен") : QStringLiteral("Экспорт объектов не выполнен")));
}

// Collects the header fields and one row per object of the current class into a SyncRequest, then
// writes it to the target's folder. A database error or a failed write shows its own message and
// returns, so the closing message appears only after the file was committed.
void TForm_Domain::SyncQiv(const QString& target) {
    SyncRequest r;
    r.classCode = currentClass_;
    r.target = target;
    r.date = QDate::currentDate();
    r.login = Srm ? Srm->Login.toString() : QString();
    try {
        r.number = NextRepNum(Q_Var);
        Q_Var.setSql(
            QStringLiteral("select coalesce(dbo.GetMvl(dbo.VarID(), 'BASEID'), ''), "
                           "coalesce(dbo.GetMvl(dbo.ObjectID('DATABASES', $1::text), 'TYPEBASE'), '')"));
        Q_Var.setParams({Variant(target)});
        // A statement that runs but returns no row counts as a failure too, because both values
        // below are read from that row.
        if (!Q_Var.open() || !Q_Var.rowCount())
            throw db::DbException(Q_Var.lastError());
        r.ownBase = Q_Var.value(0).toString();
        r.shortFormat = Q_Var.value(1).toString() == u"2";
        // Both settings are copied out of Q_Var before the same query object is passed on here.
        const QString folder = GetDataDir(Q_Var, Variant(target));
        // The left joins keep objects that have no group or measure; their joined columns are null
        // and become empty fields.
        Sql_Help.setSql(QStringLiteral(
            "select o.RowGuid, o.ParentID, o.Code::text, o.Title, o.BarCode::text, o.Price::float8, "
            "g.RowGuid, g.Code::text, g.Title, m.RowGuid, m.Code::text, m.Title from dbo.Object o "
            "left join dbo.Object g on g.RowGuid = dbo.GetRvl(o.RowGuid, 'GROUP') "
            "left join dbo.Object m on m.RowGuid = dbo.GetRvl(o.RowGuid, 'MEASURE') "
            "where o.ClassID = $1 order by o.Code"));
        Sql_Help.setParams({Variant(r.classCode)});
        if (!Sql_Help.open())
            throw db::DbException(Sql_Help.lastError());
        // Null and empty ids stay empty, others are upper-cased and put in braces: ab12 becomes
        // {AB12}.
        auto id = [](const Variant& v) {
            return v.isNull() || v.toString().isEmpty() ? QString()
                                                        : QStringLiteral("{%1}").arg(v.toString().toUpper());
        };
        for (bool more = Sql_Help.first(); more && !Sql_Help.eof(); more = Sql_Help.next()) {
            QStringList row{id(Sql_Help.value(0)),
                            id(Sql_Help.value(1)),
                            Sql_Help.value(2).toString(),
                            Sql_Help.value(3).toString(),
                            Sql_Help.value(4).toString(),
                            syncPrice(Sql_Help.value(5).isNull() ? 0 : Sql_Help.value(5).toDouble())};
            // The short format stops after the six fields above; otherwise group and measure add
            // three each, making twelve.
            if (!r.shortFormat)
                row << id(Sql_Help.value(6)) << Sql_Help.value(7).toString() << Sql_Help.value(8).toString()
                    << id(Sql_Help.value(9)) << Sql_Help.value(10).toString()
                    << Sql_Help.value(11).toString();
            r.rows.push_back(row);
        }
        Sql_Help.close();
        // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves
        // no half-written request under the final name.
        QSaveFile out(folder + syncFileName(r));
        if (!out.open(QIODevice::WriteOnly) || out.write(writeSyncRequest(r)) < 0 || !out.commit()) {
            ShowInfo(QStringLiteral("Не удалось записать файл ") + out.fileName());
            return;
        }
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
        return;
    }
    ShowInfo(t(QStringLiteral("Запрос синхронизации отправлен в базу <")) + target + u'>');
}

void TForm_Domain::P_BufferClick() {
    QTreeWidgetItem* node = focusedNode();
    if (!node)
        return;
    {
        // The module call is destroyed at the end of this block, before the list is reloaded to
        // show the imported rows.
        ModuleCall call(Q_Var, QStringLiteral("Fennick.dll"));
        if (auto* fn = call.require<exports::DataImp>("DataImp", this))
            fn(call.dataset(), Variant(node->text(Tree_RowID)), Srm);
    }
    Btn_LoadClick();
}

void TForm_Domain::Btn_XLSClick() {
    // The spreadsheet this system writes is .xlsx; the old binary format cannot be written here.
    const QString file = askSaveFile(this, QString(), QStringLiteral("xlsx"));
    if (file.isEmpty())
        return;
    QString why;
    if (!exportObjectTree(file, why)) {
        ShowInfo(QStringLiteral("Файл не записан: ") + why);
        return;
    }
    openDocument(file);
}

// Writes the object tree as the user sees it: visible columns, visible rows, children under their
// parent. On failure it returns false with the reason in why.
bool TForm_Domain::exportObjectTree(const QString& file, QString& why) {
    if (!Q_Domain.isActive()) {
        why = QStringLiteral("справочник не загружен");
        return false;
    }
    const BusyCursor wait;
    // The model reads its rows in pages, so without this the row counts below would cover only the
    // part already loaded.
    model_.readAll();
    QHeaderView* header = TreeDomain->header();
    std::vector<int> columns;
    for (int v = 0; v < header->count(); ++v) {
        // Walks the header by visual position, so columns the user has dragged are written in the
        // order shown on screen.
        const int c = header->logicalIndex(v);
        if (!TreeDomain->isColumnHidden(c))
            columns.push_back(c);
    }
    xlsx::Workbook book;
    xlsx::Sheet& sheet = book.addSheet(QStringLiteral("Справочник"));
    for (int i = 0; i < int(columns.size()); ++i)
        sheet.setText(0, i, model_.headerData(columns[i], Qt::Horizontal).toString());
    int row = 1;
    // A std::function lets the lambda call itself. The row counter is shared by all depths: a
    // parent on row 1 puts its child on row 2 and its next sibling on row 3.
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int r = 0; r < model_.rowCount(parent); ++r) {
            // Skipping here also leaves out everything below the hidden row, because the recursion
            // comes later in the same pass.
            if (TreeDomain->isRowHidden(r, parent))
                continue;
            for (int i = 0; i < int(columns.size()); ++i) {
                const QVariant v = model_.data(model_.index(r, columns[i], parent), Qt::DisplayRole);
                // Only the first column shows the depth, two spaces per level: a grandchild at
                // depth 2 starts with four spaces.
                const QString text = (i == 0 ? QString(depth * 2, u' ') : QString()) + v.toString();
                sheet.setText(row, i, text);
            }
            ++row;
            walk(model_.index(r, 0, parent), depth + 1);
        }
    };
    walk({}, 0);
    if (!book.save(file)) {
        why = book.errorText();
        return false;
    }
    return true;
}

} // namespace zelm::sandrel
