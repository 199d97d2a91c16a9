#pragma once

// The logical attribute check box: checked while the owner has a row of mVarName in VarLvl. A click is
// a committed edit and is written at once.

#include "AttrLink.h"
#include "platform/db/Query.h"

#include <QCheckBox>

namespace zelm {

class TmLvl : public QCheckBox {
    Q_OBJECT
public:
    explicit TmLvl(QWidget* parent = nullptr);

    void bind(db::Dataset* dataSource, const QString& dataField);

    QString mVarName;
    Variant mMasterID = Variant::null();
    bool isDataChange = false;
    db::Query* DataSet = nullptr;

    void Savevar();

private:
    void ownerChanged();

    AttrLink link_;
    bool Seted = false;
    bool loading_ = false;
};

} // namespace zelm
