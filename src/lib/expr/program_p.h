#pragma once

#include "lib/expr/ast_p.h"
#include "lib/expr/functions.h"

#include <set>
#include <string>
#include <vector>

namespace orvane::expr::detail {

enum class OpCode : uint8_t {
    Cast,   // a -> out kind
    Neg,    // kind I32..F64
    Invert, // bool
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    Pow,
    Shl,
    Shr,
    Gt,
    Ge,
    Eq,
    Ne, // a, b of kind; bool out
    And,
    Or,       // bool
    Func,     // func, a [, b]
    Where,    // a bool, b, c of kind
    OnesLike, // kind
    Zeros,    // float64 zeros shaped like a
    ObjCmp,   // cmp (Gt..Ne, swapped by operand order), a, b of any kinds; bool out
    IsIn,     // a any kind, set; bool out (negate for `not in`)
};

// Register cells: an input array, a constant broadcast over every row, or a temporary.
struct Reg {
    enum class Src { Input, Const, Temp } src = Src::Temp;
    Kind kind = Kind::Float64;
    const void *input = nullptr; // Input
    // Const cells by kind.
    uint8_t b = 0;
    int32_t i = 0;
    int64_t l = 0;
    float f = 0;
    double d = 0;
    Value v;
};

// Values an `in` matches: numbers by value (1 == 1.0 == True), texts by content, missing
// (None, NaN) matches missing, as pandas' isin.
struct MemberSet {
    std::vector<double> numbers; // sorted, without NaN
    std::set<std::string, std::less<>> texts;
    bool missing = false;
};

struct Instr {
    OpCode op = OpCode::Cast;
    Kind kind = Kind::Float64; // operand kind
    int out = -1, a = -1, b = -1, c = -1;
    const Function *func = nullptr; // Func
    OpCode cmp = OpCode::Eq; // ObjCmp
    bool negate = false;     // IsIn
    int set = -1;            // IsIn
    std::string opText;      // ObjCmp messages
};

enum class Reduction { None, Sum, Prod, Min, Max };

struct Program {
    std::vector<Reg> regs;
    std::vector<Instr> code;
    std::vector<MemberSet> sets;
    int result = -1;
    Kind resultKind = Kind::Float64;
    size_t length = 0;
    bool hasLength = false; // some input array was read
    Reduction reduce = Reduction::None;
};

// What compiling one statement needs beyond its text.
struct Context {
    Dialect dialect = Dialect::Pandas;
    const NameTable *names = nullptr;
    const NameTable *locals = nullptr;
    // Pandas casts every int/bool name under a division to float64 in the shared resolvers,
    // so the cast holds for the whole expression and for the following lines of one eval.
    std::set<std::string, std::less<>> castToFloat;
};

Program compileStatement(const Statement &st, Context &ctx);
// One expression statement (no assignment, one line) parsed and compiled over `names`.
Program compileExpression(std::string_view expression, const NameTable &names,
                          const Options &options);
// Runs the program over all rows (chunked, on several threads for long inputs).
Array run(const Program &p);
// Cells of rows [begin, end) of a program with a result per row, written to out on the
// calling thread: for callers that use each range as it is made.
void runRows(const Program &p, size_t begin, size_t end, void *out);
// False when the rows must be run on one thread (Python values share reference counts).
bool runsConcurrently(const Program &p);

} // namespace orvane::expr::detail
