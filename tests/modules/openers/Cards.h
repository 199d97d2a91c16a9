#pragma once

// A card as the card modules show it: modal, opened for the record of the list that asked, with a button
// that asks that list for the next object.

#include "StandIn.h"
#include "runtime/FormModule.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zelm::standin {

class TForm_StandInCard : public TModuleForm {
public:
    TForm_StandInCard() {
        setObjectName(QStringLiteral("TForm_StandInCard"));
        auto* next = new QPushButton(QStringLiteral("Следующий"), this);
        next->setObjectName(QStringLiteral("Btn_Next"));
        connect(next, &QPushButton::clicked, this, [this] { notifyOpener(CardAction::Next); });
        (new QVBoxLayout(this))->addWidget(next);
    }
};

// Records the call (export, record, opener, record pointer and Srm) and shows the card.
inline void showCard(const QString& call, db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm) {
    record(DS, call, recordFields(PP) << QString::number(ParentWnd) << pointer(PP) << pointer(Srm));
    openRecordForm(DS, ParentWnd, PP, Srm, [] { return new TForm_StandInCard; });
}

} // namespace zelm::standin
