/*
 * Edits one date attribute of the dataset's current owner. The link reports a new owner, which
 * loads the attribute, and asks for a save through flush; leaving the field or setValue saves too.
 * The flags separate dates shown by loading from dates that were changed, and only the latter are
 * written.
 */
#include "mDvl.h"

#include "AttrValues.h"
#include "runtime/ZelmLibDialogs.h"

namespace zelm {

namespace {
const QDate noDate(1899, 12, 30);
}

TmDvl::TmDvl(QWidget* parent) : QDateEdit(parent) {
    // The special text is shown at the minimum date, so noDate appears blank. An empty special
    // text would turn this off, hence the blank.
    setMinimumDate(noDate);
    setSpecialValueText(QStringLiteral(" "));
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    show(QDate());
    link_.flush = [this] { Savevar(); };
    link_.dataChanged = [this] { ownerChanged(); };
    link_.deactivated = [this] {
        isDataChange = false;
        show(QDate());
        // Forgetting the owner makes the next one load even if it is the same.
        mMasterID = Variant::null();
        FirstLoad = true;
    };
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!loading_ && Loaded && !FirstLoad)
            isDataChange = true;
    });
    connect(this, &QDateEdit::editingFinished, this, &TmDvl::Savevar);
}

void TmDvl::bind(db::Dataset* dataSource, const QString& dataField) {
    link_.bind(dataSource, dataField);
}

QDate TmDvl::value() const {
    return date() == noDate ? QDate() : date();
}

void TmDvl::setValue(const QDate& d) {
    // An unchanged date raises no dateChanged, so nothing is then written.
    setDate(d.isValid() ? d : noDate);
    Savevar();
}

void TmDvl::show(const QDate& d) {
    // dateChanged arrives inside setDate; the flag keeps it from counting as an edit.
    loading_ = true;
    setDate(d.isValid() ? d : noDate);
    loading_ = false;
}

void TmDvl::ownerChanged() {
    const Variant owner = link_.ownerValue();
    if (owner.isNull()) {
        show(QDate());
        mMasterID = Variant::null();
        return;
    }
    // The same owner reported again does not reload, so an edit under way survives.
    if (!mMasterID.isNull() && owner.toString() == mMasterID.toString())
        return;
    mMasterID = owner;
    RefreshData();
    Loaded = true;
    FirstLoad = false;
}

void TmDvl::RefreshData() {
    if (DataSet && link_.isActive())
        show(attr::readDate(*DataSet, mMasterID, mVarName));
}

void TmDvl::Savevar() {
    if (!DataSet || !link_.isActive() || FirstLoad || !isDataChange)
        return;
    try {
        attr::writeDate(*DataSet, mMasterID, mVarName, value());
        // Cleared only after a successful write; after a database error the next commit tries
        // again.
        isDataChange = false;
    } catch (const db::DbException& e) {
        ShowInfo(QString::fromUtf8(e.what()));
    }
}

} // namespace zelm
