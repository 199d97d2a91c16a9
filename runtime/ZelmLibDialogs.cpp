/*
 * Shows the modal message boxes, input dialogs and file choosers, and turns database errors into
 * texts for the user. InputValues and InputDates share runInputDialog, giving it one callback that
 * makes an editor and another that takes its value back after OK. The three Select functions set
 * up a QFileDialog and leave running it to runFileDialog, where an empty result means that nothing
 * was chosen. Both runners go through runModal and count just the modal result 1 as acceptance.
 */
#include "ZelmLibDialogs.h"

#include "ZelmLibCanvas.h"
#include "ZelmLibDates.h"

#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <functional>

namespace zelm {

namespace {

// Null when no window of the application is active; the dialogs then open without a parent.
QWidget* activeParent() {
    return QApplication::activeWindow();
}

// Cancel leaves the switch and shares the final return, so an unexpected value also counts as
// Cancel.
int boxAnswer(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return idOk;
    case Answer::Yes:
        return idYes;
    case Answer::No:
        return idNo;
    case Answer::Cancel:
        break;
    }
    return idCancel;
}

// a * b / c rounded, as the dialog-unit arithmetic always was.
int mulDiv(int a, int b, int c) {
    // The product is taken in 64 bits so that it cannot overflow. Integer division cuts towards
    // zero, so half the divisor is added to a positive product and subtracted from a negative one:
    // 5 * 7 / 4 gives 37 / 4 = 9. The divisor must be positive.
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

// Horizontal measures in dialog units, turned into pixels by runInputDialog. Callers fill it by
// position, so the order of the fields matters. In InputValues the margin of 8, the field of 164
// and another 8 make up the client width of 180.
struct DialogShape {
    int clientWidth;
    int fieldWidth;
    int buttonWidth;
    int okLeft;
    int cancelLeft;
};

// Builds the input dialog around one editor per prompt and shows it modally; true for OK.
bool runInputDialog(const QString& caption, const QStringList& prompts, const DialogShape& shape,
                    const std::function<QWidget*(QWidget* parent, int index)>& makeEditor,
                    const std::function<void(QWidget* editor, int index)>& takeValue) {
    KeyboardLayoutKeeper keeper;
    QDialog dialog(activeParent(), Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(caption);
    dialog.setFont(QFont(QStringLiteral("Cambria"), 11));
    // Measured after setFont, since the layout scales with the dialog's own font.
    const QSize unit = TextAverageCharSize(dialog.fontMetrics());
    // A horizontal unit is a quarter of the average character width, a vertical one an eighth of
    // the height: with characters 7 pixels wide, w(8) is 14.
    auto w = [&](int n) { return mulDiv(n, unit.width(), 4); };
    auto h = [&](int n) { return mulDiv(n, unit.height(), 8); };

    const int left = w(8);
    int top = h(8);
    QList<QWidget*> editors;
    for (int i = 0; i < prompts.size(); ++i) {
        // Labels, editors and buttons are children of the dialog, which deletes them when it goes
        // out of scope; the pointers in editors are good until this function returns.
        auto* label = new QLabel(prompts[i], &dialog);
        const QSize hint = label->sizeHint();
        label->setGeometry(left, top, std::min(hint.width(), w(shape.fieldWidth)), hint.height());
        // QRect::bottom() is the last row inside the rectangle, so 1 is added before the gap of 5:
        // a label at 12 with height 18 ends at row 29, and the editor starts at 35.
        top = label->geometry().bottom() + 1 + 5;
        QWidget* editor = makeEditor(&dialog, i);
        editor->setGeometry(left, top, w(shape.fieldWidth), editor->sizeHint().height());
        label->setBuddy(editor);
        editors << editor;
        top = editor->geometry().bottom() + 1 + 5;
    }
    if (!editors.isEmpty())
        top += 5; // ten pixels below the last editor
    // Built with no query at hand: the buttons take the user's language from the translators of QtTexts.
    auto* ok = new QPushButton(QCoreApplication::translate("Zelm", "OK"), &dialog);
    ok->setGeometry(w(shape.okLeft), top, w(shape.buttonWidth), h(14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QCoreApplication::translate("Zelm", "Отмена"), &dialog);
    cancel->setGeometry(w(shape.cancelLeft), top, w(shape.buttonWidth), h(14));
    // The result is stored before accept() closes the dialog, because the check after runModal
    // looks for 1. Cancelling does not set it.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] {
        setModalResult(&dialog, 1);
        dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    dialog.setFixedSize(w(shape.clientWidth), top + h(14) + 13);
    // Comes after setFixedSize, as centring needs the final size. The dialog is centred on the
    // primary screen's free area, not over its parent.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    if (!editors.isEmpty())
        editors.first()->setFocus();

    if (runModal(&dialog) != 1)
        return false;
    // Values are taken back after OK alone, so a cancelled dialog leaves the caller's list
    // untouched.
    for (int i = 0; i < editors.size(); ++i)
        takeValue(editors[i], i);
    return true;
}

// Grows the list but never shortens it: lines beyond the prompts survive, and the assignment by
// index that follows stays in range.
void ensureLines(QStringList& values, qsizetype count) {
    while (values.size() < count)
        values << QString();
}

} // namespace

KeyboardLayoutKeeper::KeyboardLayoutKeeper() : layout_(activeKeyboardLayout()) {}

KeyboardLayoutKeeper::~KeyboardLayoutKeeper() {
    activateKeyboardLayout(layout_);
}

QString activeKeyboardLayout() {
    return {};
}

void activateKeyboardLayout(const QString&) {}

void ShowInfo(const QString& text) {
    KeyboardLayoutKeeper keeper;
    showInfo(activeParent(), text, infoTitle);
}

int QuestionBox(const QString& caption, const QString& text) {
    KeyboardLayoutKeeper keeper;
    const Answer a = showMessage(activeParent(),
                                 {caption, text, MessageIcon::Question, MessageButtons::YesNo, Answer::Yes});
    // A Yes/No box closed some other way counts as No.
    return a == Answer::Yes ? idYes : idNo;
}

// Mode -1 informs with an OK button, 0 asks Yes or No, and any other mode adds Cancel. An answer
// other than Yes becomes idNo in mode 0, while the three-button box can return idCancel.
int ShowMsgBox(const QString& caption, const QString& text, int mode) {
    KeyboardLayoutKeeper keeper;
    if (mode == -1) {
        showMessage(activeParent(),
                    {caption, text, MessageIcon::Information, MessageButtons::Ok, Answer::Ok});
        return idOk;
    }
    if (mode == 0) {
        const Answer a = showMessage(
            activeParent(), {caption, text, MessageIcon::Question, MessageButtons::YesNo, Answer::Yes});
        return a == Answer::Yes ? idYes : idNo;
    }
    return boxAnswer(showMessage(
        activeParent(), {caption, text, MessageIcon::Question, MessageButtons::YesNoCancel, Answer::Yes}));
}

void LoadKeyboard() {
    const QString active = activeKeyboardLayout();
    // The present layout is the default of the read, so with no Keyboard entry both texts are
    // equal and no switch is requested.
    const QString wanted = IniFile(IniFile::programIni())
                               .readString(QStringLiteral("Var_Balans"), QStringLiteral("Keyboard"), active);
    if (wanted != active)
        activateKeyboardLayout(wanted);
}

bool InputValues(const QString& caption, const QStringList& prompts, QStringList& values) {
    const bool ok = runInputDialog(
        caption, prompts, {180, 164, 50, 38, 92},
        [&](QWidget* parent, int i) {
            auto* edit = new QLineEdit(parent);
            // Set before the text, so a starting value longer than 255 characters is cut, and OK
            // returns it shortened even if the user typed nothing.
            edit->setMaxLength(255);
            // value(i) gives an empty text past the end, so the list may be shorter than the
            // prompts.
            edit->setText(values.value(i));
            edit->selectAll();
            return edit;
        },
        [&](QWidget* editor, int i) {
            ensureLines(values, i + 1);
            // The cast holds because this editor was made by the callback above in the same run.
            values[i] = static_cast<QLineEdit*>(editor)->text();
        });
    return ok;
}

// OK writes each prompted line as yyyyMMdd, a form VarToDateAny reads whatever the locale, so the
// results can serve as starting values again. A line that held no date comes back as today's date
// if the user leaves it alone.
bool InputDates(const QString& caption, const QStringList& prompts, QStringList& values) {
    return runInputDialog(
        caption, prompts, {115, 100, 40, 10, 65},
        [&](QWidget* parent, int i) {
            auto* picker = new QDateEdit(parent);
            picker->setCalendarPopup(true);
            picker->setDisplayFormat(detail::localeDateFormat());
            QDate start = QDate::currentDate();
            // A line that holds no date starts at today rather than refusing the whole dialog.
            try {
                start = VarToDateAny(Variant(values.value(i))).date();
            } catch (const ConvertError&) {
            }
            picker->setDate(start);
            return picker;
        },
        [&](QWidget* editor, int i) {
            ensureLines(values, i + 1);
            values[i] = static_cast<QDateEdit*>(editor)->date().toString(QStringLiteral("yyyyMMdd"));
        });
}

namespace {
QString runFileDialog(QFileDialog& dialog) {
    // Qt's own dialog, so that it runs as every other modal form of the suite does.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The file dialog closes itself on a choice, so its accepted signal is where the result that
    // runModal reports gets set.
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&dialog] { setModalResult(&dialog, 1); });
    if (runModal(&dialog) != 1)
        return {};
    // value(0) yields an empty text for an empty selection, the same as for a cancelled dialog.
    return dialog.selectedFiles().value(0);
}
} // namespace

QString SelectFolder(const QString& startFolder, const QString& caption) {
    KeyboardLayoutKeeper keeper;
    QFileDialog dialog(activeParent(), caption, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runFileDialog(dialog);
}

QString SelectOpenFile(const QString& filter, const QString& caption) {
    KeyboardLayoutKeeper keeper;
    QFileDialog dialog(activeParent(), caption);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    return runFileDialog(dialog);
}

// The suffix is added to a typed name that has none. The proposed name is selected after the mode
// and filter are set, and an empty one is skipped.
QString SelectSaveFile(const QString& proposed, const QString& filter, const QString& suffix) {
    KeyboardLayoutKeeper keeper;
    QFileDialog dialog(activeParent());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(filter);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    return runFileDialog(dialog);
}

// Chooses the text by SQLSTATE, so it does not depend on the language of the server's messages.
// Lost connections are tested first; an error without a state gives an empty text, which the
// caller must handle. The kind matters just for states beginning with "ZL", where "ErrNumber" asks
// for the code in place of the message.
QString SqlErrorText(const db::DbError& error, const QString& kind) {
    const QString state = error.sqlstate.toUpper();
    if (state.startsWith(QStringLiteral("08")) || state == u"57P01" || state == u"57P02" || state == u"57P03")
        return QStringLiteral("   Нарушена связь с сервером.  ");
    if (state.isEmpty())
        return {};
    if (state.startsWith(QStringLiteral("ZL"))) {
        // The suite's own refusals: their message is written for the user already.
        if (kind.compare(QStringLiteral("ErrNumber"), Qt::CaseInsensitive) == 0)
            return error.sqlstate;
        return error.message;
    }
    // The standard PostgreSQL states follow: 23505 is a duplicate key, 23502 a null in a required
    // column, 42501 a missing privilege, 23503 a broken foreign key.
    if (state == u"23505")
        return QStringLiteral("Вы пытаетесь ввести дублирующий код. Проверьте коды");
    if (state == u"23502")
        return QStringLiteral("В одно из полей вы пытаетесь ввести  пустое значение.") + u'\n' +
               error.message;
    if (state == u"42501")
        return QStringLiteral("   У вас нет доступа к объекту    ");
    if (state == u"23503")
        return QStringLiteral("Запись связана с другими данными: она используется в них или ссылается на "
                              "отсутствующую запись.");
    // A serialization failure or a deadlock: the server has rolled the transaction back, so
    // repeating the action may succeed.
    if (state == u"40001" || state == u"40P01")
        return QStringLiteral("Данные одновременно изменил другой пользователь. Повторите действие.");
    return error.text();
}

} // namespace zelm
