#pragma once

// The texts of every message box and input dialog in the user's language: while this object lives, the
// captions, texts and prompts the modules pass are looked up in the table Lang before the handler in
// force shows them. A text is looked up whole, then line by line; what the table lacks shows as written.
// Nothing is added to the table: messages carry names and numbers that are no texts to translate.

#include "platform/Dialogs.h"

namespace zelm::db {
class Connection;
}

namespace zelm {

class MessageTexts final : public DialogHandler {
public:
    MessageTexts(db::Connection& connection, const QString& lang);

    Answer message(QWidget* parent, const MessageRequest& request) override;
    std::optional<QString> input(QWidget* parent, const InputRequest& request) override;

    QString text(const QString& russian);

private:
    db::Connection& connection_;
    int language_;
    DialogHandler* inner_;
    ScopedDialogHandler scope_;
};

} // namespace zelm
