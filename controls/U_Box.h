#pragma once

// The pop-up box: a sizeable tool window with a bordered panel, that tells its owner it lost the focus only
// when the owner gave it a code.

#include "U_Frm.h"

class QFrame;

namespace zelm {

class TBox : public TFrm {
    Q_OBJECT
public:
    explicit TBox(QWidget* owner = nullptr);

    Variant Rowguid = Variant::null();
    QFrame* Panel_Border;

    void FormDeactivate() override;
};

} // namespace zelm
