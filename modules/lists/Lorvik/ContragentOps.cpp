// What the list does to counterparties beyond showing them: creating one through the wizard, deleting
// the selected ones, and SMS to their phones.
#include "U_Form_Contragent.h"

#include "controls/mGrid.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ModuleCall.h"
#include "runtime/UserAction.h"
#include "runtime/mLang.h"

#include <algorithm>

namespace zelm::lorvik {

void TForm_Contragent::createContragent() {
    if (!Q_Contragent.isActive())
        Btn_LoadClick();
    QString id;
    guarded(this, [&] { id = NewObjectWizard(Q_Var, QStringLiteral("CONTRAGENT"), Srm).trimmed(); });
    if (id.isEmpty())
        return;
    // The object exists already: the row only shows it, it is not written back.
    bool added = false;
    guarded(this, [&] {
        const Variant code = GetObjectCode(Q_Var, Variant(id));
        const QString title = GetObjectTitle(Q_Var, Variant(1), Variant(id));
        if (!Q_Contragent.isActive() || !Q_Contragent.append())
            return;
        Q_Contragent.field(QStringLiteral("RowGuid")).setValue(Variant(id));
        Q_Contragent.field(QStringLiteral("Code")).setValue(code);
        Q_Contragent.field(QStringLiteral("Title")).setValue(Variant(title));
        added = Q_Contragent.post();
    });
    if (added)
        openCard(V_Hux, QStringLiteral("RowGuid"));
}

bool TForm_Contragent::deleteOne(const Variant& id) {
    const QString title = GetTitleByID(Q_Var, id);
    // The move and the deletion are one transaction on the server.
    db::Transaction transaction(Q_Var.connection());
    const int answer = fds::openValue(Q_Var, QStringLiteral("select dbo.HuxDelete($1::uuid)"), {id}).toInt();
    if (!transaction.commit())
        fds::raise(Q_Var.connection().lastError());
    switch (answer) {
    case 0:
        return true;
    case 1:
        showInfo(this, text(QStringLiteral("Удаление не возможно. Контрагент <")) + title +
                           text(QStringLiteral("> имеет остаток")));
        return false;
    default:
        showInfo(this, text(QStringLiteral("Удаление <")) + title +
                           text(QStringLiteral("> не возможно. Отсутствует контрагент с кодом 0 ")));
        return false;
    }
}

void TForm_Contragent::deleteSelected() {
    if (!onListLevel() || !Q_Contragent.isActive() || Q_Contragent.recordCount() == 0)
        return;
    const QList<int> selected = V_Hux->selectedRows();
    if (selected.isEmpty())
        return;
    const MessageRequest ask{text(QStringLiteral("Окно потверждение")),
                             text(QStringLiteral("Вы уверены что хотите удалить выбранные строки")),
                             MessageIcon::Question, MessageButtons::YesNo, Answer::No};
    if (showMessage(this, ask) != Answer::Yes)
        return;
    QList<int> deleted;
    {
        BusyCursor wait;
        guarded(this, [&] {
            for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
                const Variant id = V_Hux->value(*it, QStringLiteral("RowGuid"));
                // A row added for a new counterparty the card did not save has nothing to delete.
                if (id.isBlank() || deleteOne(id))
                    deleted << *it;
            }
        });
    }
    // Only the rows of deleted counterparties leave the list (also those deleted before a failure);
    // the list is not written back.
    std::sort(deleted.begin(), deleted.end(), std::greater<int>());
    for (int row : deleted)
        if (Q_Contragent.moveTo(row))
            Q_Contragent.remove();
}

QString TForm_Contragent::selectedPhones() const {
    QStringList phones;
    if (Q_Contragent.isActive() && Q_Contragent.recordCount() > 0)
        for (int row : V_Hux->selectedRows()) {
            const QString phone = V_Hux->value(row, QStringLiteral("TELEFON")).toString().trimmed();
            if (!phone.isEmpty())
                phones << phone;
        }
    return phones.join(u'\r');
}

void TForm_Contragent::sendSms() {
    const QString phones = selectedPhones();
    ModuleCall call(Q_Var, QStringLiteral("Morvash.dll"));
    if (!call.isLoaded()) {
        showInfo(this, call.module().errorText());
        return;
    }
    if (auto* send = call.require<exports::SendSms>("SendSms", this))
        send(call.dataset(), Variant(phones), 0, Srm);
}

} // namespace zelm::lorvik
