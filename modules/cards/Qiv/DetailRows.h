#pragma once

// What the cards with rows of their own under the object share: a bar of row buttons, storing one row in
// its own transaction with the refusal told in the system's words, and the question before a row goes.

#include "runtime/ZelmVar.h"

#include <QString>
#include <functional>

class QEvent;
class QWidget;

namespace zelm {
class TmBtn;
class TmGrid;
namespace db {
class Dataset;
class Query;
struct DbError;
} // namespace db
} // namespace zelm

namespace zelm::qiv {

// The dataset holds a row being edited or inserted.
bool rowEditing(const db::Dataset& ds);

// A bar for row buttons, laid out left to right.
QWidget* addRowBar(QWidget* parent, const char* name);
// A button on the bar: the picture of the ICON object when there is one, else its hint as its text.
TmBtn* addRowButton(QWidget* bar, const char* name, const QString& hint, const QString& icon,
                    db::Query& Q_Var);

// Stores a pending row in one transaction. A refusal is told to the user (explain turns the server's
// error into the system's words; empty keeps the server's text) and the row stays as typed: false then.
bool postRow(QWidget* parent, db::Dataset& ds,
             const std::function<QString(const db::DbError&)>& explain = {});

// The question before a row goes, with Yes and No; true for Yes.
bool confirmRowDelete(QWidget* parent, const QString& question);
inline const QString rowDeleteQuestion = QStringLiteral("Вы уверен что хотите удалить строку?");

// Deletes the current row in one transaction; a refusal is told.
bool deleteRow(QWidget* parent, db::Dataset& ds);
// The row button "delete": nothing on an empty list; after Yes to the question (none when empty), a row not
// yet stored is dropped and a stored one deleted. True when a row went.
bool removeCurrentRow(QWidget* parent, db::Dataset& ds, const QString& question);

// The widget is the area or lies in it (keys and clicks meant for a card's grid).
bool within(const QWidget* target, const QWidget* area);
// Ctrl+Q, pressed or released: the key some cards leave to their controls instead of closing.
bool isCtrlQ(const QEvent* event);

// The card's scheme on a bar of row buttons (the bar in the colour of colorBtn halfway to white) and on a
// grid of the card: contents, titles and footer.
void applyCardGridScheme(db::Query& Q_Var, VarSrm* Srm, QWidget* rowBar, const TmBtn* colorBtn, TmGrid* grid);

} // namespace zelm::qiv
