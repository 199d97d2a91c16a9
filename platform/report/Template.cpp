// Reading and writing the template's XML form, and the element kinds the engine knows.
#include "ReportEngine.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace zelm::report {

namespace {

// Turns a template's XML into a tree of nodes and back. Parsing streams through the elements once,
// looks each name up in a fixed table, checks it against the nesting rules and refuses the file at
// the first broken one, with a message for the user. Attributes stay as text in file order; the
// accessors look them up without regard to case and convert them when asked, so a number is
// checked while parsing and converted again at each read. Element names, in contrast, must match
// the table's case exactly.
const QHash<QString, ElementKind>& kinds() {
    static const QHash<QString, ElementKind> map = {
        {QStringLiteral("TfrxReport"), ElementKind::Report},
        {QStringLiteral("TfrxDataPage"), ElementKind::DataPage},
        {QStringLiteral("TfrxADOQuery"), ElementKind::Query},
        {QStringLiteral("TfrxQuery"), ElementKind::Query},
        {QStringLiteral("TfrxReportPage"), ElementKind::Page},
        {QStringLiteral("TfrxReportTitle"), ElementKind::ReportTitle},
        {QStringLiteral("TfrxPageHeader"), ElementKind::PageHeader},
        {QStringLiteral("TfrxPageFooter"), ElementKind::PageFooter},
        {QStringLiteral("TfrxMasterData"), ElementKind::MasterData},
        {QStringLiteral("TfrxDetailData"), ElementKind::DetailData},
        {QStringLiteral("TfrxGroupHeader"), ElementKind::GroupHeader},
        {QStringLiteral("TfrxGroupFooter"), ElementKind::GroupFooter},
        {QStringLiteral("TfrxReportSummary"), ElementKind::ReportSummary},
        {QStringLiteral("TfrxMemoView"), ElementKind::Memo},
        {QStringLiteral("TfrxLineView"), ElementKind::Line},
        {QStringLiteral("TfrxShapeView"), ElementKind::Shape},
        {QStringLiteral("TfrxPictureView"), ElementKind::Picture},
        {QStringLiteral("TfrxBarCodeView"), ElementKind::Barcode},
        {QStringLiteral("TfrxBarcode2DView"), ElementKind::QRCode},
        {QStringLiteral("Datasets"), ElementKind::Other},
        {QStringLiteral("Variables"), ElementKind::Other},
        {QStringLiteral("Parameters"), ElementKind::Other},
        {QStringLiteral("item"), ElementKind::Other},
    };
    return map;
}

// Attributes that must hold a number when present.
const QStringList& numericAttributes() {
    static const QStringList list = {
        QStringLiteral("Left"),         QStringLiteral("Top"),         QStringLiteral("Width"),
        QStringLiteral("Height"),       QStringLiteral("PaperWidth"),  QStringLiteral("PaperHeight"),
        QStringLiteral("LeftMargin"),   QStringLiteral("RightMargin"), QStringLiteral("TopMargin"),
        QStringLiteral("BottomMargin"), QStringLiteral("Font.Size"),   QStringLiteral("Font.Height"),
        QStringLiteral("Frame.Width"),  QStringLiteral("Frame.Typ"),   QStringLiteral("Font.Style"),
    };
    return list;
}

// Takes both decimal signs, so "12,5" gives 12.5. Blank text is no number. Infinity is written to
// value before the result turns out false, so callers have to go by the result, as Node::number
// does. A null value only checks the text.
bool parseNumber(const QString& text, double* value) {
    bool ok = false;
    QString t = text.trimmed();
    t.replace(u',', u'.');
    const double v = t.toDouble(&ok);
    if (ok && value)
        *value = v;
    return ok && std::isfinite(v);
}

// Whether an element of this name may stand inside that parent.
bool allowedIn(const QString& child, const QString& parent) {
    const ElementKind c = elementKind(child);
    const ElementKind p = elementKind(parent);
    // The three containers and item share the kind Other, so these rules go by name instead of
    // kind.
    if (child == u"item")
        return parent == u"Datasets" || parent == u"Variables" || parent == u"Parameters";
    if (child == u"Datasets" || child == u"Variables")
        return p == ElementKind::Report;
    if (child == u"Parameters")
        return c == ElementKind::Other && p == ElementKind::Query;
    switch (c) {
    case ElementKind::DataPage:
    case ElementKind::Page:
        return p == ElementKind::Report;
    case ElementKind::Query:
        return p == ElementKind::DataPage;
    default:
        break;
    }
    // A band needs a page around it and an object needs a band, so a memo placed straight on a
    // page is refused.
    if (isBand(c))
        return p == ElementKind::Page;
    if (isObject(c))
        return isBand(p);
    // An element that no rule above places is refused, so a new kind needs a rule here as well as
    // a row in the table.
    return false;
}

// The most elements that may be open at once, the root included.
constexpr int maxDepth = 16;

} // namespace

// A name missing from the table gives Unknown rather than an error, and the caller decides: parse
// turns it into a message.
ElementKind elementKind(const QString& type) {
    return kinds().value(type, ElementKind::Unknown);
}

// Relies on the order of the enum: the band kinds have to stand together from ReportTitle to
// ReportSummary, and a new one has to go between them.
bool isBand(ElementKind kind) {
    return kind >= ElementKind::ReportTitle && kind <= ElementKind::ReportSummary;
}

// The same range test as in isBand, here from Memo to QRCode.
bool isObject(ElementKind kind) {
    return kind >= ElementKind::Memo && kind <= ElementKind::QRCode;
}

QStringList supportedElements() {
    QStringList names = kinds().keys();
    // A hash gives its keys in no fixed order; sorting makes the list the same on every run.
    names.sort();
    return names;
}

bool Node::hasAttribute(const QString& name) const {
    for (const auto& a : attributes)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The fallback is for an absent attribute only; one that is present but empty gives an empty
// string. When two names differ only in case, the first one wins.
QString Node::attribute(const QString& name, const QString& fallback) const {
    for (const auto& a : attributes)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return a.second;
    return fallback;
}

// An unreadable number gives the fallback just as a missing one does. That can still happen after
// parsing, since only the listed attributes are checked there and setAttribute checks nothing.
double Node::number(const QString& name, double fallback) const {
    double v = fallback;
    if (hasAttribute(name) && !parseNumber(attribute(name), &v))
        return fallback;
    return v;
}

// Only True, 1, False and 0 are understood; another text, such as "yes", gives the fallback.
bool Node::flag(const QString& name, bool fallback) const {
    if (!hasAttribute(name))
        return fallback;
    const QString v = attribute(name).trimmed();
    if (v.compare(u"True", Qt::CaseInsensitive) == 0 || v == u"1")
        return true;
    if (v.compare(u"False", Qt::CaseInsensitive) == 0 || v == u"0")
        return false;
    return fallback;
}

// An existing attribute keeps its place and the spelling of its name, so an edit changes only the
// value in the written XML. A new one goes to the end.
void Node::setAttribute(const QString& name, const QString& value) {
    for (auto& a : attributes)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) {
            a.second = value;
            return;
        }
    attributes.append({name, value});
}

// Removes every spelling of the name, while setAttribute changes only the first match.
void Node::removeAttribute(const QString& name) {
    attributes.removeIf([&](const auto& a) { return a.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// Searches depth first, the node itself before its children, so with duplicate names the first in
// document order is found. An empty n matches nothing, which keeps a search from landing on an
// unnamed node.
Node* Node::find(const QString& n) {
    if (!n.isEmpty() && name().compare(n, Qt::CaseInsensitive) == 0)
        return this;
    for (Node& c : children)
        if (Node* f = c.find(n))
            return f;
    return nullptr;
}

const Node* Node::find(const QString& n) const {
    // The search changes nothing, so casting const away here is sound; the result becomes const
    // again on return.
    return const_cast<Node*>(this)->find(n);
}

std::optional<Template> Template::parse(const QByteArray& xml, QString* error) {
    auto fail = [&](const QString& text) -> std::optional<Template> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    QXmlStreamReader reader(xml);
    // The open elements, the root first. Only the innermost one gains children, so the containers
    // that hold the nodes on the stack do not grow while these pointers are in use.
    std::vector<Node*> stack;
    Template t;
    bool haveRoot = false;
    // The reader is also at its end after an XML error, so the loop stops there and the error is
    // looked at below. A broken template rule met earlier in the file is reported first.
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // Only start and end tags count. Text between elements is skipped, so the indentation
        // added by toXml does not become part of the tree.
        if (token == QXmlStreamReader::StartElement) {
            const QString type = reader.name().toString();
            const qint64 line = reader.lineNumber();
            if (!haveRoot) {
                if (type != u"TfrxReport")
                    return fail(
                        QStringLiteral("Файл не является шаблоном отчета: корневой элемент «%1».").arg(type));
                haveRoot = true;
                stack.push_back(&t.root);
            } else {
                if (elementKind(type) == ElementKind::Unknown)
                    return fail(
                        QStringLiteral("Неизвестный элемент шаблона «%1» (строка %2).").arg(type).arg(line));
                // An element is still open here: the reader reports a second root as an XML error,
                // not as a start element.
                Node* parent = stack.back();
                if (!allowedIn(type, parent->type))
                    return fail(QStringLiteral("Элемент «%1» не может находиться внутри «%2» (строка %3).")
                                    .arg(type, parent->type)
                                    .arg(line));
                if (stack.size() >= maxDepth)
                    return fail(QStringLiteral("Слишком глубокая вложенность элементов шаблона (строка %1).")
                                    .arg(line));
                parent->children.emplace_back();
                stack.push_back(&parent->children.back());
            }
            Node* node = stack.back();
            node->type = type;
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                const QString name = a.qualifiedName().toString();
                const QString value = a.value().toString();
                // Refuses "12px" at load time, with its line, instead of letting a fallback size
                // appear in the report. The node keeps the original text, so "12,5" is written
                // back with its comma.
                if (numericAttributes().contains(name, Qt::CaseInsensitive) && !parseNumber(value, nullptr))
                    return fail(QStringLiteral("Неверное число «%1» в свойстве %2 элемента «%3» (строка %4).")
                                    .arg(value, name, type)
                                    .arg(line));
                node->attributes.append({name, value});
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!stack.empty())
                stack.pop_back();
        }
    }
    if (reader.hasError())
        return fail(QStringLiteral("Шаблон отчета поврежден: ошибка XML в строке %1, столбце %2.")
                        .arg(reader.lineNumber())
                        .arg(reader.columnNumber()));
    if (!haveRoot)
        return fail(QStringLiteral("Файл не является шаблоном отчета: он пуст."));
    return t;
}

// Only the failure to open names the path; messages from parse speak of the content alone.
std::optional<Template> Template::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("Не удалось открыть шаблон отчета «%1»: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return parse(file.readAll(), error);
}

namespace {

// Writes attributes and children in stored order, so parsing the result gives the same tree again.
void writeNode(QXmlStreamWriter& w, const Node& node) {
    w.writeStartElement(node.type);
    for (const auto& a : node.attributes)
        w.writeAttribute(a.first, a.second);
    for (const Node& c : node.children)
        writeNode(w, c);
    w.writeEndElement();
}

} // namespace

QByteArray Template::toXml() const {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    // A template that was never filled has no root type; it is written as an empty TfrxReport,
    // which parse accepts.
    writeNode(w, root.type.isEmpty() ? Node{QStringLiteral("TfrxReport"), {}, {}} : root);
    w.writeEndDocument();
    return out;
}

bool Template::save(const QString& path, QString* error) const {
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves the previous template in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toXml()) < 0 || !file.commit()) {
        if (error)
            *error =
                QStringLiteral("Не удалось записать шаблон отчета «%1»: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Looks at the root's direct children, where allowedIn puts pages, and leaves data pages out. The
// pointers lead into the tree, so they must not be kept across changes to the root's children.
std::vector<Node*> Template::pages() {
    std::vector<Node*> out;
    for (Node& c : root.children)
        if (elementKind(c.type) == ElementKind::Page)
            out.push_back(&c);
    return out;
}

std::vector<const Node*> Template::pages() const {
    std::vector<const Node*> out;
    for (const Node& c : root.children)
        if (elementKind(c.type) == ElementKind::Page)
            out.push_back(&c);
    return out;
}

} // namespace zelm::report
