// The lexer and parser of the template language (Pascal-like expressions and scripts).
#include "Script.h"

namespace zelm::report::script {

namespace {

// A default-constructed Token has type End, so run() needs to fill in just the line to make the
// closing token. String stands for both 'text' literals and "quoted" names; the parser tells them
// apart by where they occur.
struct Token {
    enum class Type { End, Ident, Number, String, Var, Op };
    Type type = Type::End;
    QString text;  // identifier, operator, number text, string value, variable or data set name
    QString field; // Var: the field after the data set, empty for a plain variable
    // Kept apart from field because a quoted field name may be empty: <A.""> gives hasField true
    // with an empty field, while <A> gives false.
    bool hasField = false;
    int line = 1;
};

// Thrown by Lexer and Parser alike and turned into a message in compileExpression() or
// compileScript(), so it does not leave this file. The text carries no closing full stop, since
// those two add it.
struct SyntaxError {
    QString text;
    int line;
};

// isLetter() follows Unicode, so Cyrillic names are as good as Latin ones.
bool identStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool identChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

class Lexer {
public:
    // Keeps a reference, so the string must outlive the lexer. The tokens hold strings of their
    // own and may outlive both.
    explicit Lexer(const QString& text) : s_(text) {}

    // Turns the whole text into tokens before any parsing starts. The list always closes with an
    // End token, even for empty text; Parser::peek() relies on that last element.
    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            skipSpace();
            Token t;
            // Taken after the blanks and comments are skipped, so the token gets the line it
            // starts on.
            t.line = line_;
            if (i_ >= s_.size()) {
                out.push_back(t);
                return out;
            }
            const QChar c = s_[i_];
            if (identStart(c)) {
                const qsizetype b = i_;
                while (i_ < s_.size() && identChar(s_[i_]))
                    ++i_;
                // Takes one '#' straight after the name. A character code written there is
                // therefore not seen as a string: A#13 gives the name "A#" and the number 13.
                if (i_ < s_.size() && s_[i_] == u'#')
                    ++i_; // Page#, TotalPages#, Line#
                t.type = Token::Type::Ident;
                t.text = s_.mid(b, i_ - b);
            } else if (c.isDigit()) {
                t.type = Token::Type::Number;
                // A '#' with no digit after it falls through to the operator branch and is
                // rejected there as an unknown character.
                t.text = number();
            } else if (c == u'\'' || (c == u'#' && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) {
                t.type = Token::Type::String;
                t.text = string();
            } else if (c == u'"') {
                // "Field" after a data set name
                const qsizetype e = s_.indexOf(u'"', i_ + 1);
                // The closing quote must be on the same line. This confines the damage of a
                // forgotten quote and means that line_ needs no update here.
                if (e < 0 || s_.mid(i_, e - i_).contains(u'\n'))
                    throw SyntaxError{QStringLiteral("не закрыты кавычки"), line_};
                t.type = Token::Type::String;
                t.text = s_.mid(i_ + 1, e - i_ - 1);
                i_ = e + 1;
            } else if (c == u'<' && variable(&t)) {
                // variable() moves i_ past the '>' itself, and leaves it alone when it returns
                // false, so the '<' can then be read as an operator.
                t.type = Token::Type::Var;
            } else {
                t.type = Token::Type::Op;
                static const char* twoChar[] = {":=", "<>", "<=", ">="};
                // Starts as the single character and is widened if a two-character operator fits,
                // so "<=" is not split into "<" and "=".
                t.text = QString(c);
                for (const char* op : twoChar)
                    if (s_.mid(i_, 2) == QLatin1String(op))
                        t.text = QLatin1String(op);
                // Testing the first character is enough: the two-character operators all begin
                // with one from this list.
                if (QStringLiteral("+-*/=<>(),;:.[]").indexOf(c) < 0)
                    throw SyntaxError{QStringLiteral("непонятный символ «%1»").arg(c), line_};
                i_ += t.text.size();
            }
            out.push_back(t);
        }
    }

private:
    // Loops because blanks and comments can follow one another in any order. A // comment stops
    // before its line break, which the next pass then counts.
    void skipSpace() {
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            if (c == u'\n') {
                ++line_;
                ++i_;
            } else if (c.isSpace()) {
                ++i_;
            } else if (s_.mid(i_, 2) == u"//") {
                while (i_ < s_.size() && s_[i_] != u'\n')
                    ++i_;
            } else if (c == u'{') {
                skipUntil(QStringLiteral("}"));
            } else if (s_.mid(i_, 2) == u"(*") {
                skipUntil(QStringLiteral("*)"));
            } else {
                return;
            }
        }
    }
    // Skips to the first closing mark, so comments do not nest: { a { b } ends at the first brace.
    // An unclosed comment is reported at the line where it opens, not at the end of the text.
    void skipUntil(const QString& close) {
        const int startLine = line_;
        const qsizetype end = s_.indexOf(close, i_ + 1);
        if (end < 0)
            throw SyntaxError{QStringLiteral("не закрыт комментарий"), startLine};
        // Line breaks inside the comment are counted here because skipSpace() never sees them;
        // without this, later errors would name too small a line.
        line_ += int(s_.mid(i_, end - i_).count(u'\n'));
        i_ = end + close.size();
    }
    // Takes no sign; factor() handles that as a unary operator. The text is checked to be a number
    // by construction, and numberValue() picks its type.
    QString number() {
        const qsizetype b = i_;
        while (i_ < s_.size() && s_[i_].isDigit())
            ++i_;
        // The point belongs to the number when a digit follows it. In "end." style input such as
        // "5." the point stays a separate operator.
        if (i_ + 1 < s_.size() && s_[i_] == u'.' && s_[i_ + 1].isDigit()) {
            ++i_;
            while (i_ < s_.size() && s_[i_].isDigit())
                ++i_;
        }
        // Looks ahead with j and commits once a digit is found, so "1e+5" is one number while
        // "1else" is the number 1 followed by the word else.
        if (i_ < s_.size() && (s_[i_] == u'e' || s_[i_] == u'E')) {
            qsizetype j = i_ + 1;
            if (j < s_.size() && (s_[j] == u'+' || s_[j] == u'-'))
                ++j;
            if (j < s_.size() && s_[j].isDigit()) {
                i_ = j;
                while (i_ < s_.size() && s_[i_].isDigit())
                    ++i_;
            }
        }
        return s_.mid(b, i_ - b);
    }
    // 'text' with '' for a quote, joined with #13-style character codes.
    QString string() {
        QString out;
        // Each pass takes one piece, quoted or coded, and stops at anything else. 'a'#13#10'b'
        // thus becomes a single token of four characters.
        for (;;) {
            if (i_ < s_.size() && s_[i_] == u'\'') {
                ++i_;
                for (;;) {
                    // A literal cannot run over a line end; a break has to be written as a
                    // character code.
                    if (i_ >= s_.size() || s_[i_] == u'\n')
                        throw SyntaxError{QStringLiteral("не закрыта строка"), line_};
                    if (s_[i_] == u'\'') {
                        // A doubled quote stands for one quote and the literal goes on: 'it''s'
                        // gives it's.
                        if (i_ + 1 < s_.size() && s_[i_ + 1] == u'\'') {
                            out += u'\'';
                            i_ += 2;
                            continue;
                        }
                        ++i_;
                        break;
                    }
                    out += s_[i_++];
                }
            } else if (i_ + 1 < s_.size() && s_[i_] == u'#' && s_[i_ + 1].isDigit()) {
                ++i_;
                uint code = 0;
                // Stops adding digits once the code passes the Unicode range, so it cannot
                // overflow however long the number is: the largest value reached is 1114111 * 10 +
                // 9.
                while (i_ < s_.size() && s_[i_].isDigit() && code < 0x110000)
                    code = code * 10 + uint(s_[i_++].digitValue());
                // Zero, surrogates and values beyond U+10FFFF are refused, because none of them is
                // a character that text can hold by itself.
                if (code == 0 || code >= 0x110000 || QChar::isSurrogate(code))
                    throw SyntaxError{QStringLiteral("неверный код символа"), line_};
                // Codes above U+FFFF become two QChars, a surrogate pair, which a plain QChar
                // could not express.
                out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            } else {
                return out;
            }
        }
    }
    // <Name>, <Dataset."Field">, <Dataset.Field>; anything else leaves '<' an operator.
    bool variable(Token* t) {
        // The scan runs on j and touches i_ and the token at the very end, so a failed attempt has
        // no effect. The name must follow '<' at once: "a < b" with a space is always a
        // comparison, whereas <b> is a variable.
        qsizetype j = i_ + 1;
        if (j >= s_.size() || !identStart(s_[j]))
            return false;
        const qsizetype b = j;
        while (j < s_.size() && identChar(s_[j]))
            ++j;
        if (j < s_.size() && s_[j] == u'#')
            ++j;
        const QString name = s_.mid(b, j - b);
        QString field;
        bool hasField = false;
        if (j < s_.size() && s_[j] == u'.') {
            ++j;
            hasField = true;
            if (j < s_.size() && s_[j] == u'"') {
                const qsizetype e = s_.indexOf(u'"', j + 1);
                // Returns false instead of throwing, since the '<' may still be a comparison. An
                // unclosed quote is then reported by run() when it gets there.
                if (e < 0 || s_.mid(j, e - j).contains(u'\n'))
                    return false;
                field = s_.mid(j + 1, e - j - 1);
                j = e + 1;
            } else {
                const qsizetype fb = j;
                while (j < s_.size() && identChar(s_[j]))
                    ++j;
                field = s_.mid(fb, j - fb);
                if (field.isEmpty())
                    return false;
            }
        }
        if (j >= s_.size() || s_[j] != u'>')
            return false;
        t->text = name;
        t->field = field;
        t->hasField = hasField;
        i_ = j + 1;
        return true;
    }

    const QString& s_;
    qsizetype i_ = 0;
    int line_ = 1;
};

// Chooses the narrowest type that keeps the written value: 7 is 32-bit, 2147483648 is 64-bit, and
// a whole number too long for 64 bits becomes a double. A fraction becomes currency when it fits,
// otherwise a double.
Variant numberValue(const QString& text) {
    if (!text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive)) {
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok);
        if (ok)
            return v >= INT32_MIN && v <= INT32_MAX ? Variant(std::int32_t(v)) : Variant(std::int64_t(v));
        return Variant(text.toDouble());
    }
    const qsizetype dot = text.indexOf(u'.');
    // The limit of 14 digits before the point keeps the scaled value below 10^18, inside 64 bits.
    // With an exponent and no point dot is -1, but the first test has already sent such text to
    // the double branch.
    if (!text.contains(u'e', Qt::CaseInsensitive) && text.size() - dot - 1 <= 4 && dot <= 14) {
        // Up to four decimals: money, kept exact.
        const QString frac = text.mid(dot + 1).leftJustified(4, u'0');
        // Currency is counted in ten-thousandths: 12.5 has frac "5000" and gives 12 * 10000 + 5000
        // = 125000. 12.34567 has five decimals and does not come here.
        return Variant::currency(text.left(dot).toLongLong() * 10000 + frac.toLongLong());
    }
    return Variant(text.toDouble());
}

// Recursive descent over the token list: a method looks at the token at p_, steps past what it
// recognises and builds the node. The first error throws and the parser is dropped with it, so
// there is no recovery and no state to restore.
class Parser {
public:
    // The list must not be empty and must end with an End token, as Lexer::run() delivers it.
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    bool atEnd() const { return peek().type == Token::Type::End; }
    const Token& peek(int ahead = 0) const {
        // Clamped to the last token, so looking past the end gives End again instead of reading
        // outside the list.
        const size_t k = std::min(p_ + size_t(ahead), t_.size() - 1);
        return t_[k];
    }
    bool isOp(const char* op, int ahead = 0) const {
        const Token& t = peek(ahead);
        return t.type == Token::Type::Op && t.text == QLatin1String(op);
    }
    // Keywords are ordinary Ident tokens compared without case. Quoted text never matches, because
    // its token type differs.
    bool isWord(const char* word, int ahead = 0) const {
        const Token& t = peek(ahead);
        return t.type == Token::Type::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // Names the token at p_ and its line, so where p_ stands at the call decides what the user
    // reads.
    [[noreturn]] void fail(const QString& what) const {
        const Token& t = peek();
        const QString near = t.type == Token::Type::End ? QStringLiteral("конец текста") : "«" + t.text + "»";
        throw SyntaxError{QStringLiteral("%1, а встречено %2").arg(what, near), t.line};
    }
    void expectOp(const char* op) {
        if (!isOp(op))
            fail(QStringLiteral("ожидалось «%1»").arg(QLatin1String(op)));
        ++p_;
    }
    void expectWord(const char* word) {
        if (!isWord(word))
            fail(QStringLiteral("ожидалось «%1»").arg(QLatin1String(word)));
        ++p_;
    }
    // Refuses keywords, also after a point. A field named like one can still be reached as A."end"
    // or <A.end>, which the lexer reads without this check.
    QString ident() {
        if (peek().type != Token::Type::Ident || isKeyword(peek().text))
            fail(QStringLiteral("ожидалось имя"));
        return t_[p_++].text;
    }
    static bool isKeyword(const QString& w) {
        static const QStringList words = {
            "and",   "or", "not", "xor", "div",    "mod", "begin",     "end",      "if",   "then", "else",
            "while", "do", "for", "to",  "downto", "var", "procedure", "function", "exit", "uses", "const"};
        return words.contains(w, Qt::CaseInsensitive);
    }

    // Expressions, with Pascal's precedence.
    std::unique_ptr<Expr> expression() {
        auto left = simple();
        // Comparisons bind loosest and "and" binds like "*", so a > 1 and b < 2 is read as (a > (1
        // and b)) < 2; conditions joined by "and" need brackets. Equal levels group from the left.
        while (isOp("=") || isOp("<>") || isOp("<") || isOp(">") || isOp("<=") || isOp(">=")) {
            const QString op = t_[p_++].text;
            left = binaryNode(op, std::move(left), simple());
        }
        return left;
    }
    std::unique_ptr<Expr> simple() {
        auto left = term();
        while (isOp("+") || isOp("-") || isWord("or") || isWord("xor")) {
            // Word operators are stored in lower case, so that "OR" and "or" give the same node
            // name. The step past the operator must come before the right operand is parsed.
            const QString op = t_[p_++].text.toLower();
            left = binaryNode(op, std::move(left), term());
        }
        return left;
    }
    std::unique_ptr<Expr> term() {
        auto left = factor();
        while (isOp("*") || isOp("/") || isWord("div") || isWord("mod") || isWord("and")) {
            const QString op = t_[p_++].text.toLower();
            left = binaryNode(op, std::move(left), factor());
        }
        return left;
    }
    std::unique_ptr<Expr> factor() {
        // Brackets, call arguments and chained signs all come back through here, so the limit
        // bounds the recursion: (((1))) uses four levels. The counter is shared with statement(),
        // so an expression deep inside nested blocks has fewer levels left.
        if (++depth_ > 200)
            fail(QStringLiteral("слишком сложное выражение"));
        // Lowers the counter on every way out, of which this method has many. If the limit itself
        // throws, the counter stays raised, but the parser is not used again.
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth_};
        // The operand is a factor, so a sign or "not" binds tighter than any binary operator: not
        // a = b means (not a) = b. A negative number is a Unary node over a positive constant.
        if (isWord("not") || isOp("-") || isOp("+")) {
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Kind::Unary;
            e->name = t_[p_++].text.toLower();
            e->args.push_back(factor());
            return e;
        }
        // Stays valid after p_ moves on, because the token list does not change once the parser is
        // built.
        const Token& t = peek();
        auto e = std::make_unique<Expr>();
        switch (t.type) {
        case Token::Type::Number:
            e->value = numberValue(t.text);
            ++p_;
            return e;
        case Token::Type::String:
            e->value = Variant(t.text);
            ++p_;
            return e;
        case Token::Type::Var:
            // <A> gives the same kind of node as a bare A. <A.B> is a Field, whereas A.B without
            // the angle brackets becomes a Member in reference().
            e->kind = t.hasField ? Expr::Kind::Field : Expr::Kind::Name;
            e->name = t.text;
            e->field = t.field;
            ++p_;
            return e;
        case Token::Type::Op:
            if (isOp("(")) {
                ++p_;
                auto inner = expression();
                expectOp(")");
                // Brackets leave no node of their own; the shape of the tree already holds the
                // grouping.
                return inner;
            }
            break;
        case Token::Type::Ident:
            // These words are not in isKeyword(), so they have to be caught before reference()
            // would take them for names.
            if (isWord("true") || isWord("false")) {
                e->value = Variant(isWord("true"));
                ++p_;
                return e;
            }
            if (isWord("nil") || isWord("null")) {
                e->value = Variant::null();
                ++p_;
                return e;
            }
            return reference();
        case Token::Type::End:
            break;
        }
        fail(QStringLiteral("ожидалось значение"));
    }
    // Name, Name(args), Dataset."Field", Object.Property.Sub.
    std::unique_ptr<Expr> reference() {
        auto e = std::make_unique<Expr>();
        e->name = ident();
        e->kind = Expr::Kind::Name;
        // A call ends the reference: what follows the closing bracket, even a point, is left to
        // the caller.
        if (isOp("(")) {
            e->kind = Expr::Kind::Call;
            ++p_;
            if (!isOp(")")) {
                e->args.push_back(expression());
                while (isOp(",")) {
                    ++p_;
                    e->args.push_back(expression());
                }
            }
            expectOp(")");
            return e;
        }
        while (isOp(".")) {
            ++p_;
            // A quoted field may come just after the first name. Once the path has an entry, a
            // quoted part reaches ident() and is an error, so A.B."C" is refused.
            if (peek().type == Token::Type::String && e->path.isEmpty()) {
                e->kind = Expr::Kind::Field;
                e->field = t_[p_++].text;
                return e;
            }
            e->kind = Expr::Kind::Member;
            e->path << ident();
        }
        return e;
    }
    // A whole expression as a statement or a memo holds it; its size is bounded, so that running and freeing
    // its tree cannot exhaust the stack.
    std::unique_ptr<Expr> topExpression() {
        // Call arguments go through expression() instead, so they count towards the limit of the
        // expression they stand in.
        operators_ = 0;
        return expression();
    }
    // All binary nodes are made here, which makes it the one place to count them. The depth limit
    // does not cover 1+1+1+..., which is parsed in a loop yet gives a tree one level deeper per
    // operator.
    std::unique_ptr<Expr> binaryNode(const QString& op, std::unique_ptr<Expr> a, std::unique_ptr<Expr> b) {
        if (++operators_ > 2000)
            fail(QStringLiteral("слишком длинное выражение"));
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Kind::Binary;
        e->name = op;
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return e;
    }

    // Statements.
    std::unique_ptr<Stmt> statement() {
        if (++depth_ > 200)
            fail(QStringLiteral("слишком глубокая вложенность"));
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth_};
        // Needed besides the reset in topExpression(): a statement that starts with a call parses
        // its arguments without passing through there.
        operators_ = 0;
        auto s = std::make_unique<Stmt>();
        // A block leaves the statement's kind at its default, as does the empty statement below,
        // which is thus a block with an empty body.
        if (isWord("begin")) {
            ++p_;
            s->body = statements();
            expectWord("end");
        } else if (isWord("if")) {
            ++p_;
            s->kind = Stmt::Kind::If;
            s->expr = topExpression();
            expectWord("then");
            s->body.push_back(statement());
            // The innermost open "if" gets here first, so an "else" belongs to the nearest "if".
            if (isWord("else")) {
                ++p_;
                s->body.push_back(statement());
            } else {
                // Keeps the body of an "if" at two entries, with null for an absent "else"; code
                // that walks the tree must expect that null.
                s->body.push_back(nullptr);
            }
        } else if (isWord("while")) {
            ++p_;
            s->kind = Stmt::Kind::While;
            s->expr = topExpression();
            expectWord("do");
            s->body.push_back(statement());
        } else if (isWord("for")) {
            ++p_;
            s->kind = Stmt::Kind::For;
            // For i := 1 to 10, target is "i", expr the 1 and limit the 10; down is set for
            // "downto".
            s->target = ident();
            expectOp(":=");
            s->expr = topExpression();
            if (isWord("downto"))
                s->down = true;
            else if (!isWord("to"))
                fail(QStringLiteral("ожидалось «to»"));
            ++p_;
            s->limit = topExpression();
            expectWord("do");
            s->body.push_back(statement());
        } else if (isWord("exit")) {
            ++p_;
            s->kind = Stmt::Kind::Exit;
        } else if (isOp(";") || isWord("end")) {
            // the empty statement
        } else {
            // A name alone does not tell an assignment from a call, so the reference is read first
            // and the next token decides.
            auto target = reference();
            if (isOp(":=")) {
                ++p_;
                if (target->kind != Expr::Kind::Name && target->kind != Expr::Kind::Member)
                    fail(QStringLiteral("слева от «:=» должна стоять переменная или свойство"));
                s->kind = Stmt::Kind::Assign;
                s->target = target->name;
                s->path = target->path;
                s->expr = topExpression();
            } else if (target->kind == Expr::Kind::Call || target->kind == Expr::Kind::Name) {
                // A procedure without arguments may be called without brackets: a bare name is
                // turned into a Call with no args.
                target->kind = Expr::Kind::Call;
                s->kind = Stmt::Kind::Call;
                s->expr = std::move(target);
            } else {
                fail(QStringLiteral("ожидалось «:=»"));
            }
        }
        return s;
    }
    // Semicolons separate statements rather than end them, so the result has at least one entry,
    // and "a; end" gives two, the second empty.
    std::vector<std::unique_ptr<Stmt>> statements() {
        std::vector<std::unique_ptr<Stmt>> out;
        out.push_back(statement());
        while (isOp(";")) {
            ++p_;
            out.push_back(statement());
        }
        return out;
    }

    // var a, b: Integer; c: String;
    QStringList declarations() {
        QStringList names;
        // Stops at a keyword such as "begin" or "procedure" without consuming it, so the caller
        // can go on from there. No declarations at all gives an empty list.
        while (peek().type == Token::Type::Ident && !isKeyword(peek().text)) {
            names << ident();
            while (isOp(",")) {
                ++p_;
                names << ident();
            }
            expectOp(":");
            skipType();
            expectOp(";");
        }
        return names;
    }
    // The type is checked to start with a word and then dropped; scripts keep the names alone. The
    // closing ";" or ")" is left for the caller.
    void skipType() {
        if (peek().type != Token::Type::Ident)
            fail(QStringLiteral("ожидался тип"));
        while (!isOp(";") && !isOp(")") && !atEnd())
            ++p_;
    }
    std::shared_ptr<Procedure> procedure() {
        auto proc = std::make_shared<Procedure>();
        // Must be read before the step past the word, which both callers of isWord() in program()
        // have already matched.
        proc->isFunction = isWord("function");
        ++p_;
        proc->name = ident();
        if (isOp("(")) {
            ++p_;
            // One pass takes one group, as in "a, b: Integer; c: String", giving a, b, c. At the
            // end of the text ident() throws, so the loop cannot run on.
            while (!isOp(")")) {
                if (isWord("var") || isWord("const"))
                    ++p_;
                proc->params << ident();
                while (isOp(",")) {
                    ++p_;
                    proc->params << ident();
                }
                expectOp(":");
                skipType();
                if (isOp(";"))
                    ++p_;
                else if (!isOp(")"))
                    fail(QStringLiteral("ожидалось «)»"));
            }
            ++p_;
        }
        if (proc->isFunction) {
            expectOp(":");
            skipType();
        }
        expectOp(";");
        while (isWord("var")) {
            ++p_;
            proc->locals << declarations();
        }
        // statement() would accept any statement here, so the block is demanded first.
        if (!isWord("begin"))
            fail(QStringLiteral("ожидалось «begin»"));
        proc->body = statement();
        expectOp(";");
        return proc;
    }
    // Reads an optional "uses" line, which is skipped whole, then variables and routines in any
    // order, then an optional main block. A script of declarations alone is valid.
    std::unique_ptr<Program> program() {
        auto prog = std::make_unique<Program>();
        if (isWord("uses")) {
            while (!isOp(";") && !atEnd())
                ++p_;
            expectOp(";");
        }
        for (;;) {
            if (isWord("var")) {
                ++p_;
                prog->globals << declarations();
            } else if (isWord("procedure") || isWord("function")) {
                auto proc = procedure();
                // The upper-case key makes the routine findable whatever case a call is written
                // in; proc->name keeps the spelling of the script.
                prog->procedures.insert(proc->name.toUpper(), proc);
            } else {
                break;
            }
        }
        if (isWord("begin")) {
            prog->main = statement();
            expectOp(".");
        }
        if (!atEnd())
            fail(QStringLiteral("ожидался конец скрипта"));
        return prog;
    }

private:
    std::vector<Token> t_;
    // Index of the next unread token.
    size_t p_ = 0;
    // Factors and statements now being parsed, one inside another.
    int depth_ = 0;
    // Binary operators met so far in the current top expression.
    int operators_ = 0;
};

} // namespace

// Returns null on failure and sets *error if error is given; on success *error is untouched. Empty
// text is a failure, because a value is expected.
std::unique_ptr<Expr> compileExpression(const QString& text, QString* error) {
    try {
        Parser p(Lexer(text).run());
        auto e = p.topExpression();
        // Without this "1 2" would compile as 1 and the rest would be silently lost.
        if (!p.atEnd())
            p.fail(QStringLiteral("ожидался конец выражения"));
        return e;
    } catch (const SyntaxError& e) {
        // Both values go into one arg() call, so a "%2" in the user's own expression is not taken
        // for a placeholder.
        if (error)
            *error = QStringLiteral("Ошибка в выражении «%1»: %2.").arg(text, e.text);
        return nullptr;
    }
}

// Fails like compileExpression(), but names the line, counted from 1, as a script is too long to
// quote.
std::unique_ptr<Program> compileScript(const QString& text, QString* error) {
    try {
        Parser p(Lexer(text).run());
        return p.program();
    } catch (const SyntaxError& e) {
        if (error)
            *error = QStringLiteral("Ошибка в скрипте отчета, строка %1: %2.").arg(e.line).arg(e.text);
        return nullptr;
    }
}

// Cuts memo text into parts in reading order: "Sum: [a] r" gives the literal "Sum: ", the
// expression a and the literal " r". A literal part has a null expression. After a failure parts
// may hold those already compiled, so the return value must be checked.
bool compileText(const QString& text, std::vector<TextPart>* parts, QString* error) {
    parts->clear();
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        // Find the matching ']' outside quotes, allowing nested brackets.
        qsizetype j = i + 1;
        int depth = 1;
        // Holds the quote character that is open, null when none is. A ']' inside quotes does not
        // close the expression, as in [Copy('a]b', 1, 2)].
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                break;
            }
        }
        if (j >= text.size()) {
            if (error)
                *error = QStringLiteral("Не закрыта скобка «[» в тексте «%1».").arg(text);
            return false;
        }
        const QString source = text.mid(i + 1, j - i - 1);
        // Empty brackets are kept as plain text, brackets included, rather than reported as a bad
        // expression.
        if (source.trimmed().isEmpty()) {
            literal += text.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // The text gathered so far must go out before the expression to keep the order. Adjacent
        // expressions get no empty literal between them.
        if (!literal.isEmpty()) {
            parts->push_back({literal, nullptr, {}});
            literal.clear();
        }
        auto expr = compileExpression(source, error);
        if (!expr)
            return false;
        parts->push_back({{}, std::move(expr), source});
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts->push_back({literal, nullptr, {}});
    return true;
}

} // namespace zelm::report::script
