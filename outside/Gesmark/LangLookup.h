#pragma once

#include <QString>

namespace zelm::db {
class Connection;
}

namespace zelm::gesmark {

// Texts of one language and section of the Lang table. A text is looked up exactly as given; the
// translation is its Txt when that is not empty, else the text itself. A failed statement leaves
// the text as it was: a form with an untranslated text is better than no form.
class LangLookup {
public:
    LangLookup(db::Connection* connection, int langId, QString section);

    QString translate(const QString& text) const;

    // The language number of a text: "419" when it is empty, longer than three characters or not
    // a number.
    static int languageNumber(const QString& text);

private:
    db::Connection* connection_;
    int langId_;
    QString section_;
};

} // namespace zelm::gesmark
