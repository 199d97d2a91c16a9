/*
 * Stands in front of the dialog handler that was current at construction: a request is copied, its
 * strings go through text(), and the copy is handed to that handler, whose answer comes back
 * unchanged.
 */
#include "MessageTexts.h"

#include "LangLookup.h"
#include "Language.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace zelm {

// The handler in force has to be read before scope_ installs this one, or message() would forward
// to itself; the order of the members sees to that.
MessageTexts::MessageTexts(db::Connection& connection, const QString& lang)
    : connection_(connection), language_(lang::languageNumber(lang).value_or(russianLanguage)),
      inner_(currentDialogHandler()), scope_(this) {}

QString MessageTexts::text(const QString& russian) {
    if (language_ == russianLanguage || !connection_.isOpen() || russian.trimmed().isEmpty())
        return russian;
    const QStringList lines = russian.split(u'\n');
    // For "A\nB" one lookup asks for "A\nB", "A" and "B"; if only "A" is found, its translation is
    // joined with "B" as written.
    QStringList asked{russian};
    if (lines.size() > 1)
        asked << lines;
    const QHash<QString, QString> found = lang::find(connection_, language_, asked);
    if (found.contains(russian))
        return found.value(russian);
    QStringList shown;
    for (const QString& line : lines)
        shown << found.value(line, line);
    return shown.join(u'\n');
}

Answer MessageTexts::message(QWidget* parent, const MessageRequest& request) {
    MessageRequest r = request;
    r.title = text(request.title);
    r.text = text(request.text);
    return inner_->message(parent, r);
}

std::optional<QString> MessageTexts::input(QWidget* parent, const InputRequest& request) {
    InputRequest r = request;
    r.title = text(request.title);
    r.prompt = text(request.prompt);
    return inner_->input(parent, r);
}

} // namespace zelm
