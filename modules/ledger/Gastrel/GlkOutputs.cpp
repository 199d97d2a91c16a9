// The workbooks of the ledger window (turnover sheet, journal-order, correspondence, trial balance) and
// the report entries of its print menu.
#include "U_Form_Glk.h"

#include "GlkOrder.h"
#include "GlkTools.h"
#include "GlkWorkbook.h"

#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/U_Excel.h"
#include "runtime/U_Report.h"
#include "runtime/ZelmLibDates.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibIni.h"
#include "runtime/mLang.h"

#include <QAction>
#include <QApplication>
#include <QTreeWidget>

namespace zelm::gastrel {

// A ShowBook callback, when one is set, takes the finished workbook in place of ShowWorkbook, and
// its result is handed back unchanged.
bool TForm_Glk::showBook(xlsx::Workbook& book) {
    return ShowBook ? ShowBook(book) : ShowWorkbook(book, this);
}

// Writes the turnover grid under a header of title, month, account and, when there is one, the
// chosen tree node. An inactive or empty Q_UnSaldo ends it before anything is touched.
void TForm_Glk::Btn_XLSClick() {
    if (!Q_UnSaldo.isActive() || Q_UnSaldo.recordCount() <= 0)
        return;
    auto tr = [this](const QString& text) { return Translate(Q_Var, glkSection(), text); };
    // The callback given to FillTurnoverSheet processes events, so without this a second click
    // could start another output inside the running one. It stays disabled until the book has been
    // shown.
    Btn_XLS->setEnabled(false);
    TurnoverHead head;
    head.lines << tr(QStringLiteral("Оборотно сальдовая ведомость"));
    const QDate m = monthKey();
    const QString name = Translate(
        Q_Var, QStringLiteral("Месяцы"),
        FormatDateCode(Variant(2), Variant::fromDateTime(m.startOfDay()), Variant(QStringLiteral("M")))
            .toString());
    const QString year = QString::number(m.year());
    // Language 442 puts the year before the month, the others after it: for a month in 2024 the
    // line reads "2024-nji ýylyň", the name and "aýy", or else "за", the name, "2024" and "года".
    head.lines << (ReadLangID() == u"442"
                       ? year + QStringLiteral("-nji ýylyň ") + name + QStringLiteral(" aýy")
                       : tr(QStringLiteral("за")) + u' ' + name + QStringLiteral("  ") + year +
                             QStringLiteral("  ") + tr(QStringLiteral("года")));
    const Variant account = moduleState().CurAccountID;
    head.lines << tr(QStringLiteral("Cчет")) + u' ' + GetObjectCode(Q_Var, account).toString() + u' ' +
                      GetTitleByID(Q_Var, account);
    // A top node has no parent and adds no line, so the header has three lines there and four
    // below it.
    if (const QTreeWidgetItem* node = Tree->currentItem(); node && node->parent())
        head.lines << node->text(0);
    // Cleared before the output begins, since an Escape left over from earlier would raise the
    // question at the first callback.
    moduleState().EscapePressed = false;
    xlsx::Workbook book;
    xlsx::Sheet& sheet = book.addSheet();
    // The callback answers true, which asks for a stop, only after Escape was pressed and the user
    // confirmed it. Events are processed first because a key press waiting in the queue cannot set
    // the flag otherwise.
    const bool whole = FillTurnoverSheet(sheet, *Grid_An, head, [this, tr] {
        QCoreApplication::processEvents();
        if (!moduleState().EscapePressed)
            return false;
        return QuestionBox(QString(), tr(QStringLiteral("Хотите прекратить вывод в Excel?"))) == idYes;
    });
    (void)whole; // a stopped output still shows its header
    showBook(book);
    Btn_XLS->setEnabled(true);
}

// Takes everything from the order tab: its dataset decides whether there is anything to write, its
// node and dates make the first two header lines, and its grid gives the cells.
void TForm_Glk::Btn_JurToXlsClick() {
    if (!order_->jur().isActive() || order_->jur().recordCount() == 0)
        return;
    QStringList lines{QStringLiteral("Журнал ордер \"") + order_->nodeText() + u'"',
                      FormatDateLang(order_->date1().startOfDay(), QStringLiteral("dd.mm.yyyy")) +
                          QStringLiteral(" - ") +
                          FormatDateLang(order_->date2().startOfDay(), QStringLiteral("dd.mm.yyyy"))};
    // The analytics line is added only when it holds more than spaces, so that no blank line
    // stands in the header.
    const QString analytics = order_->analyticsTitle();
    if (!analytics.trimmed().isEmpty())
        lines << analytics;
    xlsx::Workbook book;
    FillGridSheet(book.addSheet(), *order_->grid(), lines);
    showBook(book);
}

void TForm_Glk::P_Grid_Cor_IClick() {
    if (!Q_Cor.isActive() || Q_Cor.recordCount() == 0)
        return;
    auto tr = [this](const QString& text) { return Translate(Q_Var, glkSection(), text); };
    const QDate m = monthKey();
    // The texts are matched to the fields of CorTexts by position alone, so their order must
    // follow the struct. The closing date is the last day of the month: for February 2024
    // daysInMonth() is 29 and the text ends in 29.02.2024.
    CorTexts t{tr(QStringLiteral("Корреспонденция счетов")),
               QStringLiteral("с ") + FormatDateLang(month().startOfDay(), QStringLiteral("dd.mm.yyyy")) +
                   QStringLiteral(" по ") +
                   FormatDateLang(QDate(m.year(), m.month(), m.daysInMonth()).startOfDay(),
                                  QStringLiteral("dd.mm.yyyy")),
               tr(QStringLiteral("Счет")),
               tr(QStringLiteral("Кор.счет")),
               tr(QStringLiteral("Наименование операции")),
               tr(QStringLiteral("Дебет")),
               tr(QStringLiteral("Кредит")),
               tr(QStringLiteral("Итого"))};
    xlsx::Workbook book;
    FillCorrespondenceSheet(book.addSheet(), *Grid_Cor, t);
    showBook(book);
}

void TForm_Glk::P_Grid_Swod_IClick() {
    if (!Q_Swod.isActive() || Q_Swod.recordCount() == 0)
        return;
    auto tr = [this](const QString& text) { return Translate(Q_Var, glkSection(), text); };
    // Filled by position as well: a text added or moved here has to follow the fields of
    // TrialTexts, or captions land over the wrong columns.
    TrialTexts t{tr(QStringLiteral("Обороты по счетам")),
                 tr(QStringLiteral("Счет")),
                 tr(QStringLiteral("Наименование")),
                 tr(QStringLiteral("Нач.остаток")),
                 tr(QStringLiteral("Обороты")),
                 tr(QStringLiteral("Кон.остаток")),
                 tr(QStringLiteral("Дебет")),
                 tr(QStringLiteral("Кредит"))};
    xlsx::Workbook book;
    FillTrialBalanceSheet(book.addSheet(), *Grid, t);
    showBook(book);
}

// The menu action carries a key in its data, and the REPORTNAME value read for that key names the
// report to run. An entry without such a value ends here without a message.
void TForm_Glk::Report(QAction* Sender) {
    if (!Sender)
        return;
    const QString name = ReadMvl(Q_Var, Variant(Sender->data().toString()), Variant("REPORTNAME"));
    if (name.isEmpty())
        return;
    ReportRun(Q_Var, ReportParams(Q_Var, Variant(name)), Srm);
}

} // namespace zelm::gastrel
