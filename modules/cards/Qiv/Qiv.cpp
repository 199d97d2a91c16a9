// Qiv: the dictionary cards. Every export shows, modally, the card of one class (Doc_Prg the card of any
// class without one of its own) on the object the caller's record names.
#include "CardRegistry.h"
#include "runtime/ExportTypes.h"
#include "runtime/ModuleExport.h"

#include <type_traits>

using namespace zelm;

#define QIV_CARD(name)                                                                                       \
    ZELM_EXPORT void name(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {                \
        qiv::openCard(#name, DS, ParentWnd, PP, Srm);                                                        \
    }                                                                                                        \
    static_assert(std::is_same_v<decltype(name), exports::ObjectForm>);

QIV_CARD(Doc_Prg)
QIV_CARD(Qiv_ACCOUNT)
QIV_CARD(Qiv_ACCOUNTTEMA)
QIV_CARD(Qiv_APPENDIX)
QIV_CARD(Qiv_A_TABLE)
QIV_CARD(Qiv_BANK)
QIV_CARD(Qiv_CHZ)
QIV_CARD(Qiv_COLOR)
QIV_CARD(Qiv_DATABASES)
QIV_CARD(Qiv_GROUP)
QIV_CARD(Qiv_HALL)
QIV_CARD(Qiv_ICON)
QIV_CARD(Qiv_JURNAL)
QIV_CARD(Qiv_MEASURE)
QIV_CARD(Qiv_MEMORD)
QIV_CARD(Qiv_MOL)
QIV_CARD(Qiv_MONTH)
QIV_CARD(Qiv_PAYREASON)
QIV_CARD(Qiv_POLYDEVICE)
QIV_CARD(Qiv_PRICETYPE)
QIV_CARD(Qiv_RATEMONEY)
QIV_CARD(Qiv_STOCK)
QIV_CARD(Qiv_USERS)
