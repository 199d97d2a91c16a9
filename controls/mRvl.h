#pragma once

// The attribute edit box of the cards: shows one attribute (mVarName, of kind mType) of the object the
// card's dataset stands on, and writes the edit back to the attribute tables when it is committed
// (Enter, leaving the box, or a value assigned by the program such as the picker's choice). Writing on
// every keystroke would store a reference to object "1" on the way to "12", or drop the reference
// while the user is still typing.

#include "AttrLink.h"
#include "platform/Variant.h"
#include "platform/db/Query.h"

#include <QLineEdit>
#include <QString>

namespace zelm {

class TmRvl : public QLineEdit {
    Q_OBJECT
public:
    explicit TmRvl(QWidget* parent = nullptr);

    // DataSource and DataField: the owner's dataset and its identifier field.
    void bind(db::Dataset* dataSource, const QString& dataField);

    QString mVarName;
    int mType = 1;
    QString mDomain;
    QString mAttribute;
    Variant mMasterID = Variant::null();
    QString mCode;
    bool isDataChange = false;
    db::Query* DataSet = nullptr;

    // Writes a pending edit now.
    void Savevar();
    // Reads the value again and shows it.
    void RefreshData();
    // The identifier stored in the reference attribute; Null when there is none.
    Variant GetRvl();

protected:
    // The text of the attribute; TmTvl reads without a second attribute.
    virtual QString ReadVar();
    void showValue(const QString& text);

    AttrLink link_;
    bool FirstLoad = true;
    bool Loaded = false;

private:
    void ownerChanged();
    void cleared();
    void programChanged();

    bool loading_ = false;
    QString shown_;
};

} // namespace zelm
