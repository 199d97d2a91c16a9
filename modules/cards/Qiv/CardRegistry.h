#pragma once

// Which form each export of the module opens, and on which connection. A card registers with one line
// of the table in CardRegistry.cpp: its export name, its connection and the function that makes it.

#include "TCardForm.h"

namespace zelm::qiv {

using CardFactory = TCardForm* (*)();

struct CardEntry {
    const char* exportName;
    CardConnection connection;
    CardFactory create; // null: the generic card serves until the class's own card is built
    bool keepsParent = true;
};

// The entry of the export; null for a name the module does not export.
const CardEntry* findCard(const char* exportName);

// What every export does: makes the card, gives it the record, the list's window and Srm, shows it
// modally and frees it. A null record does nothing.
void openCard(const char* exportName, db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm);

} // namespace zelm::qiv
