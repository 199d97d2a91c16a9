/*
 * Keeps a check box and an owner's stored flag in step: a change of the owner's row reloads the
 * state, and a click marks it changed and writes it under mMasterID.
 */
#include "mLvl.h"

#include "AttrValues.h"
#include "runtime/ZelmLibDialogs.h"

namespace zelm {

TmLvl::TmLvl(QWidget* parent) : QCheckBox(parent) {
    setChecked(false);
    link_.flush = [this] { Savevar(); };
    link_.dataChanged = [this] { ownerChanged(); };
    connect(this, &QCheckBox::clicked, this, [this] {
        // Clicks made before ownerChanged has first run are not written.
        if (!Seted)
            return;
        isDataChange = true;
        Savevar();
    });
}

void TmLvl::bind(db::Dataset* dataSource, const QString& dataField) {
    link_.bind(dataSource, dataField);
}

void TmLvl::ownerChanged() {
    isDataChange = false;
    Seted = true;
    const Variant owner = link_.ownerValue();
    if (owner.isNull()) {
        setChecked(false);
        mMasterID = Variant::null();
        return;
    }
    // The same owner again keeps the shown state without a query.
    if (!mMasterID.isNull() && owner.toString() == mMasterID.toString())
        return;
    mMasterID = owner;
    if (DataSet)
        setChecked(attr::readFlag(*DataSet, mMasterID, mVarName));
}

void TmLvl::Savevar() {
    if (!DataSet || !link_.isActive() || !isDataChange)
        return;
    try {
        attr::writeFlag(*DataSet, mMasterID, mVarName, isChecked());
        isDataChange = false;
    } catch (const db::DbException& e) {
        // isDataChange stays set after a failed write, so a flush before the next ownerChanged
        // tries again.
        ShowInfo(QString::fromUtf8(e.what()));
    }
}

} // namespace zelm
