// Stands in for the dialogs of the outside modules Item, Pic, Rtf, Tumbrel, Quenzel, Tarnell, Salvorn and
// Orbisk; built once per module, STAND_IN_<MODULE> naming which one.
#include "StandIn.h"
#include "runtime/ModuleExport.h"

using namespace zelm;
using standin::describe;
using standin::pointer;

#if defined(STAND_IN_ITEM)
// One branch is compiled per build, so a library holds the exports of a single module. Arguments
// go into the record in parameter order, the Srm pointer as a number.
ZELM_EXPORT void VarAtt(db::Dataset* DS, Variant ClassID, Variant MasterID, Variant TXT, VarSrm* Srm) {
    standin::record(DS, QStringLiteral("VarAtt"),
                    {describe(ClassID), describe(MasterID), describe(TXT), pointer(Srm)});
}
// Compares the whole function type, so a changed parameter or return type stops the build instead
// of failing at the call.
static_assert(std::is_same_v<decltype(VarAtt), exports::VarAtt>);
#elif defined(STAND_IN_PIC)
ZELM_EXPORT void DlgPic(db::Dataset* DS, Variant PicID, Variant PicName, VarSrm* Srm) {
    standin::record(DS, QStringLiteral("DlgPic"), {describe(PicID), describe(PicName), pointer(Srm)});
}
static_assert(std::is_same_v<decltype(DlgPic), exports::DlgPic>);
#elif defined(STAND_IN_RTF)
// Here the owner window comes first and the dataset fourth; the record keeps Owner as a number and
// leaves the dataset out.
ZELM_EXPORT void Dlg_RTF(WindowHandle Owner, Variant PicID, Variant PicName, db::Dataset* DS, VarSrm* Srm) {
    standin::record(DS, QStringLiteral("Dlg_RTF"),
                    {QString::number(Owner), describe(PicID), describe(PicName), pointer(Srm)});
}
static_assert(std::is_same_v<decltype(Dlg_RTF), exports::Dlg_RTF>);
#elif defined(STAND_IN_TUMBREL)
// The call is recorded before the answer is looked up, so it is in the table even when that lookup
// throws. With no answer set, Result receives the empty text.
ZELM_EXPORT void Wizard(TextBuffer* Result, db::Dataset* DS, const TextBuffer* ClassID, VarSrm* Srm) {
    standin::record(DS, QStringLiteral("Wizard"), {readText(ClassID), pointer(Srm)});
    writeText(Result, standin::answer(DS, QStringLiteral("Wizard")));
}
// Answers are keyed by export name, so a test can set one for WizardCode independently of Wizard.
ZELM_EXPORT void WizardCode(TextBuffer* Result, db::Dataset* DS, const TextBuffer* ClassID,
                            const TextBuffer* Code, VarSrm* Srm) {
    standin::record(DS, QStringLiteral("WizardCode"), {readText(ClassID), readText(Code), pointer(Srm)});
    writeText(Result, standin::answer(DS, QStringLiteral("WizardCode")));
}
static_assert(std::is_same_v<decltype(Wizard), exports::Wizard>);
static_assert(std::is_same_v<decltype(WizardCode), exports::WizardCode>);
#elif defined(STAND_IN_QUENZEL)
// The answer text is parsed as a number: "12.5" returns 12.5, while no answer or text that is no
// number returns 0. Date is recorded with QString::number's default six significant digits, so
// 45123.26 appears as 45123.3.
ZELM_EXPORT double Sel_Price(db::Dataset* DS, Variant Unused, Variant StockID, Variant GoodsID, double Date,
                             VarSrm* Srm) {
    standin::record(
        DS, QStringLiteral("Sel_Price"),
        {describe(Unused), describe(StockID), describe(GoodsID), QString::number(Date), pointer(Srm)});
    return standin::answer(DS, QStringLiteral("Sel_Price")).toDouble();
}
static_assert(std::is_same_v<decltype(Sel_Price), exports::Sel_Price>);
#elif defined(STAND_IN_TARNELL)
// PP must point to a record, as its fields are read without a check. Date_Up is cut to its date
// and written in ISO form, for example 2024-03-05, which keeps the recorded text independent of
// the locale.
ZELM_EXPORT void GoodsSel(TextBuffer* Result, db::Dataset* DS, RecDll* PP, VarSrm* Srm) {
    standin::record(DS, QStringLiteral("GoodsSel"),
                    {describe(PP->Code), PP->Date_Up.toDate().toString(Qt::ISODate),
                     QString::number(PP->MessageID), describe(PP->VDCID), describe(PP->TypeDoc),
                     describe(PP->TypePrice), describe(PP->StockID), describe(PP->RowGuid), pointer(Srm)});
    writeText(Result, standin::answer(DS, QStringLiteral("GoodsSel")));
}
static_assert(std::is_same_v<decltype(GoodsSel), exports::GoodsSel>);
#elif defined(STAND_IN_SALVORN)
// Bases are joined with commas and so stay one field among those separated by "|": bases A and B
// give "A,B". Folder must end with a zero character, since no length is passed. The result is 0
// whatever the test has set.
ZELM_EXPORT int DocExp(db::Dataset* DS, int Unused, QStringList* Bases, Variant DocID, const char16_t* Folder,
                       VarSrm* Srm) {
    standin::record(DS, QStringLiteral("DocExp"),
                    {QString::number(Unused), Bases->join(u','), describe(DocID), QString::fromUtf16(Folder),
                     pointer(Srm)});
    return 0;
}
static_assert(std::is_same_v<decltype(DocExp), exports::DocExp>);
#elif defined(STAND_IN_ORBISK)
// This shape has no Srm, so two fields are recorded. A missing or non-numeric answer returns 0.
ZELM_EXPORT int DlgDateText(db::Dataset* DS, int Date, Variant Prompt) {
    standin::record(DS, QStringLiteral("DlgDateText"), {QString::number(Date), describe(Prompt)});
    return standin::answer(DS, QStringLiteral("DlgDateText")).toInt();
}
static_assert(std::is_same_v<decltype(DlgDateText), exports::DlgDateText>);
#else
#error "STAND_IN_<MODULE> names the module"
#endif
