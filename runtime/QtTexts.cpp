#include "QtTexts.h"

#include "Language.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace zelm {

namespace {

// The Russian text Qt would show, in the dictionary's language; nothing when the dictionary lacks it, so
// that the Russian translator answers.
class DictionaryTranslator : public QTranslator {
public:
    DictionaryTranslator(const QTranslator& russian, QHash<QString, QString> words)
        : russian_(russian), words_(std::move(words)) {}

    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        QString text = russian_.translate(context, source, disambiguation, n);
        if (text.isEmpty())
            text = QString::fromUtf8(source);
        return words_.value(text);
    }
    bool isEmpty() const override { return words_.isEmpty(); }

private:
    const QTranslator& russian_;
    QHash<QString, QString> words_;
};

// The translated rows of the language; a text translated in several sections takes the section "Qt"
// first, then the first section by name.
QHash<QString, QString> dictionary(db::Connection& connection, int language) {
    QHash<QString, QString> words;
    db::Query q(connection, QStringLiteral("select Code, Txt from dbo.Lang "
                                           "where LangID = $1::integer and Txt <> Code and Txt <> '' "
                                           "order by ClassID <> 'Qt', ClassID"));
    q.setParams({Variant(language)});
    if (!q.open())
        return words;
    for (q.first(); !q.eof(); q.next()) {
        const QString code = q.value(0).toString();
        if (!words.contains(code))
            words.insert(code, q.value(1).toString());
    }
    return words;
}

} // namespace

struct QtTexts::Translators {
    QTranslator russian;
    bool russianLoaded = false;
    std::unique_ptr<DictionaryTranslator> turkmen;
};

QtTexts::QtTexts(const QString& lang, db::Connection* connection) : translators_(new Translators) {
    Translators& t = *translators_;
    t.russianLoaded =
        t.russian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (t.russianLoaded)
        QCoreApplication::installTranslator(&t.russian);
    if (IsTurkmen(lang) && connection && connection->isOpen()) {
        t.turkmen =
            std::make_unique<DictionaryTranslator>(t.russian, dictionary(*connection, turkmenLanguage));
        // The last one installed is asked first.
        QCoreApplication::installTranslator(t.turkmen.get());
    }
}

QtTexts::~QtTexts() {
    if (translators_->turkmen)
        QCoreApplication::removeTranslator(translators_->turkmen.get());
    if (translators_->russianLoaded)
        QCoreApplication::removeTranslator(&translators_->russian);
}

bool QtTexts::hasRussian() const {
    return translators_->russianLoaded;
}

} // namespace zelm
