#pragma once

// How the stand-ins' exports run their forms: modal for the call, or embedded in the caller's window
// until the caller frees it; embedded forms follow the width notice of the cards that host them.

#include "platform/Modal.h"
#include "runtime/TModuleForm.h"

#include <QRect>
#include <memory>

namespace zelm::outside {

// Gives the form the call's dataset and host record, prepares it and shows it modally.
inline void runPrepared(TModuleForm& form, db::Dataset* DS, VarSrm* Srm) {
    form.DS = DS;
    form.Srm = Srm;
    if (form.prepare())
        runModal(&form);
}

// A form made inside its parent window: prepared, then placed at the rectangle. Null when it cannot
// start (it has told the user why).
inline QWidget* embedPrepared(std::unique_ptr<TModuleForm> form, WindowHandle owner, db::Dataset* DS,
                              VarSrm* Srm, const QRect& rect = {}) {
    form->DS = DS;
    form->Srm = Srm;
    form->ParentWnd = owner;
    if (!form->prepare())
        return nullptr;
    if (rect.isValid())
        form->setGeometry(rect);
    return form.release();
}

// The x1, y1, x2, y2 rectangle of the export calls.
inline QRect callRect(int x1, int y1, int x2, int y2) {
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

// wParam 0 with the new width in lParam: the hosting card's panel changed its width.
inline bool takeWidthNotice(QWidget* form, int wParam, qint64 lParam) {
    if (wParam != 0 || lParam <= 0)
        return false;
    form->resize(int(lParam), form->height());
    return true;
}

} // namespace zelm::outside
