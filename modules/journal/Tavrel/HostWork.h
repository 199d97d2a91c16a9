#pragma once

// What the journal's parts share of the host: the notice of long work and the working date.

#include "platform/Window.h"
#include "runtime/TModuleForm.h"
#include "runtime/ZelmVar.h"

#include <QDate>

namespace zelm::tavrel {

// Tells the host that long work begins, and that it ended when the guard goes.
class HostWork {
public:
    explicit HostWork(const VarSrm* srm) : host_(srm ? srm->FrmHnd.toInt64() : 0) {
        sendNotice(host_, notice::Work, 0);
    }
    ~HostWork() { sendNotice(host_, notice::Work, 1); }
    HostWork(const HostWork&) = delete;
    HostWork& operator=(const HostWork&) = delete;

private:
    WindowHandle host_;
};

// The host's working date; today when it has none.
inline QDate WorkingDate(const VarSrm* srm) {
    const QDate d = srm && srm->Date_Cur != 0 ? Variant::dateTimeFromDays(srm->Date_Cur).date() : QDate();
    return d.isValid() ? d : QDate::currentDate();
}

} // namespace zelm::tavrel
