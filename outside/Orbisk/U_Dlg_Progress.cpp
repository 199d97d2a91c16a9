/*
 * Runs one stocktaking procedure on the server for a stock and a day, with a small window on
 * screen meanwhile. The connection, the stock and the date are checked in that order, and each
 * refusal shows a message before anything is sent. The run itself sits in a transaction inside a
 * guarded call, whose result becomes the return value.
 */
#include "U_Dlg_Progress.h"

#include "outside/common/Guarded.h"
#include "platform/BusyCursor.h"
#include "platform/db/Query.h"
#include "runtime/ZelmLibDates.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace zelm::orbisk {

namespace {

QString runTitle(InwRun run) {
    switch (run) {
    case InwRun::Calculate:
        return QStringLiteral("Расчет ведомости инвентаризации");
    case InwRun::Post:
        return QStringLiteral("Запись результата инвентаризации в обороты");
    case InwRun::Unpost:
        return QStringLiteral("Удаление оборотов инвентаризации");
    case InwRun::DeleteSheet:
        return QStringLiteral("Удаление ведомости инвентаризации");
    }
    // Reached only by a number outside the enum, which a cast from an integer could produce.
    return {};
}

// The window shown while the server works; it has nothing to press: the run is one statement.
std::unique_ptr<QWidget> progressWindow(QWidget* parent, const QString& title) {
    // With CustomizeWindowHint only the hints listed apply, so the window has a title but no close
    // button.
    auto w = std::make_unique<QWidget>(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    w->setObjectName(QStringLiteral("TDlg_Progress"));
    w->setWindowTitle(QStringLiteral("Инвентаризация"));
    w->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(w.get());
    auto* label = new QLabel(title + QStringLiteral("..."), w.get());
    label->setObjectName(QStringLiteral("L_Run"));
    auto* bar = new QProgressBar(w.get());
    bar->setObjectName(QStringLiteral("ProgressBar"));
    // An equal minimum and maximum of 0 makes Qt draw a moving busy bar, as the single statement
    // reports no progress.
    bar->setRange(0, 0);
    bar->setMinimumWidth(320);
    layout->addWidget(label);
    layout->addWidget(bar);
    w->show();
    // Lets the window paint now; the statement that follows blocks this thread and no events are
    // handled until it returns.
    QApplication::processEvents();
    return w;
}

} // namespace

bool runStocktaking(db::Connection* connection, const Variant& stock, std::int32_t date, InwRun run,
                    QWidget* parent) {
    if (!connection || !connection->isOpen()) {
        showError(parent, QStringLiteral("Нет соединения с базой данных"));
        return false;
    }
    // Without a stock nothing runs: the server would otherwise be asked about every stock.
    if (!outside::isGuid(stock)) {
        showInfo(parent, QStringLiteral("Не указан склад"));
        return false;
    }
    // Stays invalid if the conversion throws, so one check below covers both a refused number and
    // a day that is too early: 19001231 is refused, 19010101 passes.
    QDate day;
    try {
        day = YmdToDate(date).date();
    } catch (const ConvertError&) {
    }
    if (!day.isValid() || day.year() <= 1900) {
        showInfo(parent, QStringLiteral("Не указана дата инвентаризации"));
        return false;
    }
    // Held until the function returns, which destroys the window on success and failure alike.
    const auto window = progressWindow(parent, runTitle(run));
    BusyCursor busy;
    return outside::guarded(parent, [&] {
        db::Transaction work(*connection);
        db::Query q(*connection);
        if (run == InwRun::Calculate) {
            q.setSql(QStringLiteral("call dbo.Inw_Calc($1::uuid, $2::date)"));
            q.setParams({stock, Variant(day.toString(Qt::ISODate))});
        } else {
            q.setSql(QStringLiteral("call dbo.Inw_Post($1::uuid, $2::date, $3::integer)"));
            // The enum's number goes to the server as the action: 1, 2 or 3. Renumbering InwRun
            // would change what the procedure is asked to do.
            q.setParams({stock, Variant(day.toString(Qt::ISODate)), Variant(int(run))});
        }
        // The commit is tried only after the call succeeded. If the commit is what failed, the
        // query may hold no message, so the connection's error is used instead.
        if (!q.exec() || !work.commit())
            throw db::DbException(q.lastError().message.isEmpty() ? connection->lastError() : q.lastError());
    });
}

} // namespace zelm::orbisk
