/*
 * Turns a list of phones into a dialog and stores the typed text once per phone in an outbox
 * table. The constructor only takes the phones; the widgets are made in prepare(), so M_Text stays
 * null until that has run with a connection. The save button hands the text to keep(), whose count
 * decides whether the dialog closes.
 */
#include "U_Dlg_Sms.h"

#include "outside/common/ButtonRow.h"
#include "outside/common/Guarded.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetSql.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zelm::morvash {

QStringList splitPhones(const QString& list) {
    QStringList phones;
    // A run of breaks is one separator, so "\r\n" yields no empty piece between two phones. A
    // break at the start or end, or a line of blanks, does leave one, and the trimmed check drops
    // it. A phone listed twice stays twice.
    for (const QString& p : list.split(QRegularExpression(QStringLiteral("[\\r\\n]+"))))
        if (!p.trimmed().isEmpty())
            phones << p.trimmed();
    return phones;
}

TDlg_Sms::TDlg_Sms(const QStringList& phones) : phones_(phones) {
    setObjectName(QStringLiteral("TDlg_Sms"));
    setWindowTitle(QStringLiteral("СМС"));
    resize(420, 360);
}

bool TDlg_Sms::prepare() {
    // Checked before any widget is made, since keep() dereferences the connection.
    if (!outside::requireConnection(this))
        return false;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Телефоны (%1)").arg(phones_.size()), this));
    auto* list = new QPlainTextEdit(phones_.join(u'\n'), this);
    list->setObjectName(QStringLiteral("M_Phones"));
    list->setReadOnly(true);
    list->setMaximumHeight(90);
    layout->addWidget(list);
    layout->addWidget(new QLabel(QStringLiteral("Текст сообщения"), this));
    M_Text = new QPlainTextEdit(this);
    M_Text->setObjectName(QStringLiteral("M_Text"));
    layout->addWidget(M_Text, 1);
    auto* note =
        new QLabel(QStringLiteral("Шлюз СМС не настроен: сообщения сохраняются, но не отправляются."), this);
    note->setObjectName(QStringLiteral("L_NoGateway"));
    note->setWordWrap(true);
    layout->addWidget(note);
    const auto row = outside::buttonRow(this, {{QStringLiteral("Сохранить"), QStringLiteral("Btn_Ok")},
                                               {QStringLiteral("Отмена"), QStringLiteral("Btn_Cancel")}});
    layout->addLayout(row.layout);
    // A count of 0 means blank text or a failed insert; the dialog then stays open with the text
    // still in it.
    connect(row.buttons[0], &QPushButton::clicked, this, [this] {
        if (keep(M_Text->toPlainText()) > 0)
            closeForm();
    });
    connect(row.buttons[1], &QPushButton::clicked, this, &TDlg_Sms::closeForm);
    M_Text->setFocus();
    return true;
}

int TDlg_Sms::keep(const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        showInfo(this, QStringLiteral("Введите текст сообщения"));
        return 0;
    }
    // Assigned only once the statement has succeeded, so a failure inside the guarded call leaves
    // 0 and the success message is skipped.
    int kept = 0;
    outside::guarded(this, [&] {
        // The phones travel as one string joined by line feeds and are split again on the server,
        // which works because splitPhones() leaves no break inside a phone. Each inserted row
        // returns a 1 for the outer select to count: two phones give 2.
        db::Query q(*connection());
        // One statement: every phone's row or none.
        kept = fds::openValue(
                   q,
                   QStringLiteral("with k as (insert into dbo.SmsOutbox (Phone, Txt)"
                                  " select p, $2::text from unnest(string_to_array($1::text, E'\\n')) p"
                                  " returning 1) select count(*)::int from k"),
                   {Variant(phones_.join(u'\n')), Variant(typed)})
                   .toInt();
    });
    if (kept > 0)
        showInfo(this, QStringLiteral(
                           "Сообщений сохранено: %1. Шлюз СМС не настроен, ни одно сообщение не отправлено.")
                           .arg(kept));
    return kept;
}

} // namespace zelm::morvash
