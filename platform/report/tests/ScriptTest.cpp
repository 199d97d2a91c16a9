// The template language on its own: expressions, texts and scripts against a small context.
#include "platform/report/Script.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace zelm;
using namespace zelm::report;
using namespace zelm::report::script;

namespace {

// Answers the interpreter's lookups from two maps and a few fixed values. Returning false means
// the name is not known here, while an unknown field throws ScriptError with its own message.
class FakeContext : public Context {
public:
    // Keys are in upper case because every lookup folds the name first: <Count_A> is found only
    // under COUNT_A. A test that fills the map directly must follow this.
    QHash<QString, Variant> vars;
    // Keys join the upper-cased object name and the path as written, so Memo1.Font.Style is stored
    // under MEMO1.Font.Style. Values are kept as text.
    QHash<QString, QString> props;
    bool variable(const QString& name, Variant* value) override {
        if (!vars.contains(name.toUpper()))
            return false;
        *value = vars.value(name.toUpper());
        return true;
    }
    // The dataset name ignores case but the field name must match exactly. The message thrown for
    // other fields is what the error test expects to come through evaluation.
    Variant field(const QString& ds, const QString& f) override {
        if (ds.toUpper() == u"Q1" && f == u"Sum")
            return Variant::currency(12345678); // 1234.5678
        if (ds.toUpper() == u"Q1" && f == u"Name")
            return Variant(QStringLiteral("Гвозди"));
        throw ScriptError(QStringLiteral("нет поля %1").arg(f));
    }
    // Twice is the one function this context supplies. The product goes through the interpreter's
    // own binary operator, so a currency argument keeps its four decimals: 1234.5678 gives
    // 2469.1356. It needs at least one argument.
    bool call(const QString& name, const std::vector<Variant>& args, Variant* result) override {
        if (name.toUpper() != u"TWICE")
            return false;
        *result = binary(QStringLiteral("*"), args.at(0), Variant(std::int32_t(2)));
        return true;
    }
    // The fixed 42 ignores the expression, so the SUM case proves only that an aggregate call is
    // handed to the context, not that anything is added up.
    Variant aggregate(const Expr&) override { return Variant(std::int32_t(42)); }
    bool property(const QString& o, const QStringList& path, Variant* value) override {
        const QString key = o.toUpper() + u'.' + path.join(u'.');
        if (!props.contains(key))
            return false;
        *value = Variant(props.value(key));
        return true;
    }
    // Accepts any object and path, so a script can set properties without a real report behind it.
    // A Boolean arrives in the map as the text False.
    bool setProperty(const QString& o, const QStringList& path, const Variant& v) override {
        props.insert(o.toUpper() + u'.' + path.join(u'.'), v.toString());
        return true;
    }
    void setVariable(const QString& name, const Variant& v) override { vars.insert(name.toUpper(), v); }
};

// Compiles and evaluates one expression and returns its display text. Failure gives a marker
// instead: <syntax> when compiling fails, <error> when evaluation throws ScriptError. The error
// text is written only on failure, so after a success the caller's string keeps its earlier
// content.
QString eval(const QString& text, FakeContext& ctx, QString* error = nullptr) {
    QString e;
    auto expr = compileExpression(text, &e);
    if (!expr) {
        if (error)
            *error = e;
        return QStringLiteral("<syntax>");
    }
    // No program is passed, so only expressions run here: there are no script variables or
    // procedures, and other names have to come from the context.
    Interpreter in(nullptr, ctx);
    try {
        return displayText(in.evaluate(*expr));
    } catch (const ScriptError& err) {
        if (error)
            *error = err.text();
        return QStringLiteral("<error>");
    }
}

} // namespace

TEST(ReportScript, EvaluatesExpressions) {
    // The expected texts use the C locale's separators, a point for decimals and a comma for
    // thousands, as in 1,234.57.
    QLocale::setDefault(QLocale::c());
    FakeContext ctx;
    ctx.vars.insert(QStringLiteral("COUNT_A"), Variant(std::int32_t(3)));
    // Several rows pin down choices that are easy to break. Round takes halves to the even
    // neighbour, so 2.5 and 3.5 give 2 + 4 = 6, where rounding away from zero would give 7. Trunc
    // cuts towards zero, so -2.7 gives -2. IIF must leave the branch not chosen unevaluated, or 1
    // div 0 would raise an error. Between integers, or works on bits: 3 or 4 is 7. The sum
    // 10000000000000.0001 has 18 significant digits, more than a double can hold.
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 div 2", "3"},
        {"7 mod 2", "1"},
        {"7 / 2", "3.5"},
        {"-3 + 1", "-2"},
        {"0.1 + 0.2", "0.3"},
        {"9999999999999.9999 + 0.0002", "10000000000000.0001"},
        {"<Q1.\"Sum\"> * 2", "2469.1356"},
        {"'Итого: ' + <Q1.\"Name\">", "Итого: Гвозди"},
        {"'a''b' + #33", "a'b!"},
        {"IIF(<Count_A> > 2, 'много', 'мало')", "много"},
        {"IIF(<Count_A> > 5, 1 div 0, 'ok')", "ok"},
        {"(1 < 2) and not (3 = 4)", "True"},
        {"'abc' < 'abd'", "True"},
        {"<Q1.\"Sum\"> >= 1234.5678", "True"},
        {"FormatFloat('#,##0.00', <Q1.\"Sum\">)", "1,234.57"},
        {"FormatFloat('0.0000', 9999999999999.9999 + 0.0002)", "10000000000000.0001"},
        {"Copy('Накладная', 1, 4) + UpperCase('x')", "НаклX"},
        {"Length('абв') + Pos('б', 'абв')", "5"},
        {"Round(2.5) + Round(3.5)", "6"},
        {"Trunc(-2.7)", "-2"},
        {"IntToStr(12) + FloatToStr(1.5)", "121.5"},
        {"Twice(21)", "42"},
        {"twice(<Q1.\"Sum\">)", "2469.1356"},
        {"SUM(<Q1.\"Sum\">, MasterData1)", "42"},
        {"Count_A", "3"},
        {"FormatDateTime('dd.mm.yyyy', StrToInt('0') + Date) <> ''", "True"},
        {"StrToInt('12') + 1", "13"},
        {"3 or 4", "7"},
    };
    // The error string is new for each case, so a message from an earlier failure cannot show up
    // beside a later one.
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(eval(QString::fromUtf8(c.expr), ctx, &error).toStdString(), c.expected)
            << c.expr << " " << error.toStdString();
    }
}

TEST(ReportScript, ReportsErrorsInTheUsersWords) {
    FakeContext ctx;
    // Most messages are matched by a fragment. Unknown names are quoted as the user typed them,
    // while a wrong argument count names the function in upper case.
    struct Case {
        const char* expr;
        const char* message;
    } cases[] = {
        {"1 +", "Ошибка в выражении «1 +»: ожидалось значение, а встречено конец текста."},
        {"(1 + 2", "ожидалось «)»"},
        {"'abc", "не закрыта строка"},
        {"1 div 0", "Деление на ноль"},
        {"NoSuchFunction(1)", "Неизвестная функция «NoSuchFunction»"},
        {"NoSuchName", "Неизвестное имя «NoSuchName»"},
        {"<Q1.\"Missing\">", "нет поля Missing"},
        {"'a' - 1", "Нельзя выполнить «-»"},
        {"StrToInt('x1')", "«x1» не является целым числом"},
        {"Copy('a', 1)", "Неверное число аргументов функции COPY"},
        {"1 ? 2", "непонятный символ «?»"},
    };
    for (const Case& c : cases) {
        QString error;
        // The result is dropped because the cases fail at different stages: '1 +' while compiling,
        // '1 div 0' while evaluating. Both paths fill the error string.
        eval(QString::fromUtf8(c.expr), ctx, &error);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.expr << ": " << error.toStdString();
    }
}

TEST(ReportScript, RefusesExpressionsTooLongToRun) {
    FakeContext ctx;
    QString error;
    // A chain of 1501 ones is still accepted and adds up to 1501. The far longer one below must be
    // refused by the compiler, which the <syntax> marker shows, before evaluation begins.
    EXPECT_EQ(eval(QStringLiteral("1") + QStringLiteral(" + 1").repeated(1500), ctx, &error),
              QStringLiteral("1501"));
    EXPECT_EQ(eval(QStringLiteral("1") + QStringLiteral(" + 1").repeated(100000), ctx, &error),
              QStringLiteral("<syntax>"));
    EXPECT_TRUE(error.contains(QStringLiteral("слишком длинное выражение")));
    // Nesting is refused separately from length: 5000 brackets around a single 1 give a different
    // message from the long chain.
    EXPECT_EQ(
        eval(QStringLiteral("(").repeated(5000) + u'1' + QStringLiteral(")").repeated(5000), ctx, &error),
        QStringLiteral("<syntax>"));
    EXPECT_TRUE(error.contains(QStringLiteral("слишком сложное выражение")));
}

TEST(ReportScript, SplitsMemoTexts) {
    std::vector<TextPart> parts;
    QString error;
    // The text splits into literal, expression, literal, expression, literal. The ] inside the
    // quoted '[x]' must not end the second expression, and the empty [] stays as plain text joined
    // to the space before it.
    ASSERT_TRUE(
        compileText(QStringLiteral("Итого [<Q1.\"Sum\">] руб. [IIF(1 > 0, '[x]', 'y')] []"), &parts, &error))
        << error.toStdString();
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0].literal, QStringLiteral("Итого "));
    EXPECT_TRUE(parts[1].expr);
    EXPECT_EQ(parts[2].literal, QStringLiteral(" руб. "));
    // The source is kept without its enclosing square brackets.
    EXPECT_EQ(parts[3].source, QStringLiteral("IIF(1 > 0, '[x]', 'y')"));
    EXPECT_EQ(parts[4].literal, QStringLiteral(" []"));
    EXPECT_FALSE(compileText(QStringLiteral("Сумма [1 + 2"), &parts, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Не закрыта скобка «[»"))) << error.toStdString();
}

TEST(ReportScript, RunsProceduresWithAssignmentsLoopsAndProperties) {
    const QString text = QStringLiteral(R"(
var
  Total, I: Integer;
  Names: String;

// totals in a global, as templates keep them
function Square(X: Integer): Integer;
begin
  Result := X * X;
end;

procedure Memo1OnBeforePrint(Sender: TfrxComponent);
var K: Integer;
begin
  K := 0;
  while K < 3 do
    K := K + 1;
  if K = 3 then
  begin
    Memo1.Font.Style := 1;
    Memo1.Visible := False
  end
  else
    Memo1.Text := 'не так';
  Names := Names + Sender;
  { the rest is skipped }
  exit;
  Names := 'never';
end;

begin
  Total := 0;
  for I := 1 to 4 do Total := Total + Square(I);
  for I := 3 downto 1 do Names := Names + IntToStr(I);
  Set('Answer', Total);
end.
)");
    QString error;
    auto program = compileScript(text, &error);
    ASSERT_TRUE(program) << error.toStdString();
    FakeContext ctx;
    // The interpreter gets a raw pointer to the program, so program has to outlive it.
    Interpreter in(program.get(), ctx);
    // The main block must run first, since it gives the globals the values used below. Total
    // becomes 1 + 4 + 9 + 16 = 30 and reaches the context through Set; Names becomes 321.
    in.runMain();
    EXPECT_EQ(ctx.vars.value(QStringLiteral("ANSWER")).toInt(), 30);
    // The procedure is found regardless of case. It appends Sender to Names and then exits, so the
    // assignment after exit must not take effect.
    ASSERT_TRUE(in.callProcedure(QStringLiteral("memo1onbeforeprint"), {Variant(QStringLiteral("Memo1"))}));
    EXPECT_EQ(ctx.props.value(QStringLiteral("MEMO1.Font.Style")), QStringLiteral("1"));
    EXPECT_EQ(ctx.props.value(QStringLiteral("MEMO1.Visible")), QStringLiteral("False"));
    // Evaluating in the same interpreter reads the script's globals after both runs: 321 from the
    // main block, then Memo1 from the procedure.
    auto names = compileExpression(QStringLiteral("Names"), &error);
    EXPECT_EQ(in.evaluate(*names).toString(), QStringLiteral("321Memo1"));
    EXPECT_FALSE(in.callProcedure(QStringLiteral("Missing"), {}));

    struct Bad {
        const char* script;
        const char* message;
    } bad[] = {
        {"begin\n  x := ;\nend.", "строка 2: ожидалось значение"},
        {"begin\n  if 1 then x := 1\nend", "ожидалось «.»"},
        {"procedure P;\nbegin\nend", "ожидалось «;»"},
        {"{ open comment\nbegin end.", "не закрыт комментарий"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(compileScript(QString::fromUtf8(b.script), &error)) << b.script;
        EXPECT_TRUE(error.contains(QString::fromUtf8(b.message))) << b.script << ": " << error.toStdString();
    }

    // The condition never turns false, so the test can finish only if the interpreter itself stops
    // the loop with a ScriptError.
    auto endless = compileScript(QStringLiteral("var i: Integer; begin while true do i := 1; end."), &error);
    ASSERT_TRUE(endless);
    Interpreter loop(endless.get(), ctx);
    EXPECT_THROW(loop.runMain(), ScriptError);
    // An undeclared name compiles and fails only when the assignment runs. The context's
    // setVariable would take any name, so the refusal has to come from the interpreter.
    auto unknown = compileScript(QStringLiteral("begin Nobody := 1; end."), &error);
    Interpreter un(unknown.get(), ctx);
    try {
        un.runMain();
        ADD_FAILURE() << "assignment to an unknown name ran";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Неизвестная переменная «Nobody»"));
    }
}
