#pragma once

// The document list window: the kinds the caller's filter allows, the documents of the selected kind, and
// choosing one, relating the chosen ones to the caller's document or creating a new one.

#include "ListFrame.h"

namespace zelm::tolvane {

class TForm_Tolvane : public TListFrame {
    Q_OBJECT
public:
    TForm_Tolvane();

    // Set by the exports.
    TTolvane* DocVar = nullptr;
    db::Dataset* Q_Rel = nullptr;
    bool isFunction = false;
    int FormHandle = 0;
    // TYPEDOC of the caller's kind; Null without one.
    Variant CallerType;

    void FormShow() override;
    void Select() override;
    // F2 in the tree: every kind the user's roles allow, after those shown.
    void WidenKinds();

protected:
    ListContext listContext() override;
    void newDocumentFields(struct NewDocument& d) override;
    Variant contractToImport() override;
    QString heightKey() const override { return QStringLiteral("TOLVANESELECTHEIGHT"); }
    QString widthKey() const override { return QStringLiteral("TOLVANESELECTWIDTH"); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attachToShift();
    void writeRelations();
};

} // namespace zelm::tolvane
