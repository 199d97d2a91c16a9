#pragma once

// The standard boxes and the two small input dialogs, the folder chooser, and the text shown for a
// database error. Every box goes through the platform's dialog seam, every dialog through runModal.

#include <QString>
#include <QStringList>

namespace zelm {

namespace db {
struct DbError;
}

// The buttons a box answers with.
constexpr int idOk = 1;
constexpr int idCancel = 2;
constexpr int idYes = 6;
constexpr int idNo = 7;

// Notes the active keyboard layout when made and activates it again when it goes, whatever the user
// switched to in between. A Linux desktop gives a program no hand on its layouts, so here the layout
// reads as empty and nothing is switched.
class KeyboardLayoutKeeper {
public:
    KeyboardLayoutKeeper();
    ~KeyboardLayoutKeeper();
    KeyboardLayoutKeeper(const KeyboardLayoutKeeper&) = delete;
    KeyboardLayoutKeeper& operator=(const KeyboardLayoutKeeper&) = delete;

private:
    QString layout_;
};
QString activeKeyboardLayout();
void activateKeyboardLayout(const QString& layout);

// "Окно информации", information icon, OK.
void ShowInfo(const QString& text);
// Yes and No: idYes or idNo.
int QuestionBox(const QString& caption, const QString& text);
// Mode 0: Yes and No; mode -1: information with OK; any other: Yes, No and Cancel.
int ShowMsgBox(const QString& caption, const QString& text, int mode);
// Activates the layout that Keyboard of section Var_Balans of Zelm.ini names, when it differs.
void LoadKeyboard();

// One edit (or date picker) per prompt, filled from the line of values with the same index; on OK the
// lines take the edited texts (dates as eight digits year, month, day) and the result is true. Lines
// missing for later prompts start empty (or today) and are added on OK.
bool InputValues(const QString& caption, const QStringList& prompts, QStringList& values);
bool InputDates(const QString& caption, const QStringList& prompts, QStringList& values);

// The folder chosen, or the empty text when the dialog was cancelled; a caption replaces Qt's own.
QString SelectFolder(const QString& startFolder, const QString& caption = {});
// The file chosen to read (an existing one), or the empty text when the dialog was cancelled.
QString SelectOpenFile(const QString& filter, const QString& caption = {});
// The file named to write, proposed as `proposed`, with the suffix added when the name has none; the
// empty text when the dialog was cancelled.
QString SelectSaveFile(const QString& proposed, const QString& filter, const QString& suffix);

// The text to show for a database error: lost connection, duplicate code, empty required field, no
// access, a row still referenced or referring to none, a conflict with another user, the suite's own
// refusals (kind "ErrNumber" gives their code, any other kind their message), else the server's
// message. Empty for an error that did not come from the server, whose message the caller shows.
QString SqlErrorText(const db::DbError& error, const QString& kind);

} // namespace zelm
