#pragma once

// What a card writes beside its row (lists, attributes, logins) belongs to a stored object: the row is
// saved first when it is new or edited.

#include "TCardForm.h"

namespace zelm::qiv {

// The row's identifier once it is stored; Null when there is no row or the save was refused (the user
// was told why).
inline Variant StoredRowId(TCardForm& card) {
    if (!card.hasRow() || !card.saveRow() || !card.rowStored())
        return Variant::null();
    return Variant(card.rowId());
}

} // namespace zelm::qiv
