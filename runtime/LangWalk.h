#pragma once

// Which texts of a Qt form are translated: window titles, tool tips, labels, buttons, group boxes, tabs,
// combo items, actions and menus, tree and list items, the column captions a form gives its views and
// dataset models, and the text properties named Caption, Hint or Text of the suite's own classes.
// An edit control's contents are data, never looked up.

#include <functional>

class QObject;

namespace zelm {

class LangPass;

// Adds the texts of one object, and of the objects reached from it (its actions, a button's menu, a
// view's model), to the pass. Objects met before in the pass add nothing.
void collectTexts(QObject* object, LangPass& pass);

// The object, then everything it owns, depth first, an owner before what it owns. The inner parts of
// compound controls (the list of a combo box, the calendar of a date edit) belong to Qt, not to the
// form, and are left out.
void forEachOwned(QObject* root, const std::function<void(QObject*)>& visit);

} // namespace zelm
