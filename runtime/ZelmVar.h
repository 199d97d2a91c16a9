#pragma once

// The records that cross module boundaries. Their field order and offsets are fixed: the host and
// every module (ours and the outside ones) read them at the same places.

#include "platform/TextBuffer.h"
#include "platform/Variant.h"
#include "platform/Window.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace zelm::db {
class Connection;
}

namespace zelm {

using Currency = std::int64_t; // scaled by 10,000

// Document context, passed from a document opener to a document module.
struct RECDOC {
    Variant DocID;
    std::int32_t MessageID = 0;
    Currency DocSum = 0;
    bool Ins = false;
    bool Pst = false;
    bool Del = false;
    bool Mov = false;
    Variant TableName;
    Variant VDCID;
    Variant DocDate;
    Variant Code;
    Variant Account;
    Variant ContragentID;
    Variant Role;
};
using PD = RECDOC*;

static_assert(offsetof(RECDOC, DocID) == 0);
static_assert(offsetof(RECDOC, MessageID) == 16);
static_assert(offsetof(RECDOC, DocSum) == 24);
static_assert(offsetof(RECDOC, Ins) == 32);
static_assert(offsetof(RECDOC, Pst) == 33);
static_assert(offsetof(RECDOC, Del) == 34);
static_assert(offsetof(RECDOC, Mov) == 35);
static_assert(offsetof(RECDOC, TableName) == 40);
static_assert(offsetof(RECDOC, VDCID) == 56);
static_assert(offsetof(RECDOC, DocDate) == 72);
static_assert(offsetof(RECDOC, Code) == 88);
static_assert(offsetof(RECDOC, Account) == 104);
static_assert(offsetof(RECDOC, ContragentID) == 120);
static_assert(offsetof(RECDOC, Role) == 136);
static_assert(sizeof(RECDOC) == 152);

// Object request and answer, passed from a list, picker or opener to a card, picker or dialog.
struct RecDll {
    Variant RowGuid;
    std::int32_t MessageID = 0;
    Variant Code;
    Variant ClassID;
    Variant Series;
    std::int32_t Sheet = 0;
    Variant AccountID;
    Variant StockID;
    double Price = 0;
    double Count = 0;
    Variant Date_Up;
    Variant TypeDoc;
    Variant FieldName;
    Variant Comment;
    bool Ins = false;
    bool Pst = false;
    bool Del = false;
    bool Mov = false;
    bool New = false;
    Variant TypePrice;
    Variant GroupID;
    Variant VDCID;
};
using PP = RecDll*;

static_assert(offsetof(RecDll, RowGuid) == 0);
static_assert(offsetof(RecDll, MessageID) == 16);
static_assert(offsetof(RecDll, Code) == 24);
static_assert(offsetof(RecDll, ClassID) == 40);
static_assert(offsetof(RecDll, Series) == 56);
static_assert(offsetof(RecDll, Sheet) == 72);
static_assert(offsetof(RecDll, AccountID) == 80);
static_assert(offsetof(RecDll, StockID) == 96);
static_assert(offsetof(RecDll, Price) == 112);
static_assert(offsetof(RecDll, Count) == 120);
static_assert(offsetof(RecDll, Date_Up) == 128);
static_assert(offsetof(RecDll, TypeDoc) == 144);
static_assert(offsetof(RecDll, FieldName) == 160);
static_assert(offsetof(RecDll, Comment) == 176);
static_assert(offsetof(RecDll, Ins) == 192);
static_assert(offsetof(RecDll, Pst) == 193);
static_assert(offsetof(RecDll, Del) == 194);
static_assert(offsetof(RecDll, Mov) == 195);
static_assert(offsetof(RecDll, New) == 196);
static_assert(offsetof(RecDll, TypePrice) == 200);
static_assert(offsetof(RecDll, GroupID) == 216);
static_assert(offsetof(RecDll, VDCID) == 232);
static_assert(sizeof(RecDll) == 248);

// The host record: filled by the host shell, read by every module, passed on unchanged.
struct VarSrm {
    std::int32_t qVar = 0;
    Variant FrmHnd; // window handle of the host's main window (an integer)
    Variant UID;
    Variant Login;
    Variant Psw; // never filled: no module reads it and a password has no place in memory shared this widely
    Variant DataBase;
    Variant Server;
    bool UseOdbc = false;
    Variant ConnectSql; // connection text without any password
    Variant Lang;
    Variant UserID;
    Variant AppID; // window handle of the host's main window, the application object of role procedures
    double Date_Up = 0;
    double Date_Cur = 0; // the working date, days since 30 December 1899
    Variant FormCaption;
    Variant VarID;
    bool Unicode = false;
    Variant ExePath;
    db::Connection* Ado = nullptr; // the host's connection
};

static_assert(offsetof(VarSrm, qVar) == 0);
static_assert(offsetof(VarSrm, FrmHnd) == 8);
static_assert(offsetof(VarSrm, UID) == 24);
static_assert(offsetof(VarSrm, Login) == 40);
static_assert(offsetof(VarSrm, Psw) == 56);
static_assert(offsetof(VarSrm, DataBase) == 72);
static_assert(offsetof(VarSrm, Server) == 88);
static_assert(offsetof(VarSrm, UseOdbc) == 104);
static_assert(offsetof(VarSrm, ConnectSql) == 112);
static_assert(offsetof(VarSrm, Lang) == 128);
static_assert(offsetof(VarSrm, UserID) == 144);
static_assert(offsetof(VarSrm, AppID) == 160);
static_assert(offsetof(VarSrm, Date_Up) == 176);
static_assert(offsetof(VarSrm, Date_Cur) == 184);
static_assert(offsetof(VarSrm, FormCaption) == 192);
static_assert(offsetof(VarSrm, VarID) == 208);
static_assert(offsetof(VarSrm, Unicode) == 224);
static_assert(offsetof(VarSrm, ExePath) == 232);
static_assert(offsetof(VarSrm, Ado) == 248);
static_assert(sizeof(VarSrm) == 256);

// Serial-number request of the goods-row dialog.
struct TSer_Rec {
    std::int32_t SerQuery = 0;
    Variant RowID;
    Variant DocID;
    Variant StockID;
    Variant GoodsID;
    double Date_Up = 0;
    std::int32_t TypeDoc = 0;
    Variant Code;
};

static_assert(offsetof(TSer_Rec, SerQuery) == 0);
static_assert(offsetof(TSer_Rec, RowID) == 8);
static_assert(offsetof(TSer_Rec, DocID) == 24);
static_assert(offsetof(TSer_Rec, StockID) == 40);
static_assert(offsetof(TSer_Rec, GoodsID) == 56);
static_assert(offsetof(TSer_Rec, Date_Up) == 72);
static_assert(offsetof(TSer_Rec, TypeDoc) == 80);
static_assert(offsetof(TSer_Rec, Code) == 88);
static_assert(sizeof(TSer_Rec) == 104);

// Node data of object trees; stays inside the module that made it.
struct TDn_Rec {
    Variant RowID;
    Variant Code;
    Variant Title;
    Variant ClassID;
};

// Colour and font scheme of a form; never crosses a module boundary.
struct mColor {
    std::int32_t FormColor = 0;
    QString FormFontName;
    std::int32_t FormFontSize = 0;
    std::int32_t FormFontColor = 0;
    std::int32_t FormFontStyle = 0;
    std::int32_t BtnColor = 0;
    std::int32_t BtnFontColor = 0;
    std::int32_t BtnFontSize = 0;
    QString BtnFontName;
    std::int32_t BtnStyle = 0;
    std::int32_t BtnBorderColor = 0;
    std::int32_t IconLayout = 0;
    std::int32_t BtnSelColor = 0;
    std::int32_t BtnSelFontColor = 0;
    std::int32_t FonColor = 0;
    QString FonFontName;
    std::int32_t FonFontColor = 0;
    std::int32_t FonFontSize = 0;
    std::int32_t FonFontStyle = 0;
    std::int32_t TitleColor = 0;
    QString TitleFontName;
    std::int32_t TitleFontColor = 0;
    std::int32_t TitleFontSize = 0;
    std::int32_t TitleFontStyle = 0;
    std::int32_t GroupColor = 0;
    QString GroupFontName;
    std::int32_t GroupFontColor = 0;
    std::int32_t GroupFontSize = 0;
    std::int32_t GroupFontStyle = 0;
    std::int32_t FooterColor = 0;
    QString FooterFontName;
    std::int32_t FooterFontColor = 0;
    std::int32_t FooterFontSize = 0;
    std::int32_t FooterFontStyle = 0;
    std::int32_t SelRowColor = 0;
    std::int32_t SelRowFontColor = 0;
};

// The filter and answer of a document selection.
class TTolvane {
public:
    Variant DocID;
    Variant VDCID;
    Variant TypeDoc;
    Variant ContrID;
    Variant GoodsID;
    Variant DocVdcID;
    Variant DocDate;
    bool Save = false;
    std::int32_t TypePay = 0;
    std::int32_t DocNum = 0;
    bool DocLoadWithSaldo = false;

    void Clear();
};

// A code carried by a list or combo item.
class TZat {
public:
    explicit TZat(const Variant& code) : FCode(code) {}
    static TZat* Create(const Variant& code) { return new TZat(code); }
    const Variant& Code() const { return FCode; }

private:
    Variant FCode;
};

} // namespace zelm
