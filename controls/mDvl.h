#pragma once

// The date attribute editor: shows the date attribute mVarName of the dataset's current object and
// writes it when the edit is committed (Enter, leaving the editor, or a date the program sets). The
// lowest date stands for no date.

#include "AttrLink.h"
#include "platform/db/Query.h"

#include <QDateEdit>

namespace zelm {

class TmDvl : public QDateEdit {
    Q_OBJECT
public:
    explicit TmDvl(QWidget* parent = nullptr);

    void bind(db::Dataset* dataSource, const QString& dataField);

    QString mVarName;
    Variant mMasterID = Variant::null();
    bool isDataChange = false;
    db::Query* DataSet = nullptr;

    // The date shown; invalid for none. Setting it commits it.
    QDate value() const;
    void setValue(const QDate& date);
    void Savevar();
    void RefreshData();

private:
    void show(const QDate& date);
    void ownerChanged();

    AttrLink link_;
    bool FirstLoad = true;
    bool Loaded = false;
    bool loading_ = false;
};

} // namespace zelm
