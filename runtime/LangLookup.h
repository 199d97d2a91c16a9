#pragma once

// The language table's side of translation: which texts are looked up at all, and the two statements
// that read what a set of texts needs and add the texts a section lacks.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace zelm::db {
class Connection;
}

namespace zelm::lang {

// Whose list of texts that are never looked up: the form translator TmLang, the routine Translate,
// or the F_Lang translator.
enum class SkipList { Component, Routine, Forms };

// Texts a person reads; keys (GUIDs) and numbers are never looked up, whichever the list.
bool isLookedUp(const QString& text, SkipList list);

// The language number as the statements carry it; nothing for a text that is no number (the lookups
// would fail on it, so the texts stay as they are).
std::optional<int> languageNumber(const QString& lang);

// The translation of each text in the language and section: the section's own row, else the
// translation the text has in another section, else the text itself. Texts the section lacks are added
// to it with that result. An empty translation is no translation: the text itself comes back, and so is
// a section's row that only copies its text when another section has a real translation.
// A database error leaves out the texts it concerned, and a transaction the caller has open goes on
// unharmed. One statement reads, one adds.
QHash<QString, QString> lookUp(db::Connection& connection, int language, const QString& section,
                               const QStringList& texts);

// The real translations the texts have in any section (a section's own first by name); nothing is added.
QHash<QString, QString> find(db::Connection& connection, int language, const QStringList& texts);

} // namespace zelm::lang
