// The template editor: tree of elements, their properties, and a preview made again after each change.
#include "ReportEngine.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::report {

namespace {

// The path of child indexes from the root to a node, kept in the tree items.
QList<QVariant> pathOf(const std::vector<int>& path) {
    // The indexes are boxed as QVariant because the path is stored in the item's data under
    // Qt::UserRole.
    QList<QVariant> out;
    for (int i : path)
        out << i;
    return out;
}

} // namespace

// The designer edits its own copy of the template. Tree items refer to nodes by path and not by
// pointer, because adding or erasing a child can move its siblings in memory.
struct ReportDesigner::Impl {
    ReportEngine& engine;
    Template tmpl;
    QTreeWidget* tree = nullptr;
    QTableWidget* properties = nullptr;
    ReportPreview* preview = nullptr;
    QLabel* message = nullptr;
    QString previewError;
    // True while showProperties fills the table, so that the itemChanged signals this causes are
    // not taken for edits by the user.
    bool filling = false;

    // Follows the item's path down from the root: {2, 0} is the first child of the root's third
    // child, and an empty path is the root. An index out of range gives null. The pointer holds
    // only until a child list on the way to the node changes.
    Node* nodeOf(QTreeWidgetItem* item) {
        if (!item)
            return nullptr;
        Node* n = &tmpl.root;
        for (const QVariant& i : item->data(0, Qt::UserRole).toList()) {
            const int k = i.toInt();
            if (k < 0 || size_t(k) >= n->children.size())
                return nullptr;
            n = &n->children[size_t(k)];
        }
        return n;
    }
    // Builds the subtree depth first. The path is extended before descending and shortened again
    // afterwards, so each item stores its own full path.
    void addItems(QTreeWidgetItem* parent, const Node& node, std::vector<int>& path) {
        for (size_t k = 0; k < node.children.size(); ++k) {
            const Node& c = node.children[k];
            const ElementKind kind = elementKind(c.type);
            // A node of kind Other is left out together with its descendants. k still counts it,
            // so the stored indexes stay positions in the real child list.
            if (kind == ElementKind::Other)
                continue;
            path.push_back(int(k));
            auto* item = new QTreeWidgetItem(parent, {c.name().isEmpty() ? c.type : c.name(), c.type});
            item->setData(0, Qt::UserRole, pathOf(path));
            addItems(item, c, path);
            path.pop_back();
        }
    }
};

ReportDesigner::ReportDesigner(ReportEngine& engine, QWidget* parent)
    : QWidget(parent),
      d_(std::make_unique<Impl>(Impl{engine, {}, nullptr, nullptr, nullptr, nullptr, {}, false})) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("Save"));
    // Saving is left to whoever listens for the signal; the designer only hands over the XML.
    connect(save, &QPushButton::clicked, this, [this] { emit saveRequested(templateXml()); });
    bar->addWidget(save);
    auto* addMemo = new QPushButton(QStringLiteral("Текст"), this);
    addMemo->setObjectName(QStringLiteral("AddMemo"));
    addMemo->setToolTip(QStringLiteral("Добавить текст в полосу"));
    connect(addMemo, &QPushButton::clicked, this, [this] { addElement(QStringLiteral("TfrxMemoView")); });
    bar->addWidget(addMemo);
    auto* addBand = new QPushButton(QStringLiteral("Полоса данных"), this);
    addBand->setObjectName(QStringLiteral("AddBand"));
    addBand->setToolTip(QStringLiteral("Добавить полосу данных на страницу"));
    connect(addBand, &QPushButton::clicked, this, [this] { addElement(QStringLiteral("TfrxMasterData")); });
    bar->addWidget(addBand);
    auto* remove = new QPushButton(QStringLiteral("Удалить"), this);
    remove->setObjectName(QStringLiteral("Remove"));
    connect(remove, &QPushButton::clicked, this, [this] { removeSelected(); });
    bar->addWidget(remove);
    d_->message = new QLabel(this);
    d_->message->setObjectName(QStringLiteral("Message"));
    d_->message->setStyleSheet(QStringLiteral("color: #a00000"));
    bar->addWidget(d_->message, 1);
    layout->addLayout(bar);

    auto* split = new QSplitter(this);
    auto* left = new QSplitter(Qt::Vertical, split);
    d_->tree = new QTreeWidget(left);
    d_->tree->setObjectName(QStringLiteral("Elements"));
    d_->tree->setHeaderLabels({QStringLiteral("Элемент"), QStringLiteral("Вид")});
    d_->properties = new QTableWidget(0, 2, left);
    d_->properties->setObjectName(QStringLiteral("Properties"));
    d_->properties->setHorizontalHeaderLabels({QStringLiteral("Свойство"), QStringLiteral("Значение")});
    d_->properties->horizontalHeader()->setStretchLastSection(true);
    d_->properties->verticalHeader()->hide();
    d_->preview = new ReportPreview(split);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    connect(d_->tree, &QTreeWidget::currentItemChanged, this, [this] { showProperties(); });
    // Only a user's edit in the value column changes the template. The attribute name is taken
    // from the first column of the same row.
    connect(d_->properties, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (d_->filling || item->column() != 1)
            return;
        const QTableWidgetItem* name = d_->properties->item(item->row(), 0);
        if (name)
            setProperty(name->text(), item->text());
    });
    // Has to come last: it fills the tree, the table and the preview, and relies on the connection
    // above to show the root's properties.
    reload();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::reload() {
    reload(true);
}

// With fromEngine the engine's template replaces the local copy, edits included. Without it the
// local copy stays and only the tree and the preview are rebuilt. Either way the selection ends on
// the root.
void ReportDesigner::reload(bool fromEngine) {
    if (fromEngine)
        d_->tmpl = d_->engine.reportTemplate();
    d_->tree->clear();
    auto* root = new QTreeWidgetItem(d_->tree, {QStringLiteral("Отчет"), d_->tmpl.root.type});
    // The root's path is empty, which nodeOf resolves to the template's root.
    root->setData(0, Qt::UserRole, QList<QVariant>());
    std::vector<int> path;
    d_->addItems(root, d_->tmpl.root, path);
    d_->tree->expandAll();
    d_->tree->setCurrentItem(root);
    refreshPreview();
}

QByteArray ReportDesigner::templateXml() const {
    return d_->tmpl.toXml();
}

bool ReportDesigner::select(const QString& name) {
    // Matches the first column without regard to case and takes the first hit. Unnamed elements
    // show their type there, so they can be found by type.
    const auto found = d_->tree->findItems(name, Qt::MatchFixedString | Qt::MatchRecursive, 0);
    if (found.isEmpty())
        return false;
    d_->tree->setCurrentItem(found.first());
    return true;
}

// Changes the selected node and then brings the table, the preview and any listeners up to date,
// in that order. The value is not checked here; whether the template still works shows up in
// previewError. Nothing happens without a selected node or with a blank attribute name.
bool ReportDesigner::setProperty(const QString& attribute, const QString& value) {
    Node* n = d_->nodeOf(d_->tree->currentItem());
    if (!n || attribute.trimmed().isEmpty())
        return false;
    n->setAttribute(attribute.trimmed(), value);
    if (attribute.compare(u"Name", Qt::CaseInsensitive) == 0)
        d_->tree->currentItem()->setText(0, value);
    // Refills the table from the node, so an attribute set from code appears too; the filling flag
    // stops this from calling setProperty again.
    showProperties();
    refreshPreview();
    emit templateChanged();
    return true;
}

// Finds a fitting parent for the new element from the selection, gives it a free name and default
// geometry, then adds it to both the template and the tree. False means the type or the selection
// does not fit and nothing was changed.
bool ReportDesigner::addElement(const QString& type) {
    QTreeWidgetItem* item = d_->tree->currentItem();
    Node* parent = d_->nodeOf(item);
    const ElementKind kind = elementKind(type);
    if (!parent || !(isObject(kind) || isBand(kind)))
        return false;
    // An object goes into the selected band (or the band of the selected object), a band onto the page.
    if (isObject(kind) && isObject(elementKind(parent->type))) {
        // One step up leads from the selected object to its band, so adding a memo while a memo is
        // selected puts the new one beside it.
        item = item->parent();
        parent = d_->nodeOf(item);
    }
    if (isBand(kind) && isBand(elementKind(parent->type))) {
        item = item->parent();
        parent = d_->nodeOf(item);
    }
    // Checked after the step up. The step is taken once and only between like kinds, so a band
    // cannot be added while an object is selected: the object is neither a band nor a page.
    const ElementKind parentKind = elementKind(parent->type);
    if (isObject(kind) ? !isBand(parentKind) : parentKind != ElementKind::Page)
        return false;
    // A name not yet used: the type without its prefix and suffix, and a number.
    QString base = type;
    // "TfrxMemoView" is reduced to "Memo"; the loop then tries Memo1, Memo2 and so on until the
    // template has no such name.
    base.remove(QStringLiteral("Tfrx"));
    base.remove(QStringLiteral("View"));
    QString name;
    for (int n = 1; name.isEmpty() || d_->tmpl.root.find(name); ++n)
        name = base + QString::number(n);
    Node node{type, {{QStringLiteral("Name"), name}}, {}};
    if (isObject(kind)) {
        node.attributes += {{QStringLiteral("Left"), QStringLiteral("0")},
                            {QStringLiteral("Top"), QStringLiteral("0")},
                            {QStringLiteral("Width"), QStringLiteral("100")},
                            {QStringLiteral("Height"), QStringLiteral("18")}};
        // The name doubles as the first text, so that the new memo is not blank in the preview.
        if (kind == ElementKind::Memo)
            node.attributes += {QStringLiteral("Text"), name};
    } else {
        // A new band goes 10 units below the lowest edge on the page: with the last child at Top
        // 100 and Height 20, it gets Top 130. On an empty page it gets 10.
        double bottom = 0;
        for (const Node& band : parent->children)
            bottom =
                std::max(bottom, band.number(QStringLiteral("Top")) + band.number(QStringLiteral("Height")));
        node.attributes += {{QStringLiteral("Top"), QString::number(bottom + 10)},
                            {QStringLiteral("Height"), QStringLiteral("20")}};
    }
    // Appending leaves the indexes of the siblings as they are, so the paths already in the tree
    // stay right and the tree need not be rebuilt as it is after a removal.
    parent->children.push_back(std::move(node));
    std::vector<int> path;
    for (const QVariant& i : item->data(0, Qt::UserRole).toList())
        path.push_back(i.toInt());
    // The parent's path plus the last index: a parent at {0} that now has four children gives {0,
    // 3}.
    path.push_back(int(parent->children.size()) - 1);
    auto* added = new QTreeWidgetItem(item, {name, type});
    added->setData(0, Qt::UserRole, pathOf(path));
    // Selecting the new item also shows its properties, through the currentItemChanged connection.
    d_->tree->setCurrentItem(added);
    refreshPreview();
    emit templateChanged();
    return true;
}

bool ReportDesigner::removeSelected() {
    QTreeWidgetItem* item = d_->tree->currentItem();
    const Node* node = d_->nodeOf(item);
    // The root item has no parent and cannot be removed; the check on the kind below refuses pages
    // as well.
    if (!node || !item->parent())
        return false;
    const ElementKind kind = elementKind(node->type);
    if (!isBand(kind) && !isObject(kind))
        return false;
    Node* parent = d_->nodeOf(item->parent());
    // The last index of a path is the node's position in its parent's child list.
    const int index = item->data(0, Qt::UserRole).toList().constLast().toInt();
    parent->children.erase(parent->children.begin() + index);
    // Paths after the removed element shift: the tree is built again.
    const QString parentName = parent->name();
    // False keeps the edited copy; loading from the engine here could bring back the removed
    // element. The old tree items are gone after this call, so item must not be used any more.
    reload(false);
    // The reload left the root selected; this returns to the parent so that work can go on there.
    select(parentName);
    emit templateChanged();
    return true;
}

QString ReportDesigner::previewError() const {
    return d_->previewError;
}

ReportPreview* ReportDesigner::preview() const {
    return d_->preview;
}

// Passes the edited template to the engine and lays it out again. If parsing fails, the engine
// keeps its former template; if the layout fails, it already has the new one. In both cases the
// preview goes on showing the last good report, and the message says what is wrong.
void ReportDesigner::refreshPreview() {
    // The edited template goes through the reader again, so the preview shows what a saved file would give.
    QString error;
    auto checked = Template::parse(d_->tmpl.toXml(), &error);
    if (checked) {
        d_->engine.setTemplate(*checked);
        if (auto report = d_->engine.prepare(&error)) {
            d_->preview->setReport(*report);
            // A successful run must leave no message, whatever the earlier steps wrote into it.
            error.clear();
        }
    }
    d_->previewError = error;
    d_->message->setText(error);
}

void ReportDesigner::showProperties() {
    // Raised before the first change to the table and lowered after the last, since each setItem
    // can emit itemChanged.
    d_->filling = true;
    d_->properties->setRowCount(0);
    if (const Node* n = d_->nodeOf(d_->tree->currentItem())) {
        for (const auto& [name, value] : n->attributes) {
            const int row = d_->properties->rowCount();
            d_->properties->insertRow(row);
            auto* key = new QTableWidgetItem(name);
            // Names are read-only, so the table can change values but cannot rename or add
            // attributes.
            key->setFlags(key->flags() & ~Qt::ItemIsEditable);
            d_->properties->setItem(row, 0, key);
            d_->properties->setItem(row, 1, new QTableWidgetItem(value));
        }
    }
    d_->filling = false;
}

} // namespace zelm::report
