#pragma once

// The plain attribute edit: the kinds of TmRvl, read straight from the owner (no second attribute).

#include "mRvl.h"

namespace zelm {

class TmTvl : public TmRvl {
    Q_OBJECT
public:
    explicit TmTvl(QWidget* parent = nullptr) : TmRvl(parent) {}

    void RefreshVar() { showValue(ReadVar()); }

protected:
    QString ReadVar() override;
};

} // namespace zelm
