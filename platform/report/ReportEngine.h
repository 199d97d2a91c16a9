#pragma once

// The report engine: report templates in the .fr3 XML form, their expressions and scripts, the pages they
// make, and the preview and designer widgets. Positions and sizes inside a template are in units of
// 1/96 inch (3.7795 per millimetre), paper sizes and margins in millimetres, as the template form has them.
//
// Supported template elements and attributes (other attributes are kept as they stand and ignored; any
// other element is refused when the template is read):
//   TfrxReport         root; ScriptText.Text (the script), OnStartReport (a procedure run after the main
//                      block), Tag (kept for the caller)
//   Datasets           a list of <item>, accepted and not read: data sets are found by name
//   Variables          a list of <item> with Name and Value (an expression; empty: the value the caller set)
//   TfrxDataPage       the template's own queries, TfrxADOQuery or TfrxQuery: Name, UserName, SQL.Text, and
//                      <Parameters><item Name Expression/></Parameters> for ":Name" in the SQL
//   TfrxReportPage     Name, PaperWidth, PaperHeight, Orientation (poPortrait, poLandscape), LeftMargin,
//                      RightMargin, TopMargin, BottomMargin, Font.* (default font of the page's objects)
//   bands              TfrxReportTitle, TfrxPageHeader, TfrxPageFooter, TfrxMasterData, TfrxDetailData,
//                      TfrxGroupHeader, TfrxGroupFooter, TfrxReportSummary: Name, Top (their order), Height,
//                      Visible, OnBeforePrint, StartNewPage (a new page unless at the top of one), Stretched
//                      (grows to fit its wrapped memos); data bands DataSet / DataSetName, Filter (an
//                      expression); group headers Condition; page headers PrintOnFirstPage
//   TfrxMemoView       Name, Left, Top, Width, Height, Text ("[expression]" parts), AllowExpressions,
//                      DisplayFormat.Kind (fkText, fkNumeric, fkDateTime, fkBoolean), DisplayFormat.FormatStr
//                      ("#,##0.00" patterns or "%2.2n"), HideZeros, Font.Name, Font.Size or Font.Height,
//                      Font.Style (1 bold, 2 italic, 4 underline, 8 strike-out), Font.Color, HAlign (haLeft,
//                      haCenter, haRight, haBlock), VAlign (vaTop, vaCenter, vaBottom), WordWrap, Color,
//                      Frame.Typ (1 left, 2 right, 4 top, 8 bottom, 15 all), Frame.Width, Frame.Color,
//                      Visible, OnBeforePrint, DataSet / DataSetName with DataField (shows that field)
//   TfrxLineView       Name, Left, Top, Width, Height, Frame.Width, Frame.Color, Visible
//   TfrxShapeView      Name, Left, Top, Width, Height, Shape (skRectangle, skRoundRectangle, skEllipse),
//   Color,
//                      Frame.Width, Frame.Color, Visible
//   TfrxPictureView    Name, Left, Top, Width, Height, Picture.Data (hex of a PNG, JPEG or BMP file) or
//                      DataSet / DataSetName with DataField (a blob field), KeepAspectRatio (default True),
//                      Visible
//   TfrxBarCodeView    Name, Left, Top, Width, Height, BarType (bcCodeEAN13), Text or Expression, ShowText,
//                      Visible
//   TfrxBarcode2DView  the same with BarType bcCodeQR: a QR code made by libqrencode
// Colours: the template form's numbers (0x00BBGGRR), clBlack, clRed, ... clNone, or "#RRGGBB".
// Expressions are Pascal-like: literals ('text', #13, 12, 1.5), <Variable>, <Dataset."Field">,
// Dataset."Field", Page#, TotalPages#, Line#, + - * / div mod, = <> < > <= >=, and or not xor, function calls
// (the caller's, then the built-in ones: IIF, FormatFloat, FormatDateTime, IntToStr, FloatToStr, StrToInt,
// StrToFloat, DateToStr, TimeToStr, Date, Time, Now, Copy, Length, Pos, UpperCase, LowerCase, Trim, Round,
// Trunc, Abs, YearOf, MonthOf, DayOf, Set, Get, and the totals SUM, COUNT, MIN, MAX, AVG over a data band)
// and Object.Property. Scripts hold global var declarations, procedures and functions (begin..end with :=,
// if/then/else, while/do, for/to/downto/do, calls, exit) and a main block "begin ... end." run first.

#include "platform/Variant.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QPainter;
class QPrinter;

namespace zelm::db {
class Connection;
class Dataset;
} // namespace zelm::db

namespace zelm::report {

// One element of a template with its attributes in file order and its child elements.
struct Node {
    QString type; // the element name, "TfrxMemoView"
    QList<std::pair<QString, QString>> attributes;
    std::vector<Node> children;

    bool hasAttribute(const QString& name) const;
    // Attribute names compare case-insensitively, as the template form does.
    QString attribute(const QString& name, const QString& fallback = {}) const;
    double number(const QString& name, double fallback = 0) const;
    bool flag(const QString& name, bool fallback) const;
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(const QString& name);
    QString name() const { return attribute(QStringLiteral("Name")); }
    // This node or a descendant by its Name (case-insensitive); null when there is none.
    Node* find(const QString& name);
    const Node* find(const QString& name) const;
};

// What kind of thing an element is; Other for the list elements (Datasets, Variables, item, Parameters).
enum class ElementKind {
    Report,
    DataPage,
    Query,
    Page,
    ReportTitle,
    PageHeader,
    PageFooter,
    MasterData,
    DetailData,
    GroupHeader,
    GroupFooter,
    ReportSummary,
    Memo,
    Line,
    Shape,
    Picture,
    Barcode,
    QRCode,
    Other,
    Unknown,
};
ElementKind elementKind(const QString& type);
bool isBand(ElementKind kind);
bool isObject(ElementKind kind);
// Every element name the reader accepts.
QStringList supportedElements();

// A template as read from its XML form: the root element TfrxReport and everything under it.
struct Template {
    Node root;

    // Null with a message (in the user's language) when the text is not a well-formed template of the
    // supported elements.
    static std::optional<Template> parse(const QByteArray& xml, QString* error);
    static std::optional<Template> load(const QString& path, QString* error);
    QByteArray toXml() const;
    bool save(const QString& path, QString* error) const;

    // The report pages (TfrxReportPage) in file order.
    std::vector<Node*> pages();
    std::vector<const Node*> pages() const;
    QString script() const { return root.attribute(QStringLiteral("ScriptText.Text")); }
};

// The error a script function raises into the script run; prepare() stops with its text.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// A script function: the arguments in call order; the result (an empty Variant when there is none).
// A handler reports a failure by throwing (ScriptError, DbException or any std::exception).
using Function = std::function<Variant(const std::vector<Variant>& arguments)>;

struct PreparedPages;

// The pages of a prepared report. A value: copies share the pages.
class PreparedReport {
public:
    PreparedReport();
    explicit PreparedReport(std::shared_ptr<const PreparedPages> pages);

    int pageCount() const;
    // In millimetres.
    QSizeF pageSize(int page) const;
    // In 1/96 inch, the unit renderPage() draws in.
    QSizeF pageSizeUnits(int page) const;
    // Draws the page with its top-left corner at the painter's origin, in units of 1/96 inch: the caller
    // scales the painter to its device.
    void renderPage(QPainter& painter, int page) const;
    // The page as a picture at a zoom (1 is 96 dots per inch), white background.
    QImage pageImage(int page, double zoom) const;
    // The texts of the page's memos, top to bottom, each on its own line (for finding and for tests).
    QString pageText(int page) const;

    bool exportPdf(const QString& path, QString* error) const;
    bool print(QPrinter& printer, QString* error = nullptr) const;
    // One sheet: a row for every line of texts on the pages, a column for every distinct left edge.
    bool exportXlsx(const QString& path, QString* error) const;

private:
    std::shared_ptr<const PreparedPages> pages_;
};

// Runs a template over data sets, variables and script functions and gives its pages.
//
// Data sets are found by the names templates use (DataSetName): those added here by the caller, and the
// template's own queries, which run on the connection. While prepare() runs, the connection is inside a
// read-only transaction (a savepoint turned read-only when a transaction is already open), so nothing the
// report runs on it can write; it is rolled back afterwards.
class ReportEngine {
public:
    ReportEngine();
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    void setTemplate(Template t);
    const Template& reportTemplate() const;
    // Empties the template and the variables (functions and data sets stay).
    void clear();

    void setConnection(db::Connection* connection);
    db::Connection* connection() const;

    // The caller keeps the data set; it must outlive the engine's use of it. Names compare
    // case-insensitively.
    void addDataset(const QString& name, db::Dataset* dataset);
    void removeDataset(const QString& name);
    db::Dataset* dataset(const QString& name) const;

    // Report variables (<Name> in expressions); the template's own Variables come on top when they have a
    // value expression.
    void setVariable(const QString& name, const Variant& value);
    Variant variable(const QString& name) const;
    void clearVariables();

    // Script functions by name, compared case-insensitively; registering a name again replaces its handler.
    // They take precedence over the built-in functions of the same name.
    void registerFunction(const QString& name, Function function);
    bool hasFunction(const QString& name) const;
    QStringList functionNames() const;

    // Runs the script's main block, then lays the pages out. Null with a message when the template, an
    // expression, the script or a data set fails; nothing is left half-done.
    std::optional<PreparedReport> prepare(QString* error);

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

// The page view with page navigation and zoom.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    void setReport(const PreparedReport& report);
    const PreparedReport& report() const;
    void clear();

    int pageCount() const;
    // From 0.
    int page() const;
    void setPage(int page);
    double zoom() const;
    // Kept between 0.1 and 5.
    void setZoom(double zoom);

signals:
    void pageChanged(int page);
    void zoomChanged(double zoom);

private:
    void updateView();
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The template editor: the tree of pages, bands and objects, the property table of the chosen element, and a
// preview prepared again by the engine after every change. It edits the engine's template.
class ReportDesigner : public QWidget {
    Q_OBJECT
public:
    explicit ReportDesigner(ReportEngine& engine, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    // Re-reads the engine's template into the tree.
    void reload();
    // The template as it now stands.
    QByteArray templateXml() const;
    // Selects an element by its Name in the tree; false when there is none.
    bool select(const QString& name);
    // Sets an attribute of the selected element, as an edit in the property table does.
    bool setProperty(const QString& attribute, const QString& value);
    // A new object of the element type (TfrxMemoView, TfrxLineView, ...) in the selected band, or a new band
    // of a band type on the selected page; it becomes the selected element. False when it cannot stand there.
    bool addElement(const QString& type);
    // Removes the selected band or object; the report itself and its pages stay.
    bool removeSelected();
    // The message of the last preview, empty when it was prepared.
    QString previewError() const;
    ReportPreview* preview() const;

signals:
    // The save button: the template as XML, for the caller to store.
    void saveRequested(const QByteArray& xml);
    void templateChanged();

private:
    void reload(bool fromEngine);
    void refreshPreview();
    void showProperties();
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace zelm::report
