#pragma once

// The card of every class without a card of its own: code, title and a free comment (text attribute
// COMMENT). It asks before closing with unsaved changes; Enter moves from code to title to comment.

#include "AttrMemo.h"
#include "TCardForm.h"

namespace zelm::qiv {

class TForm_Qiv : public TCardForm {
    Q_OBJECT
public:
    TForm_Qiv();

    TAttrMemo* C_Comment = nullptr;

protected:
    void buildCard() override;
    bool enterKey(QWidget* target) override;
    void cardClosing() override;
};

} // namespace zelm::qiv
