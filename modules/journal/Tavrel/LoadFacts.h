#pragma once

// What loading the journal reads besides its rows, in one statement rather than one per value.

#include "platform/Variant.h"
#include "platform/db/Query.h"
#include "runtime/F_Rights.h"

#include <QString>

namespace zelm::tavrel {

struct LoadFacts {
    bool valuteSingle = false; // the settings' VALUTESINGLE
    bool ownDocuments = false; // the user's role 1002: only the documents the user made
    Variant typeDocId;         // the TYPEDOC object of the kind's type code; Null when none
    UserRights rights;         // the user's rights on the kind
    bool torgAgent = false;    // the kind's TORGAGENT
    QString typeDocText;       // the kind's TYPEDOC text, which names its register's template
};

// Database errors throw DbException.
LoadFacts ReadLoadFacts(db::Query& q, const Variant& settingsId, const Variant& userId, const QString& kindId,
                        const QString& typeCode);

} // namespace zelm::tavrel
