#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>

namespace zelm::test {

// Answers every message box and input dialog from a script and remembers what was shown.
class ScriptedDialogs : public DialogHandler {
public:
    ScriptedDialogs() : guard_(this) {}

    QList<MessageRequest> messages;
    QList<InputRequest> inputs;
    QQueue<Answer> answers;                    // next answers; the default answer when empty
    QQueue<std::optional<QString>> inputTexts; // next inputs; cancel when empty

    Answer message(QWidget*, const MessageRequest& request) override {
        messages.append(request);
        return answers.isEmpty() ? request.defaultAnswer : answers.dequeue();
    }
    std::optional<QString> input(QWidget*, const InputRequest& request) override {
        inputs.append(request);
        return inputTexts.isEmpty() ? std::nullopt : inputTexts.dequeue();
    }

private:
    ScopedDialogHandler guard_;
};

} // namespace zelm::test
