/*
 * Maps the export names of the module to the functions that make their cards, and opens a card by
 * such a name. openCard looks the name up in a constant table and hands openRecordForm a maker
 * that creates the card and sets its connection. A new card needs both a declaration of its
 * factory and a row in the table.
 */
#include "CardRegistry.h"

#include "runtime/FormModule.h"

#include <cstring>

namespace zelm::qiv {

// The cards, each made in its own files.
TCardForm* newForm_Qiv();
// These declarations stand in for headers: a factory must be defined in this namespace under the
// same name and without parameters, or the module does not link.
TCardForm* newForm_Account();
TCardForm* newForm_aTema();
TCardForm* newForm_BANK();
TCardForm* newForm_CHZ();
TCardForm* newForm_GROUP();
TCardForm* newForm_Measure();
TCardForm* newForm_MONTH();
TCardForm* newForm_REASON();
TCardForm* newFormUser();
TCardForm* newForm_DATABASES();
TCardForm* newForm_Icon();
TCardForm* newForm_MOL();
TCardForm* newForm_Color();
TCardForm* newForm_Appendix();
TCardForm* newForm_Hall();
TCardForm* newFormRateMoney();
TCardForm* newForm_Stock();
TCardForm* newFormJurnal();
TCardForm* newFormMemOrd();
TCardForm* newForm_TABLE();
TCardForm* newForm_POLYDEVICE();

namespace {

constexpr auto Ado = CardConnection::Ado;
constexpr auto Caller = CardConnection::Caller;

// The order of rows does not matter as long as names are unique, since the first match wins. Two
// names may share a factory, as Qiv_MEASURE and Qiv_PRICETYPE do. A row that leaves out the last
// value keeps the parent window; Qiv_ICON sets it to false.
const CardEntry cards[] = {
    {"Doc_Prg", Ado, newForm_Qiv},
    {"Qiv_ACCOUNT", Ado, newForm_Account},
    {"Qiv_ACCOUNTTEMA", Ado, newForm_aTema},
    {"Qiv_APPENDIX", Ado, newForm_Appendix},
    {"Qiv_A_TABLE", Ado, newForm_TABLE},
    {"Qiv_BANK", Ado, newForm_BANK},
    {"Qiv_CHZ", Ado, newForm_CHZ},
    {"Qiv_COLOR", Ado, newForm_Color},
    {"Qiv_DATABASES", Ado, newForm_DATABASES},
    {"Qiv_GROUP", Ado, newForm_GROUP},
    {"Qiv_HALL", Ado, newForm_Hall},
    {"Qiv_ICON", Caller, newForm_Icon, false},
    {"Qiv_JURNAL", Caller, newFormJurnal},
    {"Qiv_MEASURE", Ado, newForm_Measure},
    {"Qiv_MEMORD", Caller, newFormMemOrd},
    {"Qiv_MOL", Ado, newForm_MOL},
    {"Qiv_MONTH", Ado, newForm_MONTH},
    {"Qiv_PAYREASON", Caller, newForm_REASON},
    {"Qiv_POLYDEVICE", Ado, newForm_POLYDEVICE},
    {"Qiv_PRICETYPE", Ado, newForm_Measure},
    {"Qiv_RATEMONEY", Caller, newFormRateMoney},
    {"Qiv_STOCK", Ado, newForm_Stock},
    {"Qiv_USERS", Caller, newFormUser},
};

} // namespace

const CardEntry* findCard(const char* exportName) {
    // The comparison is exact, including case.
    for (const CardEntry& entry : cards)
        if (std::strcmp(entry.exportName, exportName) == 0)
            return &entry;
    return nullptr;
}

void openCard(const char* exportName, db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    // An unknown name ends here silently, like a null record.
    const CardEntry* entry = findCard(exportName);
    if (!entry || !PP)
        return;
    const CardFactory create = entry->create ? entry->create : newForm_Qiv;
    // The connection is set before the card is handed back, so openRecordForm never receives a
    // card without it. The captured entry points into the static table and stays valid however
    // long the maker is kept.
    openRecordForm(DS, entry->keepsParent ? ParentWnd : 0, PP, Srm, [entry, create]() -> TModuleForm* {
        TCardForm* card = create();
        card->Connection = entry->connection;
        return card;
    });
}

} // namespace zelm::qiv
