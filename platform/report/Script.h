#pragma once

// The template language: expressions (in memo texts and band conditions) and scripts (global variables,
// procedures and a main block), compiled to a tree and run against a context the engine gives.

#include "ReportEngine.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace zelm::report::script {

struct Expr {
    enum class Kind { Literal, Name, Field, Call, Member, Unary, Binary };
    Kind kind = Kind::Literal;
    Variant value;    // Literal
    QString name;     // Name, Call, Member (the object), Field (the data set), operator
    QString field;    // Field
    QStringList path; // Member: the properties after the object
    std::vector<std::unique_ptr<Expr>> args; // Call arguments; operands of Unary/Binary
};

struct Stmt {
    enum class Kind { Block, Assign, If, While, For, Call, Exit };
    Kind kind = Kind::Block;
    QString target;              // Assign: a variable or an object; For: the loop variable
    QStringList path;            // Assign to Object.Property
    std::unique_ptr<Expr> expr;  // Assign value, If/While condition, For start, Call
    std::unique_ptr<Expr> limit; // For end
    bool down = false;
    std::vector<std::unique_ptr<Stmt>> body; // Block; If: then [0], else [1] (may be null); While/For: [0]
};

struct Procedure {
    QString name;
    QStringList params;
    QStringList locals;
    bool isFunction = false;
    std::unique_ptr<Stmt> body;
};

struct Program {
    QStringList globals;
    QHash<QString, std::shared_ptr<Procedure>> procedures; // by upper-cased name
    std::unique_ptr<Stmt> main;                            // null when the script has no main block
};

// Null with a message when the text does not compile.
std::unique_ptr<Expr> compileExpression(const QString& text, QString* error);
std::unique_ptr<Program> compileScript(const QString& text, QString* error);

// A memo text: literal parts and [expression] parts.
struct TextPart {
    QString literal;
    std::unique_ptr<Expr> expr; // null for a literal part
    QString source;             // the expression's text, for messages
};
bool compileText(const QString& text, std::vector<TextPart>* parts, QString* error);

// What the engine answers while an expression or script runs. Errors are thrown as ScriptError.
class Context {
public:
    virtual ~Context() = default;
    // <Name> and bare names that are no script variable: report variables and system values (Page#...).
    virtual bool variable(const QString& name, Variant* value) = 0;
    virtual Variant field(const QString& dataset, const QString& field) = 0;
    // A registered function; false when there is none by that name.
    virtual bool call(const QString& name, const std::vector<Variant>& args, Variant* result) = 0;
    // SUM, COUNT, MIN, MAX, AVG: the engine keeps their totals by the call node.
    virtual Variant aggregate(const Expr& call) = 0;
    virtual bool property(const QString& object, const QStringList& path, Variant* value) = 0;
    virtual bool setProperty(const QString& object, const QStringList& path, const Variant& value) = 0;
    virtual void setVariable(const QString& name, const Variant& value) = 0;
};

bool isAggregate(const QString& name);

// Runs scripts and expressions with the script's global variables.
class Interpreter {
public:
    Interpreter(const Program* program, Context& context);

    Variant evaluate(const Expr& expr);
    // The main block, when there is one.
    void runMain();
    // A procedure by name with its arguments; false when the script has none by that name.
    bool callProcedure(const QString& name, const std::vector<Variant>& args);

private:
    struct Frame {
        QHash<QString, Variant> locals;
        bool exiting = false;
    };
    Variant callFunction(const Expr& call);
    Variant runProcedure(const Procedure& proc, const std::vector<Variant>& args);
    void execute(const Stmt& stmt, Frame& frame);
    Variant* findVariable(const QString& upperName);

    const Program* program_;
    Context& context_;
    QHash<QString, Variant> globals_;
    std::vector<Frame*> frames_;
    int depth_ = 0;
};

// Value arithmetic as the template language has it: exact for integers and money (Currency), texts joined
// by +, Null read as 0 or ''.
Variant binary(const QString& op, const Variant& a, const Variant& b);
Variant unary(const QString& op, const Variant& a);
// The value as the template shows it without a display format.
QString displayText(const Variant& v);
// A number written in a text ("," taken for "."): Int64 when whole, else Double; empty when the text is
// no number (a blank one included).
std::optional<Variant> parseNumber(QString text);

// The built-in functions (IIF is lazy and lives in the interpreter); false when the name is none of them.
bool callBuiltin(const QString& upperName, const std::vector<Variant>& args, Variant* result);

} // namespace zelm::report::script
