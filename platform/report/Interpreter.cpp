// Running compiled expressions and scripts.
#include "Script.h"

namespace zelm::report::script {

namespace {

// Bounds a single loop, not the whole script; nested loops each have their own allowance.
constexpr long maxLoopSteps = 1'000'000;
// Script calls nest on the native stack, so endless recursion has to be stopped before that runs
// out.
constexpr int maxCallDepth = 200;

} // namespace

// The program may be null, when an expression is evaluated without a script. Globals start as
// default Variants, so reading one before it is assigned is no error.
Interpreter::Interpreter(const Program* program, Context& context) : program_(program), context_(context) {
    if (program_)
        for (const QString& g : program_->globals)
            globals_.insert(g.toUpper(), Variant());
}

// Looks in the innermost frame and then in the globals, so a procedure does not see the locals of
// its caller and a local hides a global of the same name. The name must already be in upper case.
Variant* Interpreter::findVariable(const QString& upperName) {
    if (!frames_.empty()) {
        auto it = frames_.back()->locals.find(upperName);
        if (it != frames_.back()->locals.end())
            return &it.value();
    }
    auto g = globals_.find(upperName);
    return g == globals_.end() ? nullptr : &g.value();
}

Variant Interpreter::evaluate(const Expr& e) {
    switch (e.kind) {
    case Expr::Kind::Literal:
        return e.value;
    case Expr::Kind::Name: {
        // A bare name may be a variable or a call without parentheses, such as Now. The order
        // decides which wins: script variable, context variable, script procedure, context
        // function, built-in function, property.
        if (Variant* v = findVariable(e.name.toUpper()))
            return *v;
        Variant value;
        if (context_.variable(e.name, &value))
            return value;
        if (program_ && program_->procedures.contains(e.name.toUpper()))
            return runProcedure(*program_->procedures.value(e.name.toUpper()), {});
        if (context_.call(e.name, {}, &value) || callBuiltin(e.name.toUpper(), {}, &value))
            return value;
        if (context_.property(e.name, {}, &value))
            return value;
        throw ScriptError(QStringLiteral("Неизвестное имя «%1»").arg(e.name));
    }
    case Expr::Kind::Field:
        return context_.field(e.name, e.field);
    case Expr::Kind::Call:
        return callFunction(e);
    case Expr::Kind::Member: {
        Variant value;
        if (context_.property(e.name, e.path, &value))
            return value;
        throw ScriptError(QStringLiteral("Неизвестное свойство «%1.%2»").arg(e.name, e.path.join(u'.')));
    }
    case Expr::Kind::Unary:
        return unary(e.name, evaluate(*e.args[0]));
    case Expr::Kind::Binary: {
        const Variant a = evaluate(*e.args[0]);
        // and/or on logical values stop as soon as the result is known
        if (a.kind() == Variant::Kind::Bool) {
            if (e.name == u"and" && !a.toBool())
                return Variant(false);
            if (e.name == u"or" && a.toBool())
                return Variant(true);
        }
        // The right side is evaluated only here, so a short-circuited and/or skips its side
        // effects and errors too. If the left side is not a Bool, both sides are always evaluated.
        return binary(e.name, a, evaluate(*e.args[1]));
    }
    }
    return {};
}

Variant Interpreter::callFunction(const Expr& e) {
    const QString upper = e.name.toUpper();
    // Handled before the arguments are evaluated, so that only the chosen branch runs: in IIF(x =
    // 0, 0, 1 / x) the division is not reached for x = 0.
    if (upper == u"IIF") {
        if (e.args.size() != 3)
            throw ScriptError(QStringLiteral("Неверное число аргументов функции IIF"));
        return evaluate(*e.args[evaluate(*e.args[0]).toBool() ? 1 : 2]);
    }
    // The context gets the expression itself and not argument values, as evaluating the argument
    // once here would yield a single value with nothing to aggregate.
    if (isAggregate(upper))
        return context_.aggregate(e);
    std::vector<Variant> args;
    args.reserve(e.args.size());
    for (const auto& a : e.args)
        args.push_back(evaluate(*a));
    // SET and GET work on the context's variables by a name computed at run time; script variables
    // are not touched. With another number of arguments the name is looked up like any other
    // function.
    if (upper == u"SET" && args.size() == 2) {
        context_.setVariable(args[0].toString(), args[1]);
        return {};
    }
    if (upper == u"GET" && args.size() == 1) {
        Variant v;
        // The outcome of the lookup is ignored, so an unknown name is not an error, unlike a bare
        // name in evaluate.
        context_.variable(args[0].toString(), &v);
        return v;
    }
    // A script's own procedure takes precedence over context functions and built-ins of the same
    // name.
    if (program_ && program_->procedures.contains(upper))
        return runProcedure(*program_->procedures.value(upper), args);
    Variant result;
    if (context_.call(e.name, args, &result) || callBuiltin(upper, args, &result))
        return result;
    throw ScriptError(QStringLiteral("Неизвестная функция «%1»").arg(e.name));
}

// Runs the body in a new frame holding the parameters as copies, so assigning to a parameter does
// not reach the caller. A plain procedure returns a default Variant.
Variant Interpreter::runProcedure(const Procedure& proc, const std::vector<Variant>& args) {
    if (args.size() != size_t(proc.params.size()))
        throw ScriptError(QStringLiteral("Неверное число аргументов процедуры %1").arg(proc.name));
    if (depth_ >= maxCallDepth)
        throw ScriptError(QStringLiteral("Слишком глубокая рекурсия в процедуре %1").arg(proc.name));
    Frame frame;
    for (qsizetype i = 0; i < proc.params.size(); ++i)
        frame.locals.insert(proc.params[i].toUpper(), args[size_t(i)]);
    for (const QString& l : proc.locals)
        frame.locals.insert(l.toUpper(), Variant());
    // A function returns whatever its body last assigned to Result, or a default Variant if it
    // assigned nothing.
    if (proc.isFunction)
        frame.locals.insert(QStringLiteral("RESULT"), Variant());
    frames_.push_back(&frame);
    ++depth_;
    // Undoes the push in a destructor, so that a ScriptError thrown in the body does not leave a
    // pointer to a dead frame or a wrong depth behind.
    struct Pop {
        Interpreter* self;
        ~Pop() {
            self->frames_.pop_back();
            --self->depth_;
        }
    } pop{this};
    execute(*proc.body, frame);
    return proc.isFunction ? frame.locals.value(QStringLiteral("RESULT")) : Variant();
}

void Interpreter::runMain() {
    if (!program_ || !program_->main)
        return;
    // The main block has no locals of its own; its names resolve to globals or to the context. The
    // frame is still needed to carry the exiting flag.
    Frame frame;
    frames_.push_back(&frame);
    struct Pop {
        std::vector<Frame*>& f;
        ~Pop() { f.pop_back(); }
    } pop{frames_};
    execute(*program_->main, frame);
}

// False means that the script has no such procedure. A function's result is dropped, and errors in
// the body reach the caller as ScriptError.
bool Interpreter::callProcedure(const QString& name, const std::vector<Variant>& args) {
    if (!program_ || !program_->procedures.contains(name.toUpper()))
        return false;
    runProcedure(*program_->procedures.value(name.toUpper()), args);
    return true;
}

void Interpreter::execute(const Stmt& s, Frame& frame) {
    // Exit works through this flag and not by an exception: blocks and loops check it after each
    // statement and unwind. Every call has its own frame, so only the current procedure ends.
    if (frame.exiting)
        return;
    switch (s.kind) {
    case Stmt::Kind::Block:
        for (const auto& b : s.body) {
            execute(*b, frame);
            if (frame.exiting)
                return;
        }
        return;
    case Stmt::Kind::Assign: {
        // The value is computed before the target is looked up, so the expression's side effects
        // happen even if the target turns out to be unknown.
        const Variant value = evaluate(*s.expr);
        if (!s.path.isEmpty()) {
            if (!context_.setProperty(s.target, s.path, value))
                throw ScriptError(
                    QStringLiteral("Неизвестное свойство «%1.%2»").arg(s.target, s.path.join(u'.')));
            return;
        }
        if (Variant* v = findVariable(s.target.toUpper())) {
            *v = value;
            return;
        }
        Variant existing;
        // Assignment changes a context variable only if it exists already; a misspelt name is
        // reported instead of creating a new one, which takes SET.
        if (context_.variable(s.target, &existing)) {
            context_.setVariable(s.target, value);
            return;
        }
        throw ScriptError(QStringLiteral("Неизвестная переменная «%1»").arg(s.target));
    }
    // The second entry of the body is null when there is no else branch.
    case Stmt::Kind::If:
        if (evaluate(*s.expr).toBool())
            execute(*s.body[0], frame);
        else if (s.body[1])
            execute(*s.body[1], frame);
        return;
    case Stmt::Kind::While: {
        long steps = 0;
        while (!frame.exiting && evaluate(*s.expr).toBool()) {
            if (++steps > maxLoopSteps)
                throw ScriptError(QStringLiteral("Цикл скрипта выполняется слишком долго"));
            execute(*s.body[0], frame);
        }
        return;
    }
    case Stmt::Kind::For: {
        Variant* var = findVariable(s.target.toUpper());
        if (!var)
            throw ScriptError(QStringLiteral("Неизвестная переменная «%1»").arg(s.target));
        // Both bounds are evaluated once, before the first pass, so changing them in the body does
        // not alter the loop.
        const std::int64_t from = evaluate(*s.expr).toInt64();
        const std::int64_t to = evaluate(*s.limit).toInt64();
        // The span is checked up front, so an overlong loop fails before its first pass. A start
        // beyond the limit gives no pass and leaves the variable as it was.
        if ((s.down ? from - to : to - from) > maxLoopSteps)
            throw ScriptError(QStringLiteral("Цикл скрипта выполняется слишком долго"));
        // The counter is kept apart from the script variable, which is set again before each pass;
        // assigning to it in the body cannot change the number of passes. After 1 to 3 it still
        // holds 3 unless the body changed it.
        for (std::int64_t i = from; s.down ? i >= to : i <= to; s.down ? --i : ++i) {
            *findVariable(s.target.toUpper()) = Variant(i);
            execute(*s.body[0], frame);
            if (frame.exiting)
                return;
        }
        return;
    }
    case Stmt::Kind::Call:
        callFunction(*s.expr);
        return;
    case Stmt::Kind::Exit:
        frame.exiting = true;
        return;
    }
}

} // namespace zelm::report::script
