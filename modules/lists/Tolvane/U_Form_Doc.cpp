/*
 * Lets the user pick a document among the kinds related to a master document. FormShow looks up
 * the master's kind, counterparty and type, and these then drive the title, the tree of kinds, the
 * context of every list and the fields of new documents. MasterID and TypeDoc must therefore be
 * set before the window shows. Choosing ends the modal run with result 1, after which the opener
 * reads the result text.
 */
#include "U_Form_Doc.h"

#include "NewDocument.h"

#include "controls/mBtn.h"
#include "platform/BusyCursor.h"
#include "platform/Modal.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

namespace zelm::tolvane {

TForm_Doc::TForm_Doc() : TListFrame("TForm_Doc") {
    QFont title = L_Title->font();
    title.setPixelSize(16);
    L_Title->setFont(title);
    P_Load = new QMenu(this);
    P_Load->setObjectName(QStringLiteral("P_Load"));
    P_AllDoc = P_Load->addAction(QStringLiteral("Загрузить все документы"));
    P_AllDoc->setObjectName(QStringLiteral("P_AllDoc"));
    connect(P_AllDoc, &QAction::triggered, this, [this] { DocLoad(Variant::null()); });
    // The button loads for the master's counterparty; its right part offers every counterparty.
    Btn_Load->installEventFilter(this);
}

void TForm_Doc::FormShow() {
    db::Query& q = *Q_Var();
    prepareWindow();
    MasterKind = Variant::null();
    MasterAgent = Variant::null();
    MasterType = 0;
    if (!IsEmptyVar(MasterID)) {
        MasterKind = GetVdcID(q, MasterID);
        // The header is read only for a nonzero TypeDoc. Otherwise, or when no row is found,
        // MasterAgent stays Null and MasterType 0, so the title is the general one and lists are
        // not narrowed to a counterparty.
        if (TypeDoc != 0) {
            q.close();
            q.setSql(QStringLiteral("select AgentID, TypeDoc from dbo.DocHeader where Rowguid = $1::uuid"));
            q.setParams({MasterID});
            if (q.open() && q.rowCount() > 0) {
                MasterAgent = q.value(0);
                MasterType = q.value(1).toInt();
            }
            q.close();
        }
    }
    ResClose = false;
    if (IsEmptyVar(MasterKind) || IsEmptyVar(MasterAgent))
        setWindowTitle(translated(QStringLiteral("Документы")));
    else
        setWindowTitle(GetObjectTitle(q, Variant(1), MasterKind) + QStringLiteral(" - ") +
                       GetObjectTitle(q, Variant(1), MasterAgent));
    {
        BusyCursor busy;
        fillTree(ReadRelatedKinds(q, MasterKind, TypeDoc, UserID), false, 1);
    }
    selectFirstKind();
}

void TForm_Doc::DocLoad(const Variant& contrId) {
    loadList(contrId, true);
}

ListContext TForm_Doc::listContext() {
    ListContext cx;
    cx.variant = ListVariant::Related;
    cx.contrId = MasterAgent;
    cx.masterId = MasterID;
    cx.masterType = MasterType;
    // TypeDoc follows the listed kind, so after this call it no longer holds the type the caller
    // passed.
    TypeDoc = CurrentType;
    return cx;
}

void TForm_Doc::newDocumentFields(struct NewDocument& d) {
    // Only type 330 takes over the master's counterparty, while the link to the master depends on
    // the master's own type being 60. Both can apply to one document.
    if (d.type == 330)
        d.agentId = MasterAgent;
    if (MasterType == 60)
        d.docId = MasterID;
}

void TForm_Doc::Select() {
    setModalResult(this, 1);
    close();
}

bool TForm_Doc::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Btn_Load && event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        // The right 24 percent of the button opens the menu: on a button 100 pixels wide, a press
        // at x = 76 or beyond. Returning true keeps that press from the button, so the ordinary
        // load does not start as well.
        if (e->button() == Qt::LeftButton && e->position().x() >= qRound(Btn_Load->width() * 0.76)) {
            P_Load->popup(Btn_Load->mapToGlobal(QPoint(0, Btn_Load->height())));
            return true;
        }
    }
    return TListFrame::eventFilter(watched, event);
}

} // namespace zelm::tolvane
