#pragma once

#include <functional>

class QObject;
class QString;

namespace zelm::gesmark {

// Replaces the texts a user reads on an object the form translator does not walk: the header
// captions of an item model, else the text, title and tip properties of the object.
void translateObjectTexts(QObject* object, const std::function<QString(const QString&)>& translate);

} // namespace zelm::gesmark
