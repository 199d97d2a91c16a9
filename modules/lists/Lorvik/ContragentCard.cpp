// The counterparty's card opened from a level, and the list's answers to the card while it is open.
#include "U_Form_Contragent.h"

#include "controls/mGrid.h"
#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "runtime/ExportTypes.h"
#include "runtime/ModuleCall.h"
#include "runtime/UserAction.h"

namespace zelm::lorvik {

namespace {
// The record's MessageID: the card's requests come back with it.
constexpr int cardMessage = 2;
} // namespace

void TForm_Contragent::openCard(TmGrid* view, const QString& keyField) {
    const int row = view ? view->currentRow() : -1;
    if (row < 0)
        return;
    ModuleCall call(Q_Var, QStringLiteral("Hux.dll"));
    if (!call.isLoaded()) {
        showInfo(this, call.module().errorText());
        return;
    }
    auto* card = call.require<exports::ObjectForm>("Doc_Prg", this);
    if (!card)
        return;
    RecDll rec;
    rec.RowGuid = view->value(row, keyField);
    rec.Ins = rec.Pst = rec.Del = rec.Mov = true;
    rec.MessageID = cardMessage;
    card_ = &rec;
    cardView_ = view;
    cardKey_ = keyField;
    card(call.dataset(), handleOf(this), &rec, Srm);
    card_ = nullptr;
    cardView_ = nullptr;
}

void TForm_Contragent::answerCard(qint64 action) {
    switch (static_cast<CardAction>(action)) {
    case CardAction::Saved: {
        const QString id = card_->RowGuid.toString();
        db::Dataset* ds = cardView_->dataset();
        guarded(this, [&] {
            if (!ds->refresh())
                throw db::DbException(ds->lastError());
        });
        // The card's counterparty stays the current row where the view still holds it.
        for (int row = 0; row < ds->recordCount(); ++row)
            if (cardView_->value(row, cardKey_).toString() == id) {
                ds->moveTo(row);
                break;
            }
        break;
    }
    case CardAction::New:
        // The list gets an empty row for the new counterparty until the card saves it; the debts have none
        // to give.
        if (cardView_ == V_Hux && Q_Contragent.isActive() && Q_Contragent.append())
            Q_Contragent.post();
        card_->RowGuid = Variant();
        break;
    case CardAction::Previous:
        stepCard(-1);
        break;
    case CardAction::Next:
        stepCard(1);
        break;
    default:
        break;
    }
}

bool TForm_Contragent::stepCard(int step) {
    const QList<int> shown = cardView_->shownRows();
    const int at = shown.indexOf(cardView_->currentRow());
    const int next = at + step;
    const bool moved = at >= 0 && next >= 0 && next < shown.size();
    if (moved)
        cardView_->dataset()->moveTo(shown[next]);
    const int row = cardView_->currentRow();
    if (row >= 0)
        card_->RowGuid = cardView_->value(row, cardKey_);
    return moved;
}

} // namespace zelm::lorvik
