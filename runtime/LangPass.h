#pragma once

// One translation of a form or an object: the walk collects every text with the way to put its
// translation back; one lookup then serves them all.

#include "LangLookup.h"

#include <QSet>
#include <QString>
#include <functional>
#include <vector>

class QObject;

namespace zelm::db {
class Connection;
}

namespace zelm {

// What a translator does differently while walking.
struct LangRules {
    lang::SkipList skipList = lang::SkipList::Component;
    // False for F_Lang: an edit control gives nothing, a tab page only its caption, a tab widget
    // nothing of its own.
    bool hintsOfEditsAndTabs = true;
    // Objects reached from another object that are of no kind the walk knows (Gesmark's hook).
    std::function<void(QObject*)> handOver;
};

class LangPass {
public:
    using Apply = std::function<void(const QString&)>;

    explicit LangPass(LangRules rules) : rules_(std::move(rules)) {}
    LangPass(const LangPass&) = delete;
    LangPass& operator=(const LangPass&) = delete;

    const LangRules& rules() const { return rules_; }

    // A text and how to show its translation; texts that are never looked up are dropped here.
    void add(const QString& text, Apply apply);
    // True the first time an object (or an item) is met in this pass.
    bool visit(const void* thing);
    // True the first time an object is handed over.
    bool handOver(const void* thing);

    // Looks the texts up and shows each translation that is not empty. Without a connection, or with a
    // language that is no number, nothing changes.
    void run(db::Connection* connection, const QString& lang, const QString& section);

private:
    LangRules rules_;
    std::vector<std::pair<QString, Apply>> texts_;
    QSet<const void*> visited_;
    QSet<const void*> handed_;
};

} // namespace zelm
