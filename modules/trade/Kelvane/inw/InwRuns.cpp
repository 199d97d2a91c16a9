// The runs of the sheets' calculation menus: the stocktaking dialogs of Orbisk, the series re-sort of a
// stock, and the corrections of negative balances. Each server run is one statement, so it is done whole
// or not at all.
#include "InwSheet.h"

#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/ModuleCall.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibDates.h"
#include "runtime/ZelmLibDialogs.h"

#include <QApplication>

namespace zelm::kelvane {

// If the query fails, the title stays empty and the caller's question shows empty quotes in its
// place.
QString InwSheet::stockTitle(const Variant& stock) {
    // The window's tree gives the stock's id in the server's plain text form.
    QString title;
    guarded(host_.form, [&] {
        title = fds::openValue(*host_.Q_Var, QStringLiteral("select dbo.ObjectTitle(1, $1::uuid)"), {stock})
                    .toString();
    });
    return title;
}

// Runs one statement in its own transaction and answers true when both the statement and the
// commit succeed. A caller that passes error gets the text and nothing is shown, which lets
// resortNegative collect refusals without a dialog for each; without it the message is shown here.
bool InwSheet::runProcedure(const QString& sql, std::vector<Variant> params, QString* error) {
    db::Connection& connection = host_.Q_Var->connection();
    db::DbError failure;
    try {
        db::Transaction work(connection);
        db::Query q(connection);
        q.setSql(sql);
        q.setParams(std::move(params));
        if (q.exec() && work.commit())
            return true;
        // When the query carries no message, as when the commit was what failed, the error is
        // taken from the connection.
        failure = q.lastError().message.isEmpty() ? connection.lastError() : q.lastError();
    } catch (const db::DbException& e) {
        failure = e.error();
    }
    // SqlErrorText can come back empty, and then the plain error text is used so that the user
    // does not get a blank message.
    QString text = SqlErrorText(failure, QStringLiteral("Err"));
    if (text.isEmpty())
        text = failure.text();
    if (error)
        *error = text;
    else
        showError(host_.form, text);
    return false;
}

// Action 0 opens the Dlg_Inw dialog; another number is handed on to Dlg_Progress, which is told by
// it what to run.
void InwSheet::runOrbisk(int action) {
    const Variant stock = host_.currentStock ? host_.currentStock() : Variant::null();
    // Without a stock nothing is started: the dialogs would otherwise work on every stock.
    if (stock.isBlank()) {
        showInfo(host_.form, tr(QStringLiteral("Не указан склад")));
        return;
    }
    // Sent after the stock check, so the early return above cannot leave the host with a 0 that no
    // 1 follows.
    notify(0);
    {
        ModuleCall call(*host_.Q_Var, QStringLiteral("Orbisk"));
        const std::int32_t date = DateToYmd(stocktakingDate_.startOfDay());
        if (action == 0) {
            using DlgInwFn = void(db::Dataset*, Variant, std::int32_t, VarSrm*);
            if (auto* dlgInw = call.require<DlgInwFn>("Dlg_Inw", host_.form))
                dlgInw(call.dataset(), stock, date, host_.Srm);
        } else {
            using DlgProgressFn = void(db::Dataset*, Variant, std::int32_t, std::int32_t, VarSrm*);
            if (auto* progress = call.require<DlgProgressFn>("Dlg_Progress", host_.form))
                progress(call.dataset(), stock, date, action, host_.Srm);
        }
    }
    // The dialogs return nothing, so the sheet is read again whatever was done in them, after the
    // module call has gone out of scope.
    reload();
    notify(1);
}

// Asks, runs and reads the sheet again, in that order; a refusal or a failed run leaves the sheet
// as it stands.
void InwSheet::calcResort() {
    BusyCursor busy;
    const Variant stock = host_.currentStock ? host_.currentStock() : Variant::null();
    if (stock.isBlank()) {
        showInfo(host_.form, tr(QStringLiteral("Не указан склад ")), QString());
        return;
    }
    const QString title = stockTitle(stock);
    const QString question = tr(QStringLiteral("Будеть формирована ведомость пересорта по складу")) +
                             QStringLiteral(" \"%1\" ").arg(title) + tr(QStringLiteral("Хотите продалжить?"));
    if (!confirm(host_.form, question))
        return;
    // The run takes the working date and not the stocktaking day, the same date by which load
    // reads the re-sort sheet, so the reload shows the day just calculated.
    if (!runProcedure(QStringLiteral("call dbo.Sql_AutoInw($1::uuid, $2::date)"),
                      {stock, Variant(workingDate().toString(Qt::ISODate))}))
        return;
    reload();
    showInfo(host_.form, tr(QStringLiteral("Формирование авто инвентаризации завершено ")), QString());
}

void InwSheet::deleteResort() {
    BusyCursor busy;
    const Variant stock = host_.currentStock ? host_.currentStock() : Variant::null();
    if (stock.isBlank()) {
        showInfo(host_.form, tr(QStringLiteral("Не указан склад ")), QString());
        return;
    }
    // Deleting postings is asked first, as every other deletion is.
    const QString question = tr(QStringLiteral("Удалить обороты пересорта по складу")) +
                             QStringLiteral(" \"%1\"?").arg(stockTitle(stock));
    if (!confirm(host_.form, question))
        return;
    // The date has to match the one calcResort wrote with, so both take it from workingDate.
    if (!runProcedure(QStringLiteral("call dbo.Sql_AutoInw_Del($1::uuid, $2::date)"),
                      {stock, Variant(workingDate().toString(Qt::ISODate))}))
        return;
    reload();
    showInfo(host_.form, tr(QStringLiteral("Удаление автоинвентаризации завершено ")), QString());
}

// The procedure gets a date and no stock, so there is no stock check here as in the other runs.
void InwSheet::recalcNegative() {
    notify(0);
    bool done = false;
    {
        BusyCursor busy;
        if (host_.closeCardList)
            host_.closeCardList();
        // Lets the closed list be repainted before the statement blocks the window.
        QApplication::processEvents();
        done = runProcedure(QStringLiteral("call dbo.ReCalc_MinusSaldo($1::date)"),
                            {Variant(workingDate().toString(Qt::ISODate))});
    }
    // Sent before the result is looked at, so the host gets its closing 1 after a failure too.
    notify(1);
    if (!done)
        return;
    reload();
    showInfo(host_.form, tr(QStringLiteral("Перерасчет отрицательных остатков завершен")), QString());
}

void InwSheet::resortNegative() {
    notify(0);
    int failed = 0;
    QString firstError;
    {
        BusyCursor busy;
        // Clears a cancel left from an earlier run, which would otherwise stop this one at its
        // first goods.
        if (host_.resetCancel)
            host_.resetCancel();
        const auto rows = host_.negativeRows ? host_.negativeRows() : QVector<std::pair<Variant, Variant>>();
        for (const auto& [stock, goods] : rows) {
            // Gives a cancel request the chance to arrive between two goods. A cancel ends the
            // loop there, and the goods already done stay done.
            QApplication::processEvents();
            if (host_.cancelRequested && host_.cancelRequested())
                break;
            QString error;
            // One goods at a time, each in its own statement: a refused goods leaves the others done.
            if (!runProcedure(QStringLiteral("call dbo.Sql_InwGoods($1::uuid, $2::date, $3::uuid)"),
                              {stock, Variant(workingDate().toString(Qt::ISODate)), goods}, &error)) {
                // The first refusal's text is kept and later ones are just counted: with 5 goods
                // of which the 2nd and 4th are refused, the message says 2 and shows the error of
                // the 2nd.
                if (failed++ == 0)
                    firstError = error;
            }
        }
    }
    notify(1);
    if (failed == 0)
        showInfo(host_.form, tr(QStringLiteral("Расчет закончен")));
    else
        showError(host_.form,
                  tr(QStringLiteral("Расчет закончен")) +
                      QStringLiteral(". Не рассчитано товаров: %1\n%2").arg(failed).arg(firstError));
    // Read again after refusals as well, since the other goods have been changed.
    reload();
}

} // namespace zelm::kelvane
