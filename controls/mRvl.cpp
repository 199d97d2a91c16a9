/*
 * Moves one attribute between its stored row and the text box. The link reports a new owner to
 * ownerChanged, which reads the value, and asks for a flush through Savevar. Typing just sets
 * isDataChange; editingFinished, a flush or a text set by the program then calls Savevar, which
 * writes under mMasterID. FirstLoad and Loaded hold writes back until a value has been read.
 */
#include "mRvl.h"

#include "AttrValues.h"
#include "runtime/ZelmLibDialogs.h"

namespace zelm {

TmRvl::TmRvl(QWidget* parent) : QLineEdit(parent) {
    link_.flush = [this] { Savevar(); };
    link_.dataChanged = [this] { ownerChanged(); };
    link_.deactivated = [this] { cleared(); };
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (Loaded && !FirstLoad)
            isDataChange = true;
    });
    connect(this, &QLineEdit::editingFinished, this, &TmRvl::Savevar);
    connect(this, &QLineEdit::textChanged, this, &TmRvl::programChanged);
}

void TmRvl::bind(db::Dataset* dataSource, const QString& dataField) {
    link_.bind(dataSource, dataField);
}

void TmRvl::showValue(const QString& text) {
    // setText emits textChanged; without this flag programChanged would write the value just
    // loaded straight back.
    loading_ = true;
    setText(text);
    loading_ = false;
    shown_ = text;
    isDataChange = false;
}

// A text the program assigns (the picker's choice) is committed at once; typed text waits.
void TmRvl::programChanged() {
    // Typing sets the line edit's modified flag and setText resets it, which is how the two are
    // told apart here.
    if (loading_ || isModified() || !Loaded || FirstLoad)
        return;
    isDataChange = true;
    Savevar();
}

QString TmRvl::ReadVar() {
    if (!DataSet || !link_.isActive())
        return QString();
    FirstLoad = false;
    return attr::readText(*DataSet, mType, mMasterID, mVarName, mDomain, mAttribute);
}

void TmRvl::ownerChanged() {
    const Variant owner = link_.ownerValue();
    if (owner.isNull()) {
        showValue(QString());
        mMasterID = Variant::null();
        return;
    }
    if (!mMasterID.isNull() && owner.toString() == mMasterID.toString())
        return;
    mMasterID = owner;
    showValue(ReadVar());
    Loaded = true;
    FirstLoad = false;
}

void TmRvl::cleared() {
    isDataChange = false;
    showValue(QString());
    mMasterID = Variant::null();
    // Blocks writes until a value is read again.
    FirstLoad = true;
}

void TmRvl::RefreshData() {
    FirstLoad = true;
    showValue(ReadVar());
}

Variant TmRvl::GetRvl() {
    if (!DataSet || !link_.isActive() || attr::isBlankOwner(mMasterID) || mVarName.isEmpty())
        return Variant::null();
    FirstLoad = false;
    // With a second attribute set, this returns the owner's own reference of that name, not the
    // object at the far end.
    const QString name = mAttribute.trimmed().isEmpty() ? mVarName : mAttribute.trimmed();
    DataSet->close();
    DataSet->setSql(QStringLiteral("select dbo.GetRvl($1::uuid, $2::text)"));
    DataSet->setParams({mMasterID, Variant(name)});
    if (!DataSet->open() || !DataSet->rowCount() || DataSet->isNull(0))
        return Variant::null();
    const Variant id = DataSet->value(0);
    DataSet->close();
    return id;
}

void TmRvl::Savevar() {
    // Kinds 0 to 5 can be written; others are for display.
    if (!DataSet || !link_.isActive() || FirstLoad || !isDataChange || mType < 0 || mType > 5)
        return;
    if (mMasterID.isNull()) {
        // Without an owner there is nowhere to store the edit, so it is dropped.
        isDataChange = false;
        return;
    }
    try {
        switch (attr::writeText(*DataSet, mType, mMasterID, mVarName, mDomain, text())) {
        case attr::WriteResult::UnknownCode:
            // A mistyped code keeps the stored reference: the user is told rather than losing it.
            ShowInfo(QStringLiteral("Нет объекта с кодом «%1»: значение не изменено").arg(text().trimmed()));
            // shown_ is the text last loaded or stored. Showing it also clears isDataChange, so
            // the rejected text is not tried again.
            showValue(shown_);
            return;
        case attr::WriteResult::BadNumber:
            ShowInfo(QStringLiteral("«%1» не число: значение не изменено").arg(text().trimmed()));
            showValue(shown_);
            return;
        default:
            break;
        }
        isDataChange = false;
        shown_ = text();
        setModified(false);
    } catch (const db::DbException& e) {
        // The edit stays pending, so the next commit tries again.
        ShowInfo(QString::fromUtf8(e.what()));
    }
}

} // namespace zelm
