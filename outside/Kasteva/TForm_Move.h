#pragma once

#include "runtime/TModuleForm.h"

class QLabel;

namespace zelm::kasteva {

// A personnel move as the journal lists it: the employee, from when, and what the employee gets: the
// department, position, pay type, schedule, category, occupation and rate, by their titles.
class TForm_Move : public TModuleForm {
public:
    TForm_Move();

    bool prepare() override;
    // The title shown against a field ("" for none); for tests.
    QString shown(const QString& field) const;

private:
    QList<QPair<QString, QLabel*>> values_;
};

} // namespace zelm::kasteva
