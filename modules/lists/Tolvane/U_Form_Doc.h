#pragma once

// The related-document window: the documents of the kinds related to a master document, filtered by the
// master's counterparty, for choosing one.

#include "ListFrame.h"

class QMenu;
class QAction;

namespace zelm::tolvane {

class TForm_Doc : public TListFrame {
    Q_OBJECT
public:
    TForm_Doc();

    // Set by GetTypeDoc.
    Variant MasterID;
    int TypeDoc = 0;
    int FormHandle = 0;

    // What the show handler learns of the master.
    Variant MasterKind;
    Variant MasterAgent;
    int MasterType = 0;

    QMenu* P_Load;
    QAction* P_AllDoc;

    void FormShow() override;
    void Select() override;
    // Loads the list of the current kind for a counterparty (Null: every counterparty).
    void DocLoad(const Variant& contrId);

protected:
    ListContext listContext() override;
    void newDocumentFields(struct NewDocument& d) override;
    QString heightKey() const override { return QStringLiteral("DOCLSELECTHEIGHT"); }
    QString widthKey() const override { return QStringLiteral("DOCLSELECTWIDTH"); }
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zelm::tolvane
