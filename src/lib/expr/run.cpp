// Evaluation of a lowered program: rows are cut into chunks that stay in cache, each
// instruction runs one tight loop per chunk (a switch per chunk, never per row), and long
// inputs are shared among worker threads chunk by chunk.
#include "lib/expr/program_p.h"

#include "lib/parallel/pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane::expr::detail {

namespace {

// At this size a register of doubles takes 16 KiB. Worker sizes its buffers for at most this many
// rows, so chunk() must not be given a larger n.
constexpr size_t kChunk = 2048;

// Bytes from one cell to the next. These must agree with the types withType hands out, because
// chunk() and run() use them to turn row numbers into byte offsets: row 2048 of an Int32 column
// starts at byte 8192.
size_t cellSize(Kind k)
{
    switch (k) {
    case Kind::Bool:
        return 1;
    case Kind::Int32:
        return 4;
    case Kind::Int64:
        return 8;
    case Kind::Float32:
        return 4;
    case Kind::Float64:
        return 8;
    case Kind::Object:
        return sizeof(Value);
    }
    return 8;
}

// Picks the constant field that matches the cell type. The primary template has no body, so only
// the five types that withType passes can be used.
template <class T> T constOf(const Reg &r);
template <> uint8_t constOf(const Reg &r)
{
    return r.b;
}
template <> int32_t constOf(const Reg &r)
{
    return r.i;
}
template <> int64_t constOf(const Reg &r)
{
    return r.l;
}
template <> float constOf(const Reg &r)
{
    return r.f;
}
template <> double constOf(const Reg &r)
{
    return r.d;
}

// Turns a runtime kind into a compile-time type: f gets a dummy zero and uses only its type. The
// body of f is compiled for all five types, so a type it can't handle has to be cut out with if
// constexpr. For Object f is not called at all, so callers must deal with that kind themselves.
template <class F> void withType(Kind k, F &&f)
{
    switch (k) {
    case Kind::Bool:
        f(uint8_t{});
        break;
    case Kind::Int32:
        f(int32_t{});
        break;
    case Kind::Int64:
        f(int64_t{});
        break;
    case Kind::Float32:
        f(float{});
        break;
    case Kind::Float64:
        f(double{});
        break;
    case Kind::Object:
        break;
    }
}

// numexpr's integer modulo: C remainder, zero divisor gives 0.
template <class T> T intMod(T a, T b)
{
    // An integer division by zero traps on x86, so the divisor is tested before it is used.
    if (b == 0)
        return 0;
    // The remainder by -1 is 0 for every a, and the smallest value % -1 overflows, which traps on
    // x86.
    if (b == -1)
        return 0;
    return a % b;
}
// Truncates toward zero as C does, so -7 / 2 gives -3, and a zero divisor gives 0 instead of a
// trap.
template <class T> T intDiv(T a, T b)
{
    if (b == 0)
        return 0;
    if (b == -1)
        return T(0) - a;
    return a / b;
}
// numexpr's integer power: b < 0 gives 1/a; otherwise the long-double power cast back, with
// out-of-range results at the type's minimum as the x86 conversion gives them.
template <class T> T intPow(T a, T b)
{
    // The division truncates, so only 1 and -1 give anything but 0: 2 to the -3 is 0.
    if (b < 0)
        return a == 0 ? 0 : intDiv<T>(1, a);
    long double r = std::pow((long double)a, (long double)b);
    // The range is tested before the cast because converting a value that doesn't fit is
    // undefined. The negated form also catches NaN. For int32, 10 to the 10 lands here and gives
    // -2147483648.
    if (!(r >= (long double)std::numeric_limits<T>::min() &&
          r <= (long double)std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::min();
    return T(r);
}
// Goes through the unsigned type because signed overflow is undefined while unsigned arithmetic
// wraps: for int32, 2147483647 + 1 gives -2147483648. wrapSub and wrapMul work the same way.
template <class T> T wrapAdd(T a, T b)
{
    using U = std::make_unsigned_t<T>;
    return T(U(a) + U(b));
}
template <class T> T wrapSub(T a, T b)
{
    using U = std::make_unsigned_t<T>;
    return T(U(a) - U(b));
}
template <class T> T wrapMul(T a, T b)
{
    using U = std::make_unsigned_t<T>;
    return T(U(a) * U(b));
}
// A count that is negative or not below the bit width is undefined in C++, so it is answered here:
// for int32, 1 << 32 gives 0. The shift is done on the unsigned bits so that a negative a is well
// defined too.
template <class T> T shiftLeft(T a, T b)
{
    using U = std::make_unsigned_t<T>;
    if (b < 0 || b >= T(sizeof(T) * 8))
        return 0;
    return T(U(a) << b);
}
// A count out of range gives what shifting out every bit would leave, the sign: -5 >> 40 is -1 and
// 5 >> 40 is 0 for int32.
template <class T> T shiftRight(T a, T b)
{
    if (b < 0 || b >= T(sizeof(T) * 8))
        return a < 0 ? T(-1) : T(0);
    return a >> b;
}

// One plain loop per operator, with the switch outside it. Shifts exist only in the integer
// branch, and an operator without a case leaves o as it was.
template <class T> void arith(OpCode op, const T *a, const T *b, T *o, size_t n)
{
    if constexpr (std::is_floating_point_v<T>) {
        switch (op) {
        case OpCode::Add:
            for (size_t i = 0; i < n; ++i)
                o[i] = a[i] + b[i];
            break;
        case OpCode::Sub:
            for (size_t i = 0; i < n; ++i)
                o[i] = a[i] - b[i];
            break;
        case OpCode::Mul:
            for (size_t i = 0; i < n; ++i)
                o[i] = a[i] * b[i];
            break;
        case OpCode::Div:
            for (size_t i = 0; i < n; ++i)
                o[i] = a[i] / b[i];
            break;
        // numexpr's float modulo.
        case OpCode::Mod:
            // Flooring gives the result the sign of the divisor, unlike intMod: -7 mod 3 is -7 -
            // (-3) * 3 = 2 here and -1 for integers. A zero divisor gives NaN, since an infinite
            // or NaN quotient is multiplied by 0.
            for (size_t i = 0; i < n; ++i)
                o[i] = a[i] - std::floor(a[i] / b[i]) * b[i];
            break;
        case OpCode::Pow:
            for (size_t i = 0; i < n; ++i)
                o[i] = std::pow(a[i], b[i]);
            break;
        default:
            break;
        }
    } else {
        switch (op) {
        case OpCode::Add:
            for (size_t i = 0; i < n; ++i)
                o[i] = wrapAdd(a[i], b[i]);
            break;
        case OpCode::Sub:
            for (size_t i = 0; i < n; ++i)
                o[i] = wrapSub(a[i], b[i]);
            break;
        case OpCode::Mul:
            for (size_t i = 0; i < n; ++i)
                o[i] = wrapMul(a[i], b[i]);
            break;
        case OpCode::Div:
            for (size_t i = 0; i < n; ++i)
                o[i] = intDiv(a[i], b[i]);
            break;
        case OpCode::Mod:
            for (size_t i = 0; i < n; ++i)
                o[i] = intMod(a[i], b[i]);
            break;
        case OpCode::Pow:
            for (size_t i = 0; i < n; ++i)
                o[i] = intPow(a[i], b[i]);
            break;
        case OpCode::Shl:
            for (size_t i = 0; i < n; ++i)
                o[i] = shiftLeft(a[i], b[i]);
            break;
        case OpCode::Shr:
            for (size_t i = 0; i < n; ++i)
                o[i] = shiftRight(a[i], b[i]);
            break;
        default:
            break;
        }
    }
}

#if defined(__SSE2__)
// Bytes 0 or 1 for the eight bits of an index, the lowest bit first (x86 is little-endian).
constexpr std::array<uint64_t, 256> kBitBytes = [] {
    // Entry 5 has bits 0 and 2 set, so its bytes 0 and 2 are 1 and the other six are 0. Copied to
    // the output, that is a row of eight finished bool cells.
    std::array<uint64_t, 256> t{};
    for (size_t m = 0; m < 256; ++m)
        for (size_t j = 0; j < 8; ++j)
            if ((m >> j) & 1)
                t[m] |= uint64_t(1) << (8 * j);
    return t;
}();

// The leading multiple of eight of o[i] = cmp(a[i], b[i]), eight doubles at a time (the
// compiler keeps such a loop scalar, its result narrowing to bytes); returns the cells done.
// The packed compares give what the scalar ones give, NaN included.
template <class Cmp>
size_t compareEights(const double *a, const double *b, uint8_t *o, size_t n, Cmp cmp)
{
    size_t i = 0;
    // Stops before a partial group, so nothing is read or written past n; with fewer than eight
    // cells the loop does no work and 0 is returned.
    for (; i + 8 <= n; i += 8) {
        int bits = 0;
        // Each compare covers two rows and movemask packs their outcomes into two bits, which are
        // shifted to the place of their rows: k = 3 fills bits 6 and 7 for rows i + 6 and i + 7.
        // The loads are unaligned ones because an input may start at any address.
        for (int k = 0; k < 4; ++k)
            bits |= _mm_movemask_pd(cmp(_mm_loadu_pd(a + i + 2 * k), _mm_loadu_pd(b + i + 2 * k)))
                    << (2 * k);
        std::memcpy(o + i, &kBitBytes[size_t(bits)], 8);
    }
    // The caller goes on from here cell by cell: for n = 21 this is 16, which leaves five cells.
    return i;
}
#endif

// There is no opcode for less-than, so such a comparison has to arrive as Gt or Ge with its
// operands swapped. With NaN on either side Ne gives 1 and the other three give 0.
template <class T> void compare(OpCode op, const T *a, const T *b, uint8_t *o, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, double>) {
        switch (op) {
        case OpCode::Gt:
            i = compareEights(a, b, o, n, [](__m128d x, __m128d y) { return _mm_cmpgt_pd(x, y); });
            break;
        case OpCode::Ge:
            i = compareEights(a, b, o, n, [](__m128d x, __m128d y) { return _mm_cmpge_pd(x, y); });
            break;
        case OpCode::Eq:
            i = compareEights(a, b, o, n, [](__m128d x, __m128d y) { return _mm_cmpeq_pd(x, y); });
            break;
        case OpCode::Ne:
            i = compareEights(a, b, o, n, [](__m128d x, __m128d y) { return _mm_cmpneq_pd(x, y); });
            break;
        default:
            break;
        }
    }
#endif
    // The scalar loops go on from i, so they do only the tail after the packed part, or every row
    // when i is still 0.
    switch (op) {
    case OpCode::Gt:
        for (; i < n; ++i)
            o[i] = a[i] > b[i];
        break;
    case OpCode::Ge:
        for (; i < n; ++i)
            o[i] = a[i] >= b[i];
        break;
    case OpCode::Eq:
        for (; i < n; ++i)
            o[i] = a[i] == b[i];
        break;
    case OpCode::Ne:
        for (; i < n; ++i)
            o[i] = a[i] != b[i];
        break;
    default:
        break;
    }
}

// x & y or x | y. An output never shares a buffer with the operands (see Worker), so the
// loops are vectorised without a check for overlap.
void logical(bool isAnd, const uint8_t *__restrict x, const uint8_t *__restrict y,
             uint8_t *__restrict z, size_t n)
{
    // Bitwise operators match the logical ones only while cells hold 0 or 1; 2 & 1 would give 0.
    // They also avoid a branch per row.
    if (isAnd)
        for (size_t i = 0; i < n; ++i)
            z[i] = x[i] & y[i];
    else
        for (size_t i = 0; i < n; ++i)
            z[i] = x[i] | y[i];
}

// Uses the plain C++ conversion, so an int64 beyond 2^53 may be rounded when it becomes a double:
// 9007199254740993 turns into 9007199254740992.
template <class From, class To> void castLoop(const From *a, To *o, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        o[i] = To(a[i]);
}

// A cell of any register as a Python value, for comparisons in Python space.
Value cellValue(Kind k, const void *p, size_t i)
{
    // Integers are widened to int64 and floats to double, so objCompare has just these two number
    // forms to tell apart.
    switch (k) {
    case Kind::Bool:
        return Value(static_cast<const uint8_t *>(p)[i] != 0);
    case Kind::Int32:
        return Value(int64_t(static_cast<const int32_t *>(p)[i]));
    case Kind::Int64:
        return Value(static_cast<const int64_t *>(p)[i]);
    case Kind::Float32:
        return Value(double(static_cast<const float *>(p)[i]));
    case Kind::Float64:
        return Value(static_cast<const double *>(p)[i]);
    case Kind::Object:
        return static_cast<const Value *>(p)[i];
    }
    return {};
}

// None and a float NaN count as the same thing, in comparisons as well as in set membership.
bool isMissing(const Value &v)
{
    return v.isNone() || (v.isFloat() && std::isnan(v.toDouble()));
}

std::string typeOf(const Value &v)
{
    return v.typeName();
}

// pandas' scalar_compare / vec_compare: a missing side gives False (True for !=); other
// values compare as Python does.
bool objCompare(OpCode op, const std::string &text, const Value &x, const Value &y)
{
    // Tested before anything else, so ordering None against a number gives False and doesn't
    // throw, and None == None is False.
    if (isMissing(x) || isMissing(y))
        return op == OpCode::Ne;
    int c;
    if (x.isNumber() && y.isNumber()) {
        // Two integers are compared as int64 because doubles can't tell 2^53 from 2^53 + 1. Once
        // either side is a float, both go through double. NaN was dealt with above, so the three
        // outcomes are complete.
        if (x.isFloat() || y.isFloat()) {
            double p = x.toDouble(), q = y.toDouble();
            c = p < q ? -1 : p > q ? 1 : 0;
        } else {
            int64_t p = x.toInt(), q = y.toInt();
            c = p < q ? -1 : p > q ? 1 : 0;
        }
    } else if (x.isText() && y.isText()) {
        c = x.text().compare(y.text());
    } else {
        // The two sides are of different sorts here, such as a text and a number. Equality still
        // has an answer, but an ordering has none and throws, which ends the whole run.
        if (op == OpCode::Eq)
            return x == y;
        if (op == OpCode::Ne)
            return !(x == y);
        throw ExprError("TypeError", "'" + text + "' not supported between instances of '" +
                                         typeOf(x) + "' and '" + typeOf(y) + "'");
    }
    switch (op) {
    case OpCode::Gt:
        return c > 0;
    case OpCode::Ge:
        return c >= 0;
    case OpCode::Eq:
        return c == 0;
    default:
        return c != 0;
    }
}

// NaN must not reach the binary search: it compares false with everything, so the search would not
// give a meaningful answer. The search also relies on numbers being sorted.
bool inSet(const MemberSet &s, double d)
{
    if (std::isnan(d))
        return s.missing;
    return std::binary_search(s.numbers.begin(), s.numbers.end(), d);
}

// The registers of one thread. The constructor assigns buffers and fills the constants once;
// chunk() then points inputs and temporaries at the current rows and runs the code. It writes to
// its own buffers and so can't be shared by threads, and it holds the program by reference, so the
// program must outlive it.
struct Worker {
    const Program &p;
    std::vector<std::vector<unsigned char>> store; // buffers, shared by temporaries
    std::vector<int> buffer;                       // per register: index into store, or -1
    std::vector<void *> ptr;

    explicit Worker(const Program &prog)
        : p(prog), buffer(prog.regs.size(), -1), ptr(prog.regs.size())
    {
        // A chunk never holds more rows than the input, so short columns get short buffers.
        const size_t cells = std::min(kChunk, std::max<size_t>(1, p.length));
        const auto newBuffer = [&] {
            store.emplace_back(cells * sizeof(double)); // the widest cell but Object
            return int(store.size() - 1);
        };
        // True just for registers whose buffers may be pooled. An absent operand is -1 and is
        // turned away first. Constants are kept out because their cells are filled once and must
        // last through every chunk.
        const auto buffered = [&](int r) {
            return r >= 0 && p.regs[size_t(r)].src == Reg::Src::Temp &&
                   p.regs[size_t(r)].kind != Kind::Object;
        };
        for (size_t r = 0; r < p.regs.size(); ++r) {
            const Reg &reg = p.regs[r];
            // Object constants are read through cell 0 of the register itself.
            if (reg.src != Reg::Src::Const || reg.kind == Kind::Object)
                continue;
            buffer[r] = newBuffer();
            // This address stays good while store grows: growth moves the inner vectors, and a
            // moved vector keeps its heap block.
            ptr[r] = store[size_t(buffer[r])].data();
            withType(reg.kind, [&](auto t) {
                using T = decltype(t);
                T v = constOf<T>(reg);
                T *d = static_cast<T *>(ptr[r]);
                // The constant is repeated over the whole buffer, so the loops can read it like
                // any column and need no variant for scalars.
                std::fill(d, d + cells, v);
            });
        }
        // Temporaries are written once, by the instruction that defines them, so a buffer goes
        // back to the pool after the last instruction reading it; a long expression then needs
        // only as many buffers as it has values alive at once.
        std::vector<ptrdiff_t> lastRead(p.regs.size(), -1);
        // Instructions are visited in order, so the last write wins and leaves the index of the
        // final reader. A register that is never read keeps -1.
        for (size_t i = 0; i < p.code.size(); ++i)
            for (int r : {p.code[i].a, p.code[i].b, p.code[i].c})
                if (r >= 0)
                    lastRead[size_t(r)] = ptrdiff_t(i);
        std::vector<int> pool;
        std::vector<bool> released(p.regs.size(), false);
        const auto release = [&](int r, size_t i) {
            // The result is kept because it is read after the last instruction. The released flag
            // stops a buffer from entering the pool twice, as it would for x * x where a and b are
            // the same register; two later temporaries would then overwrite each other.
            if (buffered(r) && r != p.result && buffer[size_t(r)] >= 0 && !released[size_t(r)] &&
                lastRead[size_t(r)] <= ptrdiff_t(i)) {
                pool.push_back(buffer[size_t(r)]);
                released[size_t(r)] = true;
            }
        };
        for (size_t i = 0; i < p.code.size(); ++i) {
            const Instr &in = p.code[i];
            for (int r : {in.a, in.b, in.c})
                if (buffered(r) && buffer[size_t(r)] == -1)
                    buffer[size_t(r)] = newBuffer(); // read before written: zeros, not shared
            // The output takes its buffer before this instruction's operands give theirs back, so
            // it can't land on one of them; logical() depends on that. For t0 = x + y, t1 = t0 *
            // z, t2 = t1 - w, t0 gets buffer 0 and t1 buffer 1; buffer 0 is then free and t2 takes
            // it, so two buffers serve three temporaries.
            if (buffered(in.out) && buffer[size_t(in.out)] == -1) {
                if (pool.empty()) {
                    buffer[size_t(in.out)] = newBuffer();
                } else {
                    buffer[size_t(in.out)] = pool.back();
                    pool.pop_back();
                }
            }
            for (int r : {in.a, in.b, in.c, in.out})
                release(r, i);
        }
        // Temporaries that no instruction names get a zeroed buffer of their own, so chunk() has
        // an address for them.
        for (size_t r = 0; r < p.regs.size(); ++r)
            if (buffered(int(r)) && buffer[r] == -1)
                buffer[r] = newBuffer();
    }

    // Evaluates rows [begin, begin + n); the result register points at `out` when given.
    void chunk(size_t begin, size_t n, void *out)
    {
        // Runs for every chunk: input addresses move with begin, and the result may still point
        // into the previous chunk's output. Constants are left alone. The const_cast only fits the
        // shared pointer type, as inputs are read and not written.
        for (size_t r = 0; r < p.regs.size(); ++r) {
            const Reg &reg = p.regs[r];
            if (reg.src == Reg::Src::Input)
                ptr[r] = const_cast<char *>(static_cast<const char *>(reg.input)) +
                         begin * cellSize(reg.kind);
            else if (reg.src == Reg::Src::Temp && buffer[r] >= 0)
                ptr[r] = store[size_t(buffer[r])].data();
        }
        // When the last instruction defines the result, it writes straight into the caller's
        // memory and saves a copy.
        if (out && !p.code.empty() && p.code.back().out == p.result)
            ptr[p.result] = out;
        for (const Instr &in : p.code)
            step(in, n);
        // Otherwise the result is a register not written last, such as an input column returned
        // unchanged by a program with no code, and its cells are copied over.
        if (out && !(p.code.size() && p.code.back().out == p.result))
            std::memcpy(out, ptr[p.result], n * cellSize(p.resultKind));
    }

    // Runs one instruction over n rows at the addresses chunk() has set. Operands must have been
    // computed by earlier instructions of the same chunk, so the code order matters.
    void step(const Instr &in, size_t n)
    {
        void *o = ptr[in.out];
        const void *a = in.a >= 0 ? ptr[in.a] : nullptr;
        const void *b = in.b >= 0 ? ptr[in.b] : nullptr;
        switch (in.op) {
        case OpCode::Cast: {
            // The instruction's kind is the source type; the target type comes from the output
            // register. The two nested calls choose one of 25 loops.
            Kind to = p.regs[in.out].kind;
            withType(in.kind, [&](auto f) {
                using F = decltype(f);
                withType(to, [&](auto t) {
                    using T = decltype(t);
                    castLoop(static_cast<const F *>(a), static_cast<T *>(o), n);
                });
            });
            break;
        }
        case OpCode::Neg:
            withType(in.kind, [&](auto t) {
                using T = decltype(t);
                const T *x = static_cast<const T *>(a);
                T *y = static_cast<T *>(o);
                if constexpr (std::is_floating_point_v<T>) {
                    for (size_t i = 0; i < n; ++i)
                        y[i] = -x[i];
                } else {
                    // Subtracting from 0 with wrapping keeps the smallest integer defined: for
                    // int32, -2147483648 negates to itself.
                    for (size_t i = 0; i < n; ++i)
                        y[i] = wrapSub(T(0), x[i]);
                }
            });
            break;
        case OpCode::Invert: {
            const uint8_t *x = static_cast<const uint8_t *>(a);
            uint8_t *y = static_cast<uint8_t *>(o);
            for (size_t i = 0; i < n; ++i)
                y[i] = !x[i];
            break;
        }
        case OpCode::Add:
        case OpCode::Sub:
        case OpCode::Mul:
        case OpCode::Div:
        case OpCode::Mod:
        case OpCode::Pow:
        case OpCode::Shl:
        case OpCode::Shr:
            withType(in.kind, [&](auto t) {
                using T = decltype(t);
                // Bool has no arithmetic here, so its operands must have been cast to a number
                // kind by an earlier instruction.
                if constexpr (!std::is_same_v<T, uint8_t>)
                    arith<T>(in.op, static_cast<const T *>(a), static_cast<const T *>(b),
                             static_cast<T *>(o), n);
            });
            break;
        case OpCode::Gt:
        case OpCode::Ge:
        case OpCode::Eq:
        case OpCode::Ne:
            withType(in.kind, [&](auto t) {
                using T = decltype(t);
                compare<T>(in.op, static_cast<const T *>(a), static_cast<const T *>(b),
                           static_cast<uint8_t *>(o), n);
            });
            break;
        case OpCode::And:
        case OpCode::Or: {
            logical(in.op == OpCode::And, static_cast<const uint8_t *>(a),
                    static_cast<const uint8_t *>(b), static_cast<uint8_t *>(o), n);
            break;
        }
        case OpCode::Func:
            withType(in.kind, [&](auto t) {
                using T = decltype(t);
                // Only float kinds go through the function's own loops. For integer and Bool cells
                // a function whose form is not Elementwise changes nothing, so its cells are
                // copied.
                if constexpr (std::is_same_v<T, float>)
                    in.func->loop32(static_cast<const float *>(a), static_cast<const float *>(b),
                                    static_cast<float *>(o), n);
                else if constexpr (std::is_same_v<T, double>)
                    in.func->loop64(static_cast<const double *>(a), static_cast<const double *>(b),
                                    static_cast<double *>(o), n);
                else if (in.func->form != Function::Form::Elementwise)
                    std::memcpy(o, a, n * sizeof(T));
            });
            break;
        case OpCode::Where: {
            const uint8_t *c = static_cast<const uint8_t *>(a);
            // Both sides have already been computed for every row, so the condition only selects:
            // where(b != 0, a / b, 0) still divides by each zero, which is why the integer
            // division must not trap.
            const void *x = ptr[in.b], *y = ptr[in.c];
            withType(in.kind, [&](auto t) {
                using T = decltype(t);
                const T *px = static_cast<const T *>(x), *py = static_cast<const T *>(y);
                T *z = static_cast<T *>(o);
                for (size_t i = 0; i < n; ++i)
                    z[i] = c[i] ? px[i] : py[i];
            });
            break;
        }
        case OpCode::OnesLike:
            withType(in.kind, [&](auto t) {
                using T = decltype(t);
                T *z = static_cast<T *>(o);
                std::fill(z, z + n, T(1));
            });
            break;
        case OpCode::Zeros: {
            double *z = static_cast<double *>(o);
            std::fill(z, z + n, 0.0);
            break;
        }
        case OpCode::ObjCmp: {
            const Reg &ra = p.regs[in.a], &rb = p.regs[in.b];
            uint8_t *z = static_cast<uint8_t *>(o);
            for (size_t i = 0; i < n; ++i) {
                // An Object constant has no buffer, so constants are read from the register's v,
                // whatever their kind. A constant compared here must therefore have v filled in,
                // not only its typed field.
                Value x = ra.src == Reg::Src::Const ? ra.v : cellValue(ra.kind, a, i);
                Value y = rb.src == Reg::Src::Const ? rb.v : cellValue(rb.kind, b, i);
                z[i] = objCompare(in.cmp, in.opText, x, y);
            }
            break;
        }
        case OpCode::IsIn: {
            const MemberSet &s = p.sets[size_t(in.set)];
            uint8_t *z = static_cast<uint8_t *>(o);
            if (in.kind == Kind::Object) {
                const Value *v = static_cast<const Value *>(a);
                for (size_t i = 0; i < n; ++i) {
                    bool f;
                    // Texts, missing values and numbers are looked up in separate parts of the
                    // set. A value of another sort matches nothing, so it gives 0 for `in` and 1
                    // for `not in`.
                    if (v[i].isText())
                        f = s.texts.count(v[i].text()) > 0;
                    else if (isMissing(v[i]))
                        f = s.missing;
                    else if (v[i].isNumber())
                        f = inSet(s, v[i].toDouble());
                    else
                        f = false;
                    // Comparing with negate flips the answer for `not in`: found and negated gives
                    // 0, not found and negated gives 1.
                    z[i] = f != in.negate;
                }
            } else {
                withType(in.kind, [&](auto t) {
                    using T = decltype(t);
                    const T *x = static_cast<const T *>(a);
                    // Each cell is looked up as a double, so a Bool true matches a 1 in the set.
                    for (size_t i = 0; i < n; ++i)
                        z[i] = inSet(s, double(x[i])) != in.negate;
                });
            }
            break;
        }
        }
    }
};

// Folds the finished array in row order on the calling thread, so a float sum doesn't depend on
// how many threads computed the cells. The result is one scalar cell of the same kind; integer
// sums and products wrap.
template <class T> Array reduceArray(const Array &a, Reduction r)
{
    const T *v = static_cast<const T *>(a.data());
    size_t n = a.size();
    T acc;
    if (r == Reduction::Sum || r == Reduction::Prod) {
        acc = r == Reduction::Sum ? T(0) : T(1);
        for (size_t i = 0; i < n; ++i) {
            if constexpr (std::is_integral_v<T>)
                acc = r == Reduction::Sum ? wrapAdd(acc, v[i]) : wrapMul(acc, v[i]);
            else
                acc = r == Reduction::Sum ? acc + v[i] : acc * v[i];
        }
    } else {
        // Sum and Prod of no rows have the answers 0 and 1, but Min and Max have none. This must
        // come before v[0] is read.
        if (n == 0)
            throw ExprError("ValueError",
                            "zero-size array to reduction operation which has no identity");
        acc = v[0];
        for (size_t i = 1; i < n; ++i)
            if (r == Reduction::Min ? v[i] < acc : v[i] > acc)
                acc = v[i];
    }
    Array out = Array::allocate(a.kind(), 1);
    *static_cast<T *>(out.mutableData()) = acc;
    out.setScalar(true);
    return out;
}

} // namespace

// ObjCmp is the one instruction whose step copies Value cells; IsIn looks at them in place, so it
// doesn't force a single thread.
bool runsConcurrently(const Program &p)
{
    return std::none_of(p.code.begin(), p.code.end(),
                        [](const Instr &in) { return in.op == OpCode::ObjCmp; });
}

// Cell 0 of out is row begin, so out needs room for end - begin cells. The range may start
// anywhere: rows 3000 to 6000 run as 3000 to 5048 and then 952 rows written from cell 2048 on.
// Each call builds a Worker, so many tiny ranges pay for its buffers every time.
void runRows(const Program &p, size_t begin, size_t end, void *out)
{
    if (!p.hasLength || p.reduce != Reduction::None || p.resultKind == Kind::Object ||
        end > p.length)
        throw std::logic_error("the program gives no cells per row");
    Worker w(p);
    char *dst = static_cast<char *>(out);
    const size_t cell = cellSize(p.resultKind);
    for (size_t b = begin; b < end; b += kChunk)
        w.chunk(b, std::min(kChunk, end - b), dst + (b - begin) * cell);
}

Array run(const Program &p)
{
    const Reg &res = p.regs[size_t(p.result)];
    // No instruction is run in this case, so the result register itself must hold the finished
    // constant.
    if (!p.hasLength) {
        // Constant expression: numexpr's 0-d result.
        Array out = Array::allocate(p.resultKind, 1);
        withType(p.resultKind, [&](auto t) {
            using T = decltype(t);
            *static_cast<T *>(out.mutableData()) = constOf<T>(res);
        });
        out.setScalar(true);
        return out;
    }
    size_t n = p.length;
    if (p.resultKind == Kind::Object) {
        Array out = Array::allocate(p.resultKind, n);
        // Only an object column read as it is reaches here.
        const Value *src = static_cast<const Value *>(res.input);
        Value *dst = static_cast<Value *>(out.mutableData());
        std::copy(src, src + n, dst);
        return out;
    }
    // Every chunk writes all its cells.
    Array out = Array::allocateUnset(p.resultKind, n);
    // Rounded up, so that the last chunk may be short: 5000 rows make 3 chunks, the last with 904
    // rows.
    size_t chunks = (n + kChunk - 1) / kChunk;
    // One thread per 16 full chunks (32768 rows) and at most 8: 100000 rows get up to 3 threads,
    // and anything under 65536 rows stays on one.
    size_t threads = std::min<size_t>(
        {parallel::threadCount(), size_t(8), std::max<size_t>(1, n / (16 * kChunk))});
    if (!runsConcurrently(p))
        threads = 1;
    // A thread takes a run of neighbouring chunks, so each input streams through it for
    // long enough that the prefetchers keep up; a few runs per thread still even out delays.
    const size_t batch = std::max<size_t>(1, std::min<size_t>(16, chunks / (threads * 8)));
    std::atomic<size_t> next{0};
    std::exception_ptr error;
    std::mutex errorMutex;
    char *dst = static_cast<char *>(out.mutableData());
    size_t cell = cellSize(p.resultKind);
    auto work = [&]() {
        // Catches everything, including a failed allocation in Worker, so that a failure is handed
        // to run() and thrown again on the calling thread.
        try {
            Worker w(p);
            while (true) {
                // Each claim takes a separate run of chunks without a lock. With 489 chunks on 8
                // threads batch is 7, so claims start at 0, 7, 14 and so on; the last starts at
                // 483 and the min below ends it at 489.
                const size_t first = next.fetch_add(batch);
                if (first >= chunks)
                    break;
                for (size_t c = first; c < std::min(chunks, first + batch); ++c) {
                    size_t begin = c * kChunk;
                    size_t len = std::min(kChunk, n - begin);
                    // Chunks cover separate rows, so threads write to different parts of the
                    // output and need no lock.
                    w.chunk(begin, len, dst + begin * cell);
                }
            }
        } catch (...) {
            // Only the first failure is kept. Setting the counter to the end keeps the others from
            // claiming more work, though they still finish the run they hold.
            std::lock_guard<std::mutex> lock(errorMutex);
            if (!error)
                error = std::current_exception();
            next = chunks;
        }
    };
    // One task per thread, each with its own registers, sharing the chunk counter.
    if (threads <= 1)
        work();
    else
        parallel::run(
            threads, [&](size_t) { work(); }, threads);
    // Must come before the array is used: after a failure some chunks were not computed and their
    // cells are unset.
    if (error)
        std::rethrow_exception(error);
    // The reduction reads the full array of row results, so a sum over n rows still needs memory
    // for n cells.
    if (p.reduce != Reduction::None) {
        Array r;
        withType(p.resultKind, [&](auto t) {
            using T = decltype(t);
            if constexpr (!std::is_same_v<T, uint8_t>)
                r = reduceArray<T>(out, p.reduce);
        });
        return r;
    }
    return out;
}

} // namespace orvane::expr::detail
