#pragma once

#include "Export.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace zelm {

// Every message box and input dialog of the suite goes through here, so tests can answer them.
enum class MessageIcon { Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    Answer defaultAnswer = Answer::Ok;
};

struct InputRequest {
    QString title;
    QString prompt;
    QString value;
};

inline const QString infoTitle = QStringLiteral("Окно информации");
inline const QString confirmTitle = QStringLiteral("Окно потверждение");

// What answers the dialogs; the default shows real Qt dialogs.
class ZELM_PLATFORM_EXPORT DialogHandler {
public:
    virtual ~DialogHandler() = default;
    virtual Answer message(QWidget* parent, const MessageRequest& request) = 0;
    // The text entered, or nothing when the user cancelled.
    virtual std::optional<QString> input(QWidget* parent, const InputRequest& request) = 0;
};

// Installs a handler for the life of the guard and puts the previous one back afterwards.
class ZELM_PLATFORM_EXPORT ScopedDialogHandler {
public:
    explicit ScopedDialogHandler(DialogHandler* handler);
    ~ScopedDialogHandler();
    ScopedDialogHandler(const ScopedDialogHandler&) = delete;
    ScopedDialogHandler& operator=(const ScopedDialogHandler&) = delete;

private:
    DialogHandler* previous_;
};

// The handler in force, for a handler that passes requests on to it.
ZELM_PLATFORM_EXPORT DialogHandler* currentDialogHandler();

ZELM_PLATFORM_EXPORT Answer showMessage(QWidget* parent, const MessageRequest& request);
ZELM_PLATFORM_EXPORT std::optional<QString> askText(QWidget* parent, const InputRequest& request);

// The information box ("Окно информации") with one OK button.
ZELM_PLATFORM_EXPORT void showInfo(QWidget* parent, const QString& text, const QString& title = infoTitle);
ZELM_PLATFORM_EXPORT void showError(QWidget* parent, const QString& text, const QString& title = infoTitle);
// A Yes/No confirmation ("Окно потверждение"); true for Yes.
ZELM_PLATFORM_EXPORT bool confirm(QWidget* parent, const QString& text, const QString& title = confirmTitle);

} // namespace zelm
