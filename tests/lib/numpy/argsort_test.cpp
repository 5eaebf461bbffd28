// The parallel introsort must leave every element, ties included, where the serial one does:
// pandas' and numpy's tie order is only the serial order (checked against pandas through the
// frame tests), so any difference is a fault.

#include "lib/numpy/argsort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using orvane::numpy::aquicksort;
using orvane::numpy::aquicksortParallel;

namespace {

// McIlroy's adversary: keys are fixed only when compared, so that each pivot comes out near
// the smallest of its range; the sort then runs past its depth budget into heapsort.
std::vector<int64_t> adversary(size_t n)
{
    const int64_t gas = int64_t(n);
    std::vector<int64_t> val(n, gas);
    int64_t solid = 0, candidate = 0;
    std::vector<int64_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    aquicksort(order.data(), int64_t(n), [&](int64_t x, int64_t y) {
        if (val[size_t(x)] == gas && val[size_t(y)] == gas)
            val[size_t(x == candidate ? x : y)] = solid++;
        if (val[size_t(x)] == gas)
            candidate = x;
        else if (val[size_t(y)] == gas)
            candidate = y;
        return val[size_t(x)] < val[size_t(y)];
    });
    for (int64_t &v : val)
        if (v == gas)
            v = solid++;
    return val;
}

struct Pattern {
    const char *name;
    std::function<std::vector<int64_t>(size_t, std::mt19937_64 &)> make;
};

std::vector<int64_t> fill(size_t n, const std::function<int64_t(size_t)> &f)
{
    std::vector<int64_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = f(i);
    return v;
}

const std::vector<Pattern> &patterns()
{
    static const std::vector<Pattern> p = {
        {"all equal", [](size_t n, auto &) { return fill(n, [](size_t) { return 7; }); }},
        {"few distinct",
         [](size_t n, auto &g) { return fill(n, [&](size_t) { return int64_t(g() % 3); }); }},
        {"sorted",
         [](size_t n, auto &) { return fill(n, [](size_t i) { return int64_t(i / 4); }); }},
        {"reversed",
         [](size_t n, auto &) { return fill(n, [n](size_t i) { return int64_t((n - i) / 4); }); }},
        {"organ pipe",
         [](size_t n, auto &) {
             return fill(n, [n](size_t i) { return int64_t(std::min(i, n - 1 - i) / 2); });
         }},
        {"random",
         [](size_t n, auto &g) {
             return fill(n, [&](size_t) { return int64_t(g() % (n / 2 + 1)); });
         }},
        {"adversary, paired",
         [](size_t n, auto &) {
             std::vector<int64_t> v = adversary(n);
             for (int64_t &x : v)
                 x /= 2;
             return v;
         }},
    };
    return p;
}

} // namespace

TEST(Argsort, parallelOrderIsTheSerialOrder)
{
    std::mt19937_64 gen(20261219);
    for (const Pattern &p : patterns()) {
        for (size_t n : {size_t(2), size_t(17), size_t(100), size_t(1000), size_t(4099),
                         size_t(65537), size_t(300001)}) {
            const std::vector<int64_t> keys = p.make(n, gen);
            auto less = [&](int64_t a, int64_t b) { return keys[size_t(a)] < keys[size_t(b)]; };
            std::vector<int64_t> serial(n);
            std::iota(serial.begin(), serial.end(), 0);
            aquicksort(serial.data(), int64_t(n), less);
            // Small grains hand off nearly every range; 0 is the size-chosen grain.
            for (int64_t grain : {int64_t(16), int64_t(200), int64_t(0)}) {
                std::vector<int64_t> parallel(n);
                std::iota(parallel.begin(), parallel.end(), 0);
                aquicksortParallel(parallel.data(), int64_t(n), less, 4, grain);
                ASSERT_EQ(parallel, serial) << p.name << ", n " << n << ", grain " << grain;
            }
        }
    }
}

// The elements sorted may carry their key (key above position in one integer).
TEST(Argsort, packedElementsMoveAsPositions)
{
    std::mt19937_64 gen(7);
    const size_t n = 100000;
    std::vector<int64_t> keys(n), positions(n), packed(n);
    for (size_t i = 0; i < n; ++i)
        keys[i] = int64_t(gen() % 50);
    std::iota(positions.begin(), positions.end(), 0);
    aquicksort(positions.data(), int64_t(n),
               [&](int64_t a, int64_t b) { return keys[size_t(a)] < keys[size_t(b)]; });
    for (size_t i = 0; i < n; ++i)
        packed[i] = keys[i] << 32 | int64_t(i);
    aquicksortParallel(
        packed.data(), int64_t(n), [](int64_t a, int64_t b) { return (a >> 32) < (b >> 32); }, 4,
        64);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(packed[i] & 0xffffffff, positions[i]) << "element " << i;
}
