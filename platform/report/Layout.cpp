// One run of a template: the script, the data sets and the bands laid out on pages.
#include "Barcode.h"
#include "EngineImpl.h"
#include "Format.h"
#include "Pages.h"
#include "ReadOnlyScope.h"
#include "Script.h"

#include "platform/db/Dataset.h"

#include <QFontMetricsF>
#include <QSet>
#include <algorithm>
#include <map>

namespace zelm::report {

namespace {

using script::Expr;
using script::TextPart;

// Stands for the page count until every page is laid out.
const QString totalPagesMark = QStringLiteral("\uE000TotalPages\uE000");
// The ceiling counts printed pages over the whole run, because every template page adds to the
// same list. startPage() checks it before adding, so page 5000 is still made and page 5001 ends
// the run with an error.
constexpr int maxPages = 5000;

// Reads a colour given as a name, as "#" text or as a decimal number. The fallback is returned for
// empty text, an unknown name, a negative number or anything else that is not a decimal integer.
// CLNONE and CLTRANSPARENT give an invalid QColor instead of the fallback, so "no colour" can be
// told from "not set".
QColor colorOf(const QString& text, const QColor& fallback) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    static const QHash<QString, QColor> named = {
        {"CLBLACK", Qt::black},
        {"CLWHITE", Qt::white},
        {"CLRED", Qt::red},
        {"CLGREEN", QColor(0, 128, 0)},
        {"CLBLUE", Qt::blue},
        {"CLNAVY", QColor(0, 0, 128)},
        {"CLMAROON", QColor(128, 0, 0)},
        {"CLGRAY", QColor(128, 128, 128)},
        {"CLSILVER", QColor(192, 192, 192)},
        {"CLYELLOW", Qt::yellow},
        {"CLLIME", QColor(0, 255, 0)},
        {"CLAQUA", QColor(0, 255, 255)},
        {"CLNONE", QColor()},
        {"CLTRANSPARENT", QColor()},
        {"CLWINDOW", Qt::white},
    };
    const QString upper = t.toUpper();
    if (named.contains(upper))
        return named.value(upper);
    if (t.startsWith(u'#'))
        return QColor(t);
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // Red is in the lowest byte, the reverse of the usual RGB order: 255 gives pure red and
    // 16711680 (0xFF0000) gives pure blue. Bits above the low 24 are ignored.
    if (!ok || v < 0)
        return fallback;
    // Stored as 0x00BBGGRR.
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

// Each font attribute is taken from the object itself, then from the page, then from the default
// here. Font.Size is in points and is used before Font.Height, which is in pixels and may be
// negative. At 96 dots per inch a size of 10 gives 10 * 96 / 72 = 13.33, so 13 pixels.
QFont fontOf(const Node& n, const Node& page) {
    auto attr = [&](const QString& name, const QString& fallback) {
        return n.attribute(name, page.attribute(name, fallback));
    };
    QFont f(attr(QStringLiteral("Font.Name"), QStringLiteral("Arial")));
    double px = 13;
    const QString size = attr(QStringLiteral("Font.Size"), {});
    const QString height = attr(QStringLiteral("Font.Height"), {});
    if (!size.isEmpty())
        px = size.toDouble() * 96.0 / 72.0;
    else if (!height.isEmpty())
        px = std::abs(height.toDouble());
    // QFont needs a pixel size above zero. Text that is not a number reads as 0 and ends up as 1
    // here.
    f.setPixelSize(std::clamp(int(std::lround(px)), 1, 500));
    // The style is a set of bits added together: 5 is 1 + 4, bold and underlined.
    const int style = attr(QStringLiteral("Font.Style"), QStringLiteral("0")).toInt();
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    f.setStrikeOut(style & 8);
    return f;
}

QRectF rectOf(const Node& n) {
    return {n.number(QStringLiteral("Left")), n.number(QStringLiteral("Top")),
            n.number(QStringLiteral("Width")), n.number(QStringLiteral("Height"))};
}

// Names a band in error messages, falling back to its type so that the message still points
// somewhere when the band has no name.
QString bandName(const Node& n) {
    return n.name().isEmpty() ? n.type : n.name();
}

// ":Name" placeholders of a template query's statement as $1..$n, outside quotes and "::" casts.
QString numberParameters(const QString& sql, const QStringList& names, QStringList* order) {
    // With the names Id and Other, "a = :Id and b = :id and c = :Other" becomes "a = $1 and b = $1
    // and c = $2", and order holds Id, Other. The caller must bind the values in that order.
    QString out;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Quoted text is copied untouched. A doubled quote inside it closes and at once reopens
        // the quoted part, so it needs no case of its own.
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
            continue;
        }
        // Both colons are taken together; otherwise the second one would begin a placeholder and
        // "x::text" could lose its cast.
        if (c == u':' && i + 1 < sql.size() && sql[i + 1] == u':') {
            out += QStringLiteral("::");
            ++i;
            continue;
        }
        // The name must begin with a letter or underscore, so a colon before a digit, as in the
        // slice "a[1:2]", stays as it is.
        if (c == u':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            qsizetype j = i + 1;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            qsizetype k = -1;
            for (qsizetype p = 0; p < names.size(); ++p)
                if (names[p].compare(name, Qt::CaseInsensitive) == 0)
                    k = p;
            // A name that is not among the parameters falls through: the colon is copied below and
            // the rest of the name follows in later turns of the loop.
            if (k >= 0) {
                qsizetype pos = -1;
                for (qsizetype p = 0; p < order->size(); ++p)
                    if (order->at(p).compare(name, Qt::CaseInsensitive) == 0)
                        pos = p;
                // A repeated name reuses its first number, so each parameter is bound once however
                // often the statement mentions it.
                if (pos < 0) {
                    order->append(names[k]);
                    pos = order->size() - 1;
                }
                out += u'$' + QString::number(pos + 1);
                // The loop's own increment then lands on the first character after the name.
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// A data set as the bands and expressions see it. For a template query, dataset points to the
// owned object and query to its node. For a set handed in by the engine, owned and query stay null
// and the engine keeps the object.
struct Source {
    db::Dataset* dataset = nullptr;
    std::unique_ptr<db::Dataset> owned;
    const Node* query = nullptr;
    // Cleared by bandDataset() to make the next dataset() call run the query again.
    bool opened = false;
};

// The running state of one aggregate call in a memo text. The rows come from the band named here,
// while the band that prints the memo decides when the total is cleared; see bandAggregates_.
struct Accumulator {
    QString function;            // SUM, COUNT, MIN, MAX, AVG
    const Node* band = nullptr;  // the data band whose rows it takes
    const Expr* value = nullptr; // null for COUNT
    // Empty until the first value that is not null arrives. That differs from 0, so MIN and MAX
    // need no starting value.
    Variant total;
    long count = 0;
};

// The bands of a page around one master data band.
struct MasterSlot {
    std::vector<Node*> headers; // outer first
    Node* master = nullptr;
    // Run through in full for each master row, in this order.
    std::vector<Node*> details;
    std::vector<Node*> footers; // inner first
};

// The state of a single execute() call. As the script's Context it also answers the interpreter's
// callbacks for names, fields, functions, totals and object properties, so evaluating an
// expression can open a query or change the template in the middle of the layout.
class Run : public script::Context {
public:
    // Scripts write to tmpl_, the run's own Template object, while the engine is only read,
    // through a reference that must outlive the run.
    explicit Run(const ReportEngine::Impl& engine) : engine_(engine), tmpl_(engine.tmpl) {}

    // The order matters: compile() fills the tables that the callbacks read, the main script runs
    // before OnStartReport, and the pages come last because both may have changed variables or
    // object properties.
    PreparedReport execute() {
        if (tmpl_.root.type.isEmpty())
            throw ScriptError(QStringLiteral("Шаблон отчета не загружен"));
        compile();
        // Set up before any script code or query runs, so that the scope spans them all. finish()
        // is reached only after the last page is laid out; an exception leaves the rest to the
        // destructor.
        std::optional<ReadOnlyScope> readOnly;
        if (engine_.connection)
            readOnly.emplace(*engine_.connection);
        interpreter_ = std::make_unique<script::Interpreter>(program_.get(), *this);
        interpreter_->runMain();
        runHandler(tmpl_.root, QStringLiteral("OnStartReport"));
        for (Node* page : tmpl_.pages())
            layoutPage(*page);
        if (readOnly)
            readOnly->finish();
        // The number of pages is known only now, so the mark left by TotalPages is swapped for it
        // in every text, as often as it occurs.
        for (PreparedPage& p : pages_->pages)
            for (PageItem& item : p.items)
                item.text.replace(totalPagesMark, QString::number(pages_->pages.size()));
        return PreparedReport(pages_);
    }

    // Context.
    bool variable(const QString& name, Variant* value) override {
        // Names are looked up without regard to case, in a fixed order: page and line counters,
        // values set by the engine or the script, expressions of the template, declared names
        // without a value, then colours. False tells the interpreter that the name is not known
        // here.
        const QString upper = name.toUpper();
        if (upper == u"PAGE#" || upper == u"PAGE") {
            *value = Variant(std::int32_t(pageNumber_));
            return true;
        }
        // The result is text, not a number; execute() puts the real count in its place at the end.
        if (upper == u"TOTALPAGES#" || upper == u"TOTALPAGES") {
            *value = Variant(totalPagesMark);
            return true;
        }
        // The row number within the data band being printed, starting at 1. Rows rejected by a
        // filter are not counted.
        if (upper == u"LINE#" || upper == u"LINE") {
            *value = Variant(std::int32_t(line_));
            return true;
        }
        // This comes before the template's expressions, so a value assigned by the script hides
        // the expression of the same name from then on.
        if (variables_.contains(upper)) {
            *value = variables_.value(upper);
            return true;
        }
        // Evaluated anew at each use and not stored, so the result follows the current row and
        // page.
        if (variableExprs_.contains(upper)) {
            // Catches loops through several variables as well: if A uses B and B uses A, A is
            // still in the set when it is asked for the second time. Without this the recursion
            // would not end.
            if (evaluating_.contains(upper))
                throw ScriptError(QStringLiteral("Переменная «%1» ссылается сама на себя").arg(name));
            evaluating_.insert(upper);
            // Takes the name out again even when the evaluation throws.
            struct Done {
                QSet<QString>& s;
                QString n;
                ~Done() { s.remove(n); }
            } done{evaluating_, upper};
            *value = interpreter_->evaluate(*variableExprs_.at(upper));
            return true;
        }
        // A variable declared with a blank Value gives an empty result instead of counting as an
        // unknown name.
        if (variableNames_.contains(upper)) {
            *value = Variant();
            return true;
        }
        // Colour constants (clRed) stand for themselves; properties take them by name.
        if (upper.startsWith(u"CL") && colorOf(name, QColor(1, 2, 3)) != QColor(1, 2, 3)) {
            *value = Variant(name);
            return true;
        }
        // A name that starts with CL but is no colour also ends here: colorOf() hands back the
        // probe colour (1, 2, 3) for it, which the test above takes as "not recognised".
        return false;
    }
    // Reads the current row of the data set, which dataset() opens at the first use. The value
    // therefore depends on where the band loops in printSlot() have moved the cursor.
    Variant field(const QString& datasetName, const QString& fieldName) override {
        db::Dataset& ds = dataset(datasetName);
        if (ds.fieldIndex(fieldName) < 0)
            throw ScriptError(
                QStringLiteral("В наборе данных «%1» нет поля «%2»").arg(datasetName, fieldName));
        // An empty set has no row to read, so its fields are null; a misspelt field name has
        // already been reported by then.
        if (ds.eof() && ds.recordCount() == 0)
            return Variant::null();
        const db::Field f = ds.field(fieldName);
        return f.isNull() ? Variant::null() : f.asVariant();
    }
    // Functions registered with the engine are found by the name in upper case, so their keys must
    // be in upper case too. False means there is no such function.
    bool call(const QString& name, const std::vector<Variant>& args, Variant* result) override {
        auto it = engine_.functions.find(name.toUpper());
        if (it == engine_.functions.end())
            return false;
        *result = it->second(args);
        return true;
    }
    // The address of the call node is the key, so two equal SUM calls in different memos keep
    // separate totals. Entries are made only by compile(), from the memo texts as they stand at
    // that time.
    Variant aggregate(const Expr& call) override {
        auto it = accumulators_.find(&call);
        if (it == accumulators_.end())
            throw ScriptError(
                QStringLiteral("Функция %1 не относится ни к одной полосе данных").arg(call.name));
        const Accumulator& a = it->second;
        if (a.function == u"COUNT")
            return Variant(std::int64_t(a.count));
        // The average is formed when it is read; the accumulator holds only the sum and the row
        // count. No rows gives 0 instead of a division by zero.
        if (a.function == u"AVG")
            return a.count ? script::binary(QStringLiteral("/"), a.total, Variant(std::int64_t(a.count)))
                           : Variant(std::int32_t(0));
        // SUM, MIN and MAX show 0 while no value has come in.
        if (a.total.isEmpty())
            return Variant(std::int32_t(0));
        return a.total;
    }
    // Reads an object's attribute for the script. A missing Visible counts as true, as it does
    // when the object is printed.
    bool property(const QString& object, const QStringList& path, Variant* value) override {
        Node* n = tmpl_.root.find(object);
        if (!n || path.isEmpty())
            return false;
        const QString attr = attributeName(path);
        if (attr.compare(u"Visible", Qt::CaseInsensitive) == 0) {
            *value = Variant(n->flag(attr, true));
            return true;
        }
        const QString text = n->attribute(attr);
        bool ok = false;
        // An attribute that reads as a number goes through the script's own addition and takes the
        // type that gives. Text is left alone, so "007" keeps its zeros.
        const double d = text.toDouble(&ok);
        *value = ok && attr != u"Text"
                     ? script::binary(QStringLiteral("+"), Variant(d), Variant(std::int32_t(0)))
                     : Variant(text);
        return true;
    }
    // Writes into the run's template, so the change holds for every later printing of the object.
    // That is how an OnBeforePrint handler can hide a band or replace a text.
    bool setProperty(const QString& object, const QStringList& path, const Variant& value) override {
        Node* n = tmpl_.root.find(object);
        if (!n || path.isEmpty())
            return false;
        const QString attr = attributeName(path);
        QString text;
        if (value.kind() == Variant::Kind::Bool)
            text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else
            text = value.toString();
        n->setAttribute(attr, text);
        if (attr.compare(u"Text", Qt::CaseInsensitive) == 0) {
            // compiled again when printed; the old tree stays alive for the totals that point into it
            if (auto it = memoParts_.find(n); it != memoParts_.end()) {
                // Moving the vector keeps its elements at their old addresses, which accumulators_
                // and bandAggregates_ still refer to.
                retired_.push_back(std::move(it->second));
                memoParts_.erase(it);
            }
        }
        return true;
    }
    void setVariable(const QString& name, const Variant& value) override {
        variables_.insert(name.toUpper(), value);
    }

private:
    // Joins a property path with dots, so Font and Size become "Font.Size". The various ways to
    // write a memo's text all lead to the single attribute Text, the one that parts() compiles.
    static QString attributeName(const QStringList& path) {
        QString attr = path.join(u'.');
        if (attr.compare(u"Memo.Text", Qt::CaseInsensitive) == 0 ||
            attr.compare(u"Lines.Text", Qt::CaseInsensitive) == 0 ||
            attr.compare(u"Memo", Qt::CaseInsensitive) == 0)
            return QStringLiteral("Text");
        return attr;
    }

    // Parses the script, variables, query parameters, band conditions and memo texts up front, so
    // a mistake in any of them stops the run before script code or a query is executed.
    void compile() {
        QString error;
        program_ = script::compileScript(tmpl_.script(), &error);
        if (!program_)
            throw ScriptError(error);
        // These go in first so that the check below can see them: a value supplied by the engine
        // replaces the template's own expression, which is then not even compiled.
        for (auto it = engine_.variables.begin(); it != engine_.variables.end(); ++it)
            variables_.insert(it.key(), it->second);
        for (const Node& list : tmpl_.root.children) {
            if (list.type != u"Variables")
                continue;
            for (const Node& item : list.children) {
                const QString name = item.name();
                const QString upper = name.toUpper();
                // Noted before the checks below, so that variable() also knows names that have no
                // expression.
                variableNames_.insert(upper);
                const QString expr = item.attribute(QStringLiteral("Value")).trimmed();
                if (expr.isEmpty() || variables_.contains(upper))
                    continue;
                auto e = script::compileExpression(expr, &error);
                if (!e)
                    throw ScriptError(QStringLiteral("Переменная «%1»: %2").arg(name, error));
                variableExprs_[upper] = std::move(e);
            }
        }
        for (const Node& page : tmpl_.root.children)
            if (elementKind(page.type) == ElementKind::DataPage)
                for (const Node& q : page.children)
                    if (elementKind(q.type) == ElementKind::Query)
                        registerQuery(q);
        for (Node* page : tmpl_.pages())
            for (Node& band : page->children) {
                compileBand(band);
                // Collected here, before any row is read, because accumulate() must know every
                // total from the first row on.
                for (Node& object : band.children)
                    if (elementKind(object.type) == ElementKind::Memo)
                        collectAggregates(band, *page, parts(object));
            }
    }

    // Only records the query and compiles its parameters; the statement runs at the first
    // dataset() call. Since dataset() looks in sources_ first, a template query hides an engine
    // data set of the same name.
    void registerQuery(const Node& q) {
        const QString name = q.attribute(QStringLiteral("UserName"), q.name());
        if (name.isEmpty())
            throw ScriptError(QStringLiteral("У запроса шаблона нет имени"));
        Source& s = sources_[name.toUpper()];
        s.query = &q;
        // Parameters sit two levels down: the query's children are lists, and the lists hold the
        // items.
        for (const Node& params : q.children)
            for (const Node& item : params.children) {
                QString error;
                auto e = script::compileExpression(item.attribute(QStringLiteral("Expression")), &error);
                if (!e)
                    throw ScriptError(
                        QStringLiteral("Параметр «%1» запроса «%2»: %3").arg(item.name(), name, error));
                paramExprs_[&item] = std::move(e);
            }
    }

    // Condition is later read for group headers, where a change of its value starts a new group;
    // Filter is read for master and detail bands, where it decides which rows are printed.
    void compileBand(const Node& band) {
        for (const char* attr : {"Condition", "Filter"}) {
            const QString text = band.attribute(QLatin1String(attr)).trimmed();
            if (text.isEmpty())
                continue;
            QString error;
            auto e = script::compileExpression(text, &error);
            if (!e)
                throw ScriptError(QStringLiteral("Полоса «%1»: %2").arg(bandName(band), error));
            (QLatin1String(attr) == u"Condition" ? conditions_ : filters_)[&band] = std::move(e);
        }
    }

    // Compiles a memo's text at the first request and keeps the result until setProperty() changes
    // the text. Adding other memos does not disturb the returned reference, since std::map leaves
    // its elements in place.
    const std::vector<TextPart>& parts(const Node& memo) {
        auto it = memoParts_.find(&memo);
        if (it != memoParts_.end())
            return it->second;
        std::vector<TextPart> p;
        QString error;
        // With expressions switched off the whole text becomes one literal part, so characters
        // that would begin an expression are printed as they are.
        if (memo.flag(QStringLiteral("AllowExpressions"), true)) {
            if (!script::compileText(memo.attribute(QStringLiteral("Text")), &p, &error))
                throw ScriptError(QStringLiteral("Объект «%1»: %2").arg(memo.name(), error));
        } else {
            p.push_back({memo.attribute(QStringLiteral("Text")), nullptr, {}});
        }
        return memoParts_[&memo] = std::move(p);
    }

    // Walks an expression tree and sets up an accumulator for each aggregate call. Two bands are
    // involved: `band` holds the memo and clears the total once printed, while the band named in
    // the call supplies the rows. A SUM over a detail band, placed in a group footer, therefore
    // adds up the details of one group.
    void collectExpr(const Expr& e, const Node& band, const Node& page) {
        if (e.kind == Expr::Kind::Call && script::isAggregate(e.name)) {
            Accumulator a;
            a.function = e.name.toUpper();
            const bool count = a.function == u"COUNT";
            // COUNT takes the band as its first argument and no value; the other functions take
            // the value first and the band second.
            const size_t bandArg = count ? 0 : 1;
            if (!count) {
                if (e.args.empty())
                    throw ScriptError(QStringLiteral("Функции %1 нужно значение").arg(e.name));
                a.value = e.args[0].get();
            }
            const Node* data = nullptr;
            if (e.args.size() > bandArg) {
                // The band may be written as a bare name or as a constant such as a string.
                const Expr& b = *e.args[bandArg];
                const QString name = b.kind == Expr::Kind::Name ? b.name : b.value.toString();
                data = tmpl_.root.find(name);
                if (!data || (elementKind(data->type) != ElementKind::MasterData &&
                              elementKind(data->type) != ElementKind::DetailData))
                    throw ScriptError(
                        QStringLiteral("Функция %1: «%2» не является полосой данных").arg(e.name, name));
            } else {
                // With no band named, the call belongs to the first master band of the page in
                // template order, not in order of height.
                for (const Node& n : page.children)
                    if (!data && elementKind(n.type) == ElementKind::MasterData)
                        data = &n;
                if (!data)
                    throw ScriptError(
                        QStringLiteral("Функции %1 не к чему относиться: на странице нет полосы данных")
                            .arg(e.name));
            }
            a.band = data;
            accumulators_[&e] = a;
            bandAggregates_[&band].push_back(&e);
            // The value may itself contain an aggregate, which needs its own accumulator. The band
            // argument is not searched.
            if (a.value)
                collectExpr(*a.value, band, page);
            return;
        }
        for (const auto& arg : e.args)
            collectExpr(*arg, band, page);
    }
    void collectAggregates(const Node& band, const Node& page, const std::vector<TextPart>& p) {
        for (const TextPart& part : p)
            if (part.expr)
                collectExpr(*part.expr, band, page);
    }

    // Finds a data set by name without regard to case and opens a template query on first use. A
    // set from the engine is entered into sources_ as already opened, because it has no query to
    // run.
    db::Dataset& dataset(const QString& name) {
        const QString upper = name.toUpper();
        auto it = sources_.find(upper);
        if (it == sources_.end()) {
            if (db::Dataset* ds = engine_.datasets.value(upper)) {
                Source& s = sources_[upper];
                s.dataset = ds;
                s.opened = true;
                return *ds;
            }
            throw ScriptError(QStringLiteral("Набор данных «%1» не найден").arg(name));
        }
        if (!it->second.opened)
            openQuery(it->second, name);
        return *it->second.dataset;
    }

    // Runs a template query with its parameters evaluated at this moment, so they can use the
    // fields of the current master row. Parameters that the statement does not mention are not
    // evaluated.
    void openQuery(Source& s, const QString& name) {
        if (!engine_.connection)
            throw ScriptError(QStringLiteral("Запрос «%1»: нет соединения с базой данных").arg(name));
        QStringList names;
        std::vector<const Node*> items;
        for (const Node& params : s.query->children)
            for (const Node& item : params.children) {
                names << item.name();
                items.push_back(&item);
            }
        QStringList order;
        const QString sql = numberParameters(s.query->attribute(QStringLiteral("SQL.Text")), names, &order);
        std::vector<Variant> values;
        // Values are added in the order of the $ numbers. For a statement that uses :B, :A and :B
        // again, order is B, A and exactly two values are bound.
        for (const QString& n : order)
            for (const Node* item : items)
                if (item->name().compare(n, Qt::CaseInsensitive) == 0) {
                    values.push_back(interpreter_->evaluate(*paramExprs_.at(item)));
                    break;
                }
        // The Dataset object is kept when the query runs again, so pointers to it stay valid.
        if (!s.owned)
            s.owned = std::make_unique<db::Dataset>(engine_.connection);
        s.dataset = s.owned.get();
        s.dataset->setSql(sql);
        s.dataset->setParams(std::move(values));
        if (!s.dataset->open())
            throw ScriptError(QStringLiteral("Запрос «%1»: %2").arg(name, s.dataset->lastError().text()));
        s.opened = true;
    }

    // Queries with parameters are run again for every row of the band that prints them.
    db::Dataset* bandDataset(const Node& band) {
        // A band without a data set gets null, which the row loop takes as "print once".
        const QString name =
            band.attribute(QStringLiteral("DataSetName"), band.attribute(QStringLiteral("DataSet")));
        if (name.isEmpty())
            return nullptr;
        auto it = sources_.find(name.toUpper());
        // Sets that came from the engine have no query node and are never marked for another run
        // here.
        if (it != sources_.end() && it->second.query) {
            bool parametrized = false;
            for (const Node& p : it->second.query->children)
                parametrized = parametrized || !p.children.empty();
            // dataset() below then runs the query with the present values. A detail query with the
            // master's key as parameter thus returns the rows of the current master row.
            if (parametrized)
                it->second.opened = false;
        }
        try {
            return &dataset(name);
        } catch (const ScriptError& e) {
            throw ScriptError(QStringLiteral("Полоса «%1»: %2").arg(bandName(band), e.text()));
        }
    }

    // Calls the script procedure named in the event attribute, with the object's name as its only
    // argument. No name means no handler; a name that the script does not define is an error.
    void runHandler(const Node& node, const QString& event) {
        const QString name = node.attribute(event).trimmed();
        if (name.isEmpty())
            return;
        if (!interpreter_->callProcedure(name, {Variant(node.name())}))
            throw ScriptError(QStringLiteral("В скрипте нет процедуры «%1» (%2 объекта «%3»)")
                                  .arg(name, event, node.name()));
    }

    // Pages.
    void layoutPage(Node& page) {
        // One template page grows into as many printed pages as its bands need. page_ also serves
        // memoItems(), which takes missing font attributes from the page.
        page_ = &page;
        pageWidth_ = page.number(QStringLiteral("PaperWidth"), 210);
        pageHeight_ = page.number(QStringLiteral("PaperHeight"), 297);
        // The sides are swapped only when the sheet is still upright, so a size already stored as
        // landscape is not turned back.
        if (page.attribute(QStringLiteral("Orientation")) == u"poLandscape" && pageWidth_ < pageHeight_)
            std::swap(pageWidth_, pageHeight_);
        if (pageWidth_ <= 0 || pageHeight_ <= 0 || pageWidth_ > 5000 || pageHeight_ > 5000)
            throw ScriptError(QStringLiteral("Неверный размер страницы «%1»").arg(page.name()));
        // Paper size and margins are in millimetres; band positions use layout units. With the
        // defaults the bands run from 10 mm to 297 - 10 = 287 mm below the top edge.
        left_ = page.number(QStringLiteral("LeftMargin"), 10) * unitsPerMm;
        top_ = page.number(QStringLiteral("TopMargin"), 10) * unitsPerMm;
        bottom_ = (pageHeight_ - page.number(QStringLiteral("BottomMargin"), 10)) * unitsPerMm;

        std::vector<Node*> bands;
        for (Node& n : page.children)
            bands.push_back(&n);
        // The position on the template page decides both the printing order and which bands belong
        // together. The sort is stable, so bands with equal Top keep their order in the template.
        std::stable_sort(bands.begin(), bands.end(), [](const Node* a, const Node* b) {
            return a->number(QStringLiteral("Top")) < b->number(QStringLiteral("Top"));
        });
        Node* title = nullptr;
        Node* summary = nullptr;
        // Cleared because they would otherwise still point to the bands of the previous template
        // page.
        header_ = footer_ = nullptr;
        std::vector<MasterSlot> masters;
        std::vector<Node*> pendingHeaders;
        for (Node* b : bands) {
            switch (elementKind(b->type)) {
            case ElementKind::ReportTitle:
                title = title ? title : b;
                break;
            case ElementKind::ReportSummary:
                summary = summary ? summary : b;
                break;
            case ElementKind::PageHeader:
                header_ = header_ ? header_ : b;
                break;
            case ElementKind::PageFooter:
                footer_ = footer_ ? footer_ : b;
                break;
            // Group headers wait for the next master band below them; details and footers join the
            // last master above. Headers H1 and H2, then a master, then footers F1 and F2 give a
            // slot where F1 closes the inner group H2 and F2 closes H1.
            case ElementKind::GroupHeader:
                pendingHeaders.push_back(b);
                break;
            case ElementKind::MasterData:
                masters.push_back({pendingHeaders, b, {}, {}});
                pendingHeaders.clear();
                break;
            case ElementKind::DetailData:
                if (masters.empty())
                    throw ScriptError(
                        QStringLiteral("Полоса «%1» стоит выше главной полосы данных").arg(bandName(*b)));
                masters.back().details.push_back(b);
                break;
            case ElementKind::GroupFooter:
                if (masters.empty())
                    throw ScriptError(
                        QStringLiteral("Полоса «%1» стоит выше полосы данных").arg(bandName(*b)));
                masters.back().footers.push_back(b);
                break;
            default:
                break;
            }
        }
        // Headers still waiting at the end have no rows that could form a group.
        if (!pendingHeaders.empty())
            throw ScriptError(
                QStringLiteral("Группа «%1» не имеет полосы данных").arg(bandName(*pendingHeaders.front())));

        // The page starts without its header because the report title goes above it.
        startPage(false);
        if (title)
            printBand(*title);
        // PrintOnFirstPage is looked at only here; pages begun by newPage() print the header
        // without asking.
        if (header_ && header_->flag(QStringLiteral("PrintOnFirstPage"), true))
            printBand(*header_);
        for (MasterSlot& slot : masters)
            printSlot(slot);
        if (summary)
            printBand(*summary);
        finishPage();
    }

    // Adds an empty page and sets the vertical bounds for the bands to come. It needs the page
    // size and margins that layoutPage() has worked out.
    void startPage(bool withHeader) {
        if (int(pages_->pages.size()) >= maxPages)
            throw ScriptError(QStringLiteral("Отчет получился длиннее %1 страниц").arg(maxPages));
        pages_->pages.push_back(PreparedPage{QSizeF(pageWidth_, pageHeight_), {}});
        pageNumber_ = int(pages_->pages.size());
        y_ = top_;
        // Set before the header is printed: with y_ equal to pageTop_, printBand() sees a fresh
        // page and does not start another one for the header.
        pageTop_ = y_;
        // Keeps room for the footer, so the other bands must end above it.
        limit_ = bottom_ - (footer_ ? footer_->number(QStringLiteral("Height")) : 0);
        if (withHeader && header_)
            printBand(*header_);
        // Now below the header, so a page that holds nothing but its header still counts as fresh.
        pageTop_ = y_;
    }

    // Puts the footer into the space kept for it, however far up the last band ended. Passing true
    // rules out a page break, which would call finishPage() again and never end.
    void finishPage() {
        if (footer_) {
            y_ = limit_;
            const double saved = limit_;
            limit_ = bottom_;
            printBand(*footer_, true);
            limit_ = saved;
        }
    }

    void newPage() {
        finishPage();
        startPage(true);
    }

    // Prints a master band with its groups and details. For each row it finds the outermost group
    // that changed, closes the old groups, opens the new ones, then prints the row and its
    // details.
    void printSlot(MasterSlot& slot) {
        db::Dataset* ds = bandDataset(*slot.master);
        const size_t levels = slot.headers.size();
        std::vector<Variant> last(levels);
        bool any = false;
        line_ = 0;
        // Calls `each` once for every row that passes the band's filter, or exactly once without a
        // data set. `each` must leave the cursor on the row where it found it, since next() steps
        // on from there.
        auto rowLoop = [&](db::Dataset* set, const Node& band, const std::function<void()>& each) {
            if (!set) {
                each();
                return;
            }
            // Goes back to the first row each time, so a detail set without parameters is read
            // from the start for every master row.
            if (!set->first())
                throw ScriptError(
                    QStringLiteral("Полоса «%1»: %2").arg(bandName(band), set->lastError().text()));
            while (!set->eof()) {
                if (!filters_.count(&band) || interpreter_->evaluate(*filters_.at(&band)).toBool())
                    each();
                if (!set->next())
                    throw ScriptError(
                        QStringLiteral("Полоса «%1»: %2").arg(bandName(band), set->lastError().text()));
            }
        };
        rowLoop(ds, *slot.master, [&] {
            std::vector<Variant> values(levels);
            for (size_t i = 0; i < levels; ++i)
                values[i] = conditions_.count(slot.headers[i])
                                ? evaluateIn(*slot.headers[i], *conditions_.at(slot.headers[i]))
                                : Variant();
            // The first level whose value differs, or `levels` if none does; the first row opens
            // all groups. Going from (A, 1) to (A, 2) gives 1, so only the inner group changes;
            // going to (B, 1) gives 0, so both do. Kinds are compared too, so values of different
            // kinds count as a change.
            size_t changed = levels;
            for (size_t i = 0; i < levels && changed == levels; ++i)
                if (!any || !(values[i] == last[i]) || values[i].kind() != last[i].kind())
                    changed = i;
            if (any && changed < levels) {
                // the footers show the last row of their group
                if (ds && !ds->prior())
                    throw ScriptError(QStringLiteral("Полоса «%1»: %2")
                                          .arg(bandName(*slot.master), ds->lastError().text()));
                // Must come before accumulate() for the new row: the totals then hold just the old
                // group, and printing the footers clears them.
                printFooters(slot, changed);
                // Back to the row that began the new group, which the headers and the master band
                // are about to show.
                if (ds && !ds->next())
                    throw ScriptError(QStringLiteral("Полоса «%1»: %2")
                                          .arg(bandName(*slot.master), ds->lastError().text()));
            }
            for (size_t i = changed; i < levels; ++i)
                printBand(*slot.headers[i]);
            last = values;
            any = true;
            // Counts on through all groups; only the start of the slot sets it to zero.
            ++line_;
            // Comes before printing, so a total shown in the band itself already includes the
            // current row.
            accumulate(*slot.master);
            printBand(*slot.master);
            // The details use line_ for their own numbering, so the master's number is put back
            // afterwards.
            const int masterLine = line_;
            for (Node* detail : slot.details) {
                // Asked for again at each master row, because this is where a query with
                // parameters is run again.
                db::Dataset* dds = bandDataset(*detail);
                line_ = 0;
                rowLoop(dds, *detail, [&] {
                    ++line_;
                    accumulate(*detail);
                    printBand(*detail);
                });
            }
            line_ = masterLine;
        });
        // Closes all groups after the last row. If no row was printed, neither headers nor footers
        // appear.
        if (any)
            printFooters(slot, 0);
    }

    // Footers of the groups from level `from` inward, innermost first.
    void printFooters(MasterSlot& slot, size_t from) {
        const size_t levels = slot.headers.size();
        // The test compares before it decrements, so the unsigned index stops at `from` without
        // passing below zero.
        for (size_t i = levels; i-- > from;) {
            // Footers are stored inner first and headers outer first, so the index is mirrored:
            // with two levels, level 1 uses footer 0 and level 0 uses footer 1. Levels that have
            // no footer are skipped.
            const size_t footer = levels - 1 - i;
            if (footer < slot.footers.size())
                printBand(*slot.footers[footer]);
        }
    }

    Variant evaluateIn(const Node& band, const Expr& e) {
        try {
            return interpreter_->evaluate(e);
        } catch (const ScriptError& err) {
            throw ScriptError(QStringLiteral("Полоса «%1»: %2").arg(bandName(band), err.text()));
        }
    }

    // Takes the current row into every total fed by this band. printSlot() calls it once for each
    // row that passes the filter.
    void accumulate(const Node& band) {
        for (auto& [expr, a] : accumulators_) {
            if (a.band != &band)
                continue;
            ++a.count;
            if (!a.value)
                continue;
            Variant v;
            try {
                v = interpreter_->evaluate(*a.value);
            } catch (const ScriptError& err) {
                throw ScriptError(
                    QStringLiteral("Функция %1 полосы «%2»: %3").arg(a.function, bandName(band), err.text()));
            }
            // Such values leave the total untouched, so it can stay empty even after several rows.
            if (v.isNull() || v.isEmpty())
                continue;
            // The first value becomes the total whatever the function. For MIN over 5, 3, 7 the
            // total goes 5, 3, 3.
            if (a.total.isEmpty())
                a.total = v;
            else if (a.function == u"SUM" || a.function == u"AVG")
                a.total = script::binary(QStringLiteral("+"), a.total, v);
            else if (a.function == u"MIN" && script::binary(QStringLiteral("<"), v, a.total).toBool())
                a.total = v;
            else if (a.function == u"MAX" && script::binary(QStringLiteral(">"), v, a.total).toBool())
                a.total = v;
        }
    }

    // Prints one band at y_ and moves y_ below it. The handler runs first because it may change
    // the height, the visibility or the texts that are read afterwards.
    void printBand(Node& band, bool isFooter = false) {
        try {
            runHandler(band, QStringLiteral("OnBeforePrint"));
        } catch (const ScriptError& e) {
            throw ScriptError(QStringLiteral("Полоса «%1»: %2").arg(bandName(band), e.text()));
        }
        // A hidden band takes no space and leaves before the reset at the end, so its totals run
        // on until it is next printed.
        if (!band.flag(QStringLiteral("Visible"), true))
            return;
        // On a fresh page the break is skipped, as it would leave an empty page behind. The 0.01
        // absorbs rounding in the coordinates.
        if (!isFooter && band.flag(QStringLiteral("StartNewPage"), false) && y_ > pageTop_ + 0.01)
            newPage();
        const double height = std::max(0.0, band.number(QStringLiteral("Height")));
        // The height of a fixed band is known beforehand, so the break can come before its texts
        // are evaluated and they see the right page number. A band taller than a whole page is
        // printed on a fresh page anyway; breaking again would not help.
        if (!isFooter && !band.flag(QStringLiteral("Stretched"), false) && y_ + height > limit_ + 0.01 &&
            y_ > pageTop_ + 0.01)
            newPage();
        std::vector<PageItem> items = bandItems(band);
        double used = height;
        if (band.flag(QStringLiteral("Stretched"), false)) {
            // Item positions are still relative to the band, so the lowest bottom edge is the
            // height needed. A band of height 20 with a memo from 2 to 42 takes 42.
            for (const PageItem& i : items)
                used = std::max(used, i.rect.bottom());
            if (y_ + used > limit_ + 0.01 && y_ > pageTop_ + 0.01 && !isFooter) {
                newPage();
                // Built again because the texts may show the page number, which has just changed.
                // The objects' handlers also run a second time.
                items = bandItems(band);
            }
        }
        // Taken only after every possible newPage(): adding a page can move the list's elements
        // and would leave an earlier reference dangling.
        auto& out = pages_->pages.back().items;
        for (PageItem& i : items) {
            i.rect.translate(left_, y_);
            out.push_back(std::move(i));
        }
        y_ += used;
        // Totals printed in this band start over now. This makes a group footer show its own group
        // only, while an outer footer with the same SUM keeps adding.
        if (auto it = bandAggregates_.find(&band); it != bandAggregates_.end())
            for (const Expr* e : it->second) {
                Accumulator& a = accumulators_.at(e);
                a.total = Variant();
                a.count = 0;
            }
    }

    // Builds the drawing items of a band in coordinates relative to the band; printBand() moves
    // them to their place. Nothing is added to the page here, so the result can be thrown away and
    // built again.
    std::vector<PageItem> bandItems(Node& band) {
        std::vector<PageItem> items;
        for (Node& object : band.children) {
            try {
                // Called before Visible is read, so the handler can show or hide its own object.
                runHandler(object, QStringLiteral("OnBeforePrint"));
                if (object.flag(QStringLiteral("Visible"), true))
                    objectItems(object, band, items);
            } catch (const ScriptError& e) {
                throw ScriptError(QStringLiteral("Объект «%1»: %2").arg(object.name(), e.text()));
            }
        }
        return items;
    }

    void objectItems(const Node& o, Node& band, std::vector<PageItem>& items) {
        const QRectF r = rectOf(o);
        switch (elementKind(o.type)) {
        case ElementKind::Memo:
            memoItems(o, band, r, items);
            break;
        case ElementKind::Line: {
            PageItem i;
            i.kind = PageItem::Kind::Line;
            i.rect = QRectF(r.topLeft(), r.bottomRight());
            i.frameWidth = o.number(QStringLiteral("Frame.Width"), 1);
            i.color = colorOf(o.attribute(QStringLiteral("Frame.Color")), Qt::black);
            items.push_back(i);
            break;
        }
        case ElementKind::Shape: {
            PageItem i;
            const QString shape = o.attribute(QStringLiteral("Shape"), QStringLiteral("skRectangle"));
            // Shapes other than these two are drawn as plain rectangles.
            i.kind = shape == u"skEllipse"          ? PageItem::Kind::Ellipse
                     : shape == u"skRoundRectangle" ? PageItem::Kind::RoundRect
                                                    : PageItem::Kind::Rect;
            i.rect = r;
            i.fill = colorOf(o.attribute(QStringLiteral("Color")), QColor());
            i.frameWidth = o.number(QStringLiteral("Frame.Width"), 1);
            i.frameColor = colorOf(o.attribute(QStringLiteral("Frame.Color")), Qt::black);
            items.push_back(i);
            break;
        }
        case ElementKind::Picture: {
            PageItem i;
            i.kind = PageItem::Kind::Image;
            i.rect = r;
            i.keepAspect = o.flag(QStringLiteral("KeepAspectRatio"), true);
            const QString field = o.attribute(QStringLiteral("DataField"));
            // A field name takes precedence over the picture stored in the template.
            if (!field.isEmpty()) {
                db::Dataset& ds = dataset(
                    o.attribute(QStringLiteral("DataSetName"), o.attribute(QStringLiteral("DataSet"))));
                if (ds.fieldIndex(field) < 0)
                    throw ScriptError(QStringLiteral("В наборе данных нет поля «%1»").arg(field));
                // An empty set or a null field leaves the image null, and then no item is added.
                if (ds.recordCount() > 0 && !ds.field(field).isNull())
                    i.image = QImage::fromData(ds.field(field).asBytes());
            } else {
                // QByteArray::fromHex() skips characters that are not hex digits, so line breaks
                // in the stored text do no harm.
                i.image = QImage::fromData(
                    QByteArray::fromHex(o.attribute(QStringLiteral("Picture.Data")).toLatin1()));
            }
            if (!i.image.isNull())
                items.push_back(i);
            break;
        }
        case ElementKind::Barcode:
        case ElementKind::QRCode:
            barcodeItems(o, r, items);
            break;
        default:
            break;
        }
        (void)band;
    }

    // An Expression is used before the object's text or field. It is compiled at each printing,
    // and its result takes the script's plain form without the display format.
    QString codeText(const Node& o) {
        const QString expr = o.attribute(QStringLiteral("Expression")).trimmed();
        if (!expr.isEmpty()) {
            QString error;
            auto e = script::compileExpression(expr, &error);
            if (!e)
                throw ScriptError(error);
            return script::displayText(interpreter_->evaluate(*e));
        }
        return evaluateText(o);
    }

    // A QR code becomes one image, an EAN-13 code a row of black rectangles with the digits below.
    // BarType decides which; the element's type only supplies the default.
    void barcodeItems(const Node& o, const QRectF& r, std::vector<PageItem>& items) {
        const QString text = codeText(o);
        const QString type = o.attribute(QStringLiteral("BarType"), elementKind(o.type) == ElementKind::QRCode
                                                                        ? QStringLiteral("bcCodeQR")
                                                                        : QStringLiteral("bcCodeEAN13"));
        if (type == u"bcCodeQR") {
            PageItem i;
            i.kind = PageItem::Kind::Image;
            i.rect = r;
            i.keepAspect = true;
            i.image = qrImage(text);
            // Empty text prints nothing, while a missing image for any other text means that it
            // did not fit.
            if (i.image.isNull() && !text.isEmpty())
                throw ScriptError(QStringLiteral("Текст не помещается в QR-код"));
            if (!i.image.isNull())
                items.push_back(i);
            return;
        }
        if (type != u"bcCodeEAN13")
            throw ScriptError(QStringLiteral("Вид штрихкода «%1» не поддерживается").arg(type));
        QString full;
        const auto modules = ean13Modules(text, &full);
        if (!modules)
            throw ScriptError(QStringLiteral("«%1» не является кодом EAN-13").arg(text));
        const bool showText = o.flag(QStringLiteral("ShowText"), true);
        // The digits take a third of the height but at most 12 units: a height of 30 leaves 20 for
        // the bars, a height of 60 leaves 48.
        const double textHeight = showText ? std::min(12.0, r.height() / 3) : 0;
        // The string has one character per module, so the code fills the object's width exactly:
        // 95 modules over 190 units are 2 units each.
        const double w = r.width() / modules->size();
        for (qsizetype k = 0; k < modules->size(); ++k) {
            if (modules->at(k) != u'1')
                continue;
            PageItem bar;
            bar.kind = PageItem::Kind::Rect;
            bar.rect = QRectF(r.left() + k * w, r.top(), w, r.height() - textHeight);
            bar.fill = Qt::black;
            // No outline, which would widen the bars and narrow the gaps between them.
            bar.frameWidth = 0;
            items.push_back(bar);
        }
        if (showText) {
            PageItem t;
            t.rect = QRectF(r.left(), r.bottom() - textHeight, r.width(), textHeight);
            t.text = full;
            t.font = QFont(QStringLiteral("DejaVu Sans"));
            // One less than the strip, and at least 1 because QFont does not accept a pixel size
            // of zero.
            t.font.setPixelSize(std::max(1, int(textHeight - 1)));
            t.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
            items.push_back(t);
        }
    }

    // Gives the text of a memo: either one formatted field or the text parts joined together.
    // `single` receives the raw value when the whole text is one field or one expression, and is
    // left alone otherwise.
    QString evaluateText(const Node& memo, Variant* single = nullptr) {
        const QString kind = memo.attribute(QStringLiteral("DisplayFormat.Kind"), QStringLiteral("fkText"));
        const QString spec = memo.attribute(QStringLiteral("DisplayFormat.FormatStr"));
        const bool hideZeros = memo.flag(QStringLiteral("HideZeros"), false);
        const QString field = memo.attribute(QStringLiteral("DataField"));
        // The display format applies to each value by itself, not to the joined text. HideZeros
        // blanks numeric zeros only; a text "0" stays.
        auto show = [&](const Variant& v) {
            if (hideZeros && v.isNumeric() &&
                script::binary(QStringLiteral("="), v, Variant(std::int32_t(0))).toBool())
                return QString();
            return formatValue(kind, spec, v);
        };
        // The field is used only while Text is empty, so a text set by the script replaces it.
        if (!field.isEmpty() && memo.attribute(QStringLiteral("Text")).isEmpty()) {
            const Variant v = this->field(
                memo.attribute(QStringLiteral("DataSetName"), memo.attribute(QStringLiteral("DataSet"))),
                field);
            if (single)
                *single = v;
            return show(v);
        }
        const std::vector<TextPart>& p = parts(memo);
        QString out;
        for (const TextPart& part : p) {
            if (!part.expr) {
                out += part.literal;
                continue;
            }
            Variant v;
            try {
                v = interpreter_->evaluate(*part.expr);
            } catch (const ScriptError& e) {
                throw ScriptError(QStringLiteral("ошибка в выражении «%1»: %2").arg(part.source, e.text()));
            }
            // A text such as "Sum: " followed by an expression has two parts and so no single
            // value.
            if (single && p.size() == 1)
                *single = v;
            out += show(v);
        }
        return out;
    }

    void memoItems(const Node& o, Node& band, const QRectF& r, std::vector<PageItem>& items) {
        PageItem i;
        i.kind = PageItem::Kind::Text;
        i.rect = r;
        i.text = evaluateText(o, &i.value);
        // Only a plain number is kept beside the text; dates and everything else are left as text.
        if (!i.value.isNumeric() || i.value.kind() == Variant::Kind::Date)
            i.value = Variant();
        i.numberFormat = spreadsheetPattern(o.attribute(QStringLiteral("DisplayFormat.Kind")),
                                            o.attribute(QStringLiteral("DisplayFormat.FormatStr")));
        i.font = fontOf(o, *page_);
        i.color = colorOf(o.attribute(QStringLiteral("Font.Color")), Qt::black);
        i.fill = colorOf(o.attribute(QStringLiteral("Color")), QColor());
        // Only the four lowest bits are kept, so 31 becomes 15.
        i.frame = o.attribute(QStringLiteral("Frame.Typ"), QStringLiteral("0")).toInt() & 15;
        i.frameWidth = o.number(QStringLiteral("Frame.Width"), 1);
        i.frameColor = colorOf(o.attribute(QStringLiteral("Frame.Color")), Qt::black);
        i.wordWrap = o.flag(QStringLiteral("WordWrap"), true);
        const QString h = o.attribute(QStringLiteral("HAlign"), QStringLiteral("haLeft"));
        const QString v = o.attribute(QStringLiteral("VAlign"), QStringLiteral("vaTop"));
        // Block text is marked separately, and its alignment falls through to left.
        i.justify = h == u"haBlock";
        i.alignment = (h == u"haCenter"  ? Qt::AlignHCenter
                       : h == u"haRight" ? Qt::AlignRight
                                         : Qt::AlignLeft) |
                      (v == u"vaCenter"   ? Qt::AlignVCenter
                       : v == u"vaBottom" ? Qt::AlignBottom
                                          : Qt::AlignTop);
        // Measures the wrapped text at the object's width less 4 units, with a height large enough
        // not to limit it. The memo grows but never shrinks: at height 18, text that needs 45
        // gives 47. printBand() then stretches the band to match.
        if (band.flag(QStringLiteral("Stretched"), false) && i.wordWrap) {
            const QFontMetricsF fm(i.font);
            const QRectF need = fm.boundingRect(QRectF(0, 0, std::max(1.0, r.width() - 4), 1e6),
                                                Qt::TextWordWrap | i.alignment, i.text);
            i.rect.setHeight(std::max(r.height(), need.height() + 2));
        }
        items.push_back(i);
    }

    const ReportEngine::Impl& engine_;
    // The maps below use the addresses of its nodes as keys, so nodes may change their attributes
    // but must not be added, removed or moved after compile().
    Template tmpl_;
    // Declared before the interpreter, which holds a plain pointer to it, so that it is destroyed
    // after the interpreter.
    std::unique_ptr<script::Program> program_;
    std::unique_ptr<script::Interpreter> interpreter_;
    // Keys are in upper case here and in the other tables kept by name, because the lookups
    // convert the name first.
    QHash<QString, Variant> variables_;
    std::map<QString, std::unique_ptr<Expr>> variableExprs_;
    QSet<QString> variableNames_;
    QSet<QString> evaluating_;
    // A std::map so that a Source stays in place: openQuery() holds a reference to one while its
    // parameters may bring further sources into the map.
    std::map<QString, Source> sources_;
    std::map<const Node*, std::unique_ptr<Expr>> paramExprs_;
    std::map<const Node*, std::unique_ptr<Expr>> conditions_;
    std::map<const Node*, std::unique_ptr<Expr>> filters_;
    std::map<const Node*, std::vector<TextPart>> memoParts_;
    std::vector<std::vector<TextPart>> retired_;
    std::map<const Expr*, Accumulator> accumulators_;
    // For each printing band, the calls whose totals are cleared after it is printed.
    std::map<const Node*, std::vector<const Expr*>> bandAggregates_;
    // Shared with the PreparedReport that execute() returns, so the pages outlive the run.
    std::shared_ptr<PreparedPages> pages_ = std::make_shared<PreparedPages>();

    Node* page_ = nullptr;
    Node* header_ = nullptr;
    Node* footer_ = nullptr;
    double pageWidth_ = 210, pageHeight_ = 297;
    // Layout units from the top left corner of the sheet: y_ is where the next band goes, limit_
    // the lowest edge it may reach, and pageTop_ the value of y_ on a page that is still fresh.
    double left_ = 0, top_ = 0, bottom_ = 0, limit_ = 0, y_ = 0, pageTop_ = 0;
    int pageNumber_ = 0;
    int line_ = 0;
};

} // namespace

// Turns every ScriptError or standard exception from the run into an empty result and a message,
// so a failed report yields no partial pages. `error` may be null and is written only on failure.
std::optional<PreparedReport> runReport(const ReportEngine::Impl& engine, QString* error) {
    QString message;
    try {
        Run run(engine);
        return run.execute();
    } catch (const ScriptError& e) {
        message = e.text();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    if (error)
        *error = QStringLiteral("Отчет не построен. %1").arg(message);
    return std::nullopt;
}

} // namespace zelm::report
