// Morvash: SMS to a list of phones. No gateway is set up here: the messages are kept, none is sent.
#include "U_Dlg_Sms.h"

#include "outside/common/FormCalls.h"
#include "platform/Dialogs.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

// SendSms(query, the phones separated by line breaks, 0, Srm): asks for the text and keeps it for every
// phone; nothing is answered.
ZELM_EXPORT void SendSms(db::Dataset* DS, Variant Phones, int, VarSrm* Srm) {
    const QStringList phones = morvash::splitPhones(Phones.isBlank() ? QString() : Phones.toString());
    if (phones.isEmpty()) {
        showInfo(nullptr, QStringLiteral("Нет телефонов, на которые можно отправить СМС"));
        return;
    }
    morvash::TDlg_Sms form(phones);
    outside::runPrepared(form, DS, Srm);
}
