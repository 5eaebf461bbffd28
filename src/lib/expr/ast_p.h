#pragma once

#include "lib/expr/expr.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane::expr::detail {

// A Python literal: bool, int (64-bit; larger literals are refused), float or text.
using PyConst = std::variant<bool, int64_t, double, std::string>;

struct Pos {
    int line = 0;   // 1-based
    int column = 0; // 1-based
};

struct Node {
    enum class Type {
        Const,   // value
        Name,    // name; local for @name
        List,    // kids (list or tuple display)
        Unary,   // op "-", "+", "~", "not"; kids[0]
        Binary,  // op "+", "-", "*", "/", "//", "%", "**", "&", "|", "^", "<<", ">>"
        Compare, // ops; kids[0] op[0] kids[1] op[1] kids[2] ...
        BoolOp,  // op "and" / "or"; kids (two or more)
        Call,    // name; kids are the arguments
    };
    Type type = Type::Const;
    Pos pos;
    PyConst value;
    std::string name;
    bool local = false;
    std::string op;
    std::vector<std::string> ops;
    std::vector<std::unique_ptr<Node>> kids;
    // Call: the keyword each argument was given by ("" when positional), and where it stands.
    std::vector<std::string> keywords;
    std::vector<Pos> keywordPos;
    int height = 1; // longest path to a leaf, counting this node
};

struct Statement {
    std::optional<std::string> target; // "C" of "C = A + B"
    Pos targetPos;
    std::unique_ptr<Node> expr;
    std::string text; // the line, for carets
    int line = 1;
};

// Splits the text into lines (pandas' multi-line eval: blank lines skipped, each stripped)
// and parses each as `[target =] expression`. Throws ExprError (SyntaxError and the
// refusals of unsupported constructs) with the line and column.
std::vector<Statement> parseStatements(std::string_view text, Dialect dialect);

[[noreturn]] void fail(const std::string &kind, const std::string &message, const Statement &s,
                       Pos pos);

// Python's repr of a constant, for messages.
std::string constRepr(const PyConst &c);

} // namespace orvane::expr::detail
