/*
 * Replaces just the read, passing no mAttribute; commits still run through TmRvl's Savevar.
 */
#include "mTvl.h"

#include "AttrValues.h"

namespace zelm {

QString TmTvl::ReadVar() {
    if (!DataSet || !link_.isActive())
        return QString();
    FirstLoad = false;
    return attr::readText(*DataSet, mType, mMasterID, mVarName, mDomain);
}

} // namespace zelm
