#pragma once

// Run-time translation through the language table Lang, which maps a form's Russian texts to the texts
// of the user's language and fills itself: a text it lacks is added at its first showing.

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace zelm::db {
class Query;
}

namespace zelm {

class LangPass;

// The translator a form carries as its Langer. A form translates once, after creating its controls and
// before it shows: LoadLanguage(this, language, section). All texts of the form cost one statement
// that reads and, when some are new, one that adds them.
class TmLang : public QObject {
    Q_OBJECT
public:
    enum Option { lofTrimSpaces = 0x1 };
    Q_DECLARE_FLAGS(TLangOptions, Option)

    using QObject::QObject;

    // Set by the forms; translation does not read it.
    TLangOptions Options;
    // The query whose connection the lookups use (the form's Q_Var); without it nothing changes.
    db::Query* DataSet = nullptr;
    // Child and Irvane: objects the walk cannot translate itself go to SetTxt of the library Gesmark.
    bool libload = false;

    // Remembers language ("419" when empty) and section, then translates the component and everything
    // it owns.
    void LoadLanguage(QObject* component, const QString& lang, const QString& path);
    // The texts of one object and of the objects reached from it, in the language and section of the
    // last LoadLanguage. An override calls this first, then adds its own texts with addText.
    virtual void TranslateObject(QObject* object);

protected:
    // A text of the object being translated and how to show its translation.
    void addText(const QString& text, std::function<void(const QString&)> apply);

private:
    void translate(const std::function<void()>& collect, LangPass& pass);

    QString LangID;
    QString PathStr;
    LangPass* pass_ = nullptr; // set while a translation collects its texts
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TmLang::TLangOptions)

// A text of a message in the language of Zelm.ini (read at every call) and the section.
QString Translate(db::Query& query, const QString& section, const QString& text);
// The same in the given language; a number empty or longer than three characters is "419".
QString Translate(db::Query& query, const QString& lang, const QString& section, const QString& text);
// Several texts of one section in the language of Zelm.ini at once, by text; each text that has no
// translation stands for itself.
QHash<QString, QString> TranslateAll(db::Query& query, const QString& section, const QStringList& texts);

} // namespace zelm
