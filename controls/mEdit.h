#pragma once

// A plain edit box that carries an object beside its text: its identifier, code and date.

#include "platform/Variant.h"

#include <QDate>
#include <QLineEdit>

namespace zelm {

class TmEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TmEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

    Variant RowID = Variant::null();
    Variant Code = Variant::null();
    QDate Date;
};

} // namespace zelm
