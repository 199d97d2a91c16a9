#pragma once

// The card of units of measure and of price types: code, title and whether quantities may be fractional
// (logical attribute FLOAT). A new object is not appended: the row is inserted when the user starts typing.

#include "TCardForm.h"

namespace zelm {
class TmLvl;
}

namespace zelm::qiv {

class TForm_Measure : public TCardForm {
    Q_OBJECT
public:
    TForm_Measure();

    TmLvl* mLvl24 = nullptr;

protected:
    void buildCard() override;
};

} // namespace zelm::qiv
