// The sheets plugged into the goods window: what the window lends them, and its calls passed on.
#include "BalanceTransfer.h"
#include "InwSheet.h"
#include "KelvaneInw.h"
#include "controls/mGrid.h"
#include "runtime/F_DataSetObjects.h"

#include <QUuid>

namespace zelm::kelvane {

namespace {

// The callbacks hold the window by reference and read its state at each call, so a stock or option
// changed there counts at the sheet's next load. The window must therefore outlive the sheet that
// keeps this host.
InwHost hostOf(GoodsWindow& w) {
    InwHost h;
    h.Q_Var = &w.Q_Var();
    h.Srm = w.srm();
    h.form = w.form();
    h.currentStock = [&w] { return w.state().CurrentStockID; };
    h.detail = [&w] { return w.detail(); };
    h.goodsInBoxes = [&w] { return w.state().GoodsInBoxes; };
    h.noBarcodes = [&w] { return w.state().NoBarcodes; };
    h.notifyHost = [&w](int code) { w.form()->notifyParent(notice::Work, code); };
    h.reloadMode = [&w] { w.reload(); };
    h.closeCardList = [&w] {
        if (TmGrid* list = w.cardList(); list && list->dataset())
            list->dataset()->close();
    };
    // The ids are copied out, so a run can go on through them while events are handled and the
    // list changes. resortNegative takes the first of a pair as the stock and the second as the
    // goods; a missing or closed list gives no pairs.
    h.negativeRows = [&w] {
        QVector<std::pair<Variant, Variant>> rows;
        if (TmGrid* list = w.cardList(); list && list->dataset() && list->dataset()->isActive())
            for (int r = 0; r < list->dataset()->recordCount(); ++r)
                rows.append(
                    {list->value(r, QStringLiteral("Un_1_ID")), list->value(r, QStringLiteral("Un_2_ID"))});
        return rows;
    };
    h.cancelRequested = [&w] { return w.state().CancelRequested; };
    h.resetCancel = [&w] { w.state().CancelRequested = false; };
    h.translate = [&w](const QString& text) { return w.text(text); };
    h.goodsCard = [&w](const Variant& goods, const Variant& dateUp) { w.openGoodsCard(goods, dateUp, 0); };
    return h;
}

// Loading, entering and menu filling call sync first, so the sheet takes over the window's
// stocktaking day before it works.
class Sheets : public InwPart {
public:
    Sheets(GoodsWindow& window, QWidget* parent) : window_(window), sheet_(hostOf(window), parent) {}

    QWidget* sheetWidget() override { return sheet_.grid(); }
    TmGrid* sheet() override { return sheet_.grid(); }

    Variant enter(int mode) override {
        sync();
        const QString code = mode == modeResort ? sheet_.enterResort() : sheet_.enterStocktaking();
        // The day chosen in the dialog goes back to the window, or the next sync would put the
        // former day over it. The re-sort chooses no day, so nothing is written back for it.
        if (mode != modeResort)
            window_.state().StocktakingDate = sheet_.StocktakingDate();
        // Null tells the window that no stock was picked; an id that is no uuid gives the same
        // answer below.
        if (code.isEmpty())
            return Variant::null();
        // In the text form of the window's tree, which finds the stock's node by it.
        const QUuid id =
            QUuid::fromString(GetObjectID(window_.Q_Var(), Variant("STOCK"), Variant(code)).toString());
        return id.isNull() ? Variant::null() : Variant(id.toString(QUuid::WithoutBraces));
    }
    void InwLoad(int mode, const QString& text) override {
        sync();
        sheet_.InwLoad(mode, text);
    }
    void advancedSearch(const GoodsSearchFilter& f) override {
        sync();
        sheet_.advancedSearch({f.text, f.group, f.country, f.producer, f.model, f.year});
    }
    void fillCalcMenu(int mode, QMenu* menu) override {
        sync();
        sheet_.fillCalcMenu(mode, menu);
    }
    void transferFile() override { sendGoodsBalances(window_.Q_Var(), window_.srm(), window_.form()); }

private:
    // The stocktaking day is the window's module state: another form of the library may have moved it.
    void sync() {
        // While the window has no valid day the sheet keeps its own, which starts as the working
        // date.
        if (window_.state().StocktakingDate.isValid())
            sheet_.setStocktakingDate(window_.state().StocktakingDate);
    }

    GoodsWindow& window_;
    InwSheet sheet_;
};

} // namespace

std::unique_ptr<InwPart> createInwPart(GoodsWindow& window, QWidget* parent) {
    return std::make_unique<Sheets>(window, parent);
}

} // namespace zelm::kelvane
