#pragma once

// Qt's own texts (standard buttons, message, file, colour and print dialogs, context menus) in the
// interface language. Russian comes from Debian's Qt translations; Turkmen, which Qt does not ship, is the
// Russian text passed through the suite's dictionary: the rows of the table Lang in that language. Texts
// the suite builds where no query is at hand take the same way: QCoreApplication::translate("Zelm", the
// Russian text) is the text itself in Russian and its dictionary entry in Turkmen.

#include <QString>
#include <memory>

namespace zelm::db {
class Connection;
}

namespace zelm {

class QtTexts {
public:
    // Installs the translators of the language on the application; without a connection Turkmen gets
    // Russian. They stay until this object goes.
    QtTexts(const QString& lang, db::Connection* connection);
    ~QtTexts();
    QtTexts(const QtTexts&) = delete;
    QtTexts& operator=(const QtTexts&) = delete;

    // True when Qt's Russian translations were found.
    bool hasRussian() const;

private:
    struct Translators;
    std::unique_ptr<Translators> translators_;
};

} // namespace zelm
