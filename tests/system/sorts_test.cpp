// The index sorts and CHSEEK# through the Fortran calling convention: INDEX
// a permutation, the keys through it never decreasing, on every shape.
#include "fortran_calls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using brox::character;
using brox::fortran;

namespace {

// The shapes of 1,000 keys (and a few short ones) as integers.
std::vector<std::vector<int32_t>> shapes()
{
    // Seven lengths times five shapes give 35 arrays. The fixed seed makes each run sort the same
    // keys, so a failure can be repeated.
    std::vector<std::vector<int32_t>> all;
    std::mt19937 random(99);
    for (int n : {1000, 2, 3, 11, 12, 13, 40}) {
        std::vector<int32_t> keys(n);
        // The remainder is 0 to 2000, so a key is -1000 to 1000. The text keys of
        // EveryTypeOnEveryShape add 1000 and rely on that lower bound to stay free of a minus
        // sign.
        for (auto &k : keys)
            k = static_cast<int32_t>(random() % 2001) - 1000;
        // push_back stores a copy, so sorting and reversing keys in place below leaves the shapes
        // already stored as they are.
        all.push_back(keys);                       // random
        std::sort(keys.begin(), keys.end());
        all.push_back(keys);                       // sorted
        std::reverse(keys.begin(), keys.end());
        all.push_back(keys);                       // reversed
        all.push_back(std::vector<int32_t>(n, 7)); // all equal
        // For n = 5 this gives 0 1 2 1 0: a rise, a fall, and each value but the middle one twice.
        std::vector<int32_t> organ(n);
        for (int k = 0; k < n; ++k)
            organ[k] = std::min(k, n - 1 - k);
        all.push_back(organ);                      // organ pipe
    }
    return all;
}

// Checks INDEX as a permutation first, because the second loop uses its entries as subscripts and
// an entry outside 1 to n would read past keys. Key needs no more than operator<; std::string
// compares its bytes as unsigned, so "\xe4" ranks above the digits.
template <typename Key>
void expect_sorted(const std::vector<int32_t> &index, const std::vector<Key> &keys, const char *what)
{
    // Sorted, a permutation reads 1, 2, ..., n. A repeated entry such as {1, 3, 1} sorts to 1 1 3
    // and fails at k = 1.
    std::vector<int32_t> seen(index);
    std::sort(seen.begin(), seen.end());
    for (size_t k = 0; k < seen.size(); ++k)
        ASSERT_EQ(seen[k], static_cast<int32_t>(k + 1)) << what << ": INDEX is no permutation";
    // INDEX counts from 1, hence the -1. Keys {5, 4} with INDEX {2, 1} pass, since 5 < 4 is false;
    // equal neighbours pass too, in whichever order they stand.
    for (size_t k = 1; k < index.size(); ++k)
        ASSERT_FALSE(keys[index[k] - 1] < keys[index[k - 1] - 1]) << what << " at " << k;
}

TEST(IndexSorts, EveryTypeOnEveryShape)
{
    for (const auto &ints : shapes()) {
        int32_t n = static_cast<int32_t>(ints.size());
        // -1 is no valid entry, so a place that ISORT# leaves unwritten fails the permutation
        // check.
        std::vector<int32_t> index(n, -1);
        fortran("ISORT#", *index.data(), *const_cast<int32_t *>(ints.data()), n);
        expect_sorted(index, ints, "ISORT#");

        // Division by 8 is exact in a float for these small integers, so order and equality carry
        // over from the integers: 7 becomes 0.875.
        std::vector<float> reals(ints.begin(), ints.end());
        for (auto &r : reals)
            r /= 8;
        fortran("RSORT#", *index.data(), *reals.data(), n);
        expect_sorted(index, reals, "RSORT#");

        // Keys above 500 gain 1e300, beside which the small part is lost in rounding: 501 and 1000
        // both become 1e300. The order still never decreases, and huge and tiny values meet in one
        // array.
        std::vector<double> doubles(ints.begin(), ints.end());
        for (auto &d : doubles)
            d = d * 1e-3 + 1e300 * (d > 500);
        fortran("DSORT#", *index.data(), *doubles.data(), n);
        expect_sorted(index, doubles, "DSORT#");

        // CHARACTER*6 keys whose byte order is the numbers' order (and a byte above 127).
        std::string texts;
        // The same keys are kept twice: texts is the unbroken block of 6-byte elements that the
        // routine reads, strings the form that expect_sorted can compare.
        std::vector<std::string> strings;
        for (int32_t v : ints) {
            char field[8];
            // v + 1000 is 0 to 2000, so five padded digits sort as the numbers do: -1000 gives
            // "00000 ", and 901 gives "01901" with the high byte after it. Equal numbers get the
            // same sixth byte, so it never changes the order.
            std::snprintf(field, sizeof field, "%05d", v + 1000);
            std::string key = std::string(field) + (v > 900 ? "\xe4" : " ");
            strings.push_back(key);
            texts += key;
        }
        // The element length 6 goes last and by value, while n goes by address.
        brox::call<void>("CHSORT#", index.data(), texts.data(), &n, 6);
        expect_sorted(index, strings, "CHSORT#");
        // Starting at -1 proves that the 0 checked below was written by the routine.
        int32_t ifail = -1;
        brox::call<void>("CHSORT", index.data(), texts.data(), &n, &ifail, 6);
        expect_sorted(index, strings, "CHSORT");
        EXPECT_EQ(ifail, 0);
    }
}

// Keys of every kind in one order (equal where the integers are, +0 beside
// -0 among the reals) give one INDEX: each export runs the same steps, whose
// order of equal keys the host test pins.
TEST(IndexSorts, EveryKindGivesOneIndexForOneKeyOrder)
{
    std::mt19937 random(41);
    struct shape {
        const char *name;
        int n;
        int values;  // 0: organ pipe
    };
    for (shape s : {shape{"all equal", 100000, 1}, shape{"two values", 3000, 2}, shape{"seven values", 2000, 7},
                    shape{"organ pipe", 1000, 0}}) {
        int32_t n = s.n;
        std::vector<int32_t> ints(n);
        // One value gives zeros throughout, two give -1 and 0, seven give -3 to 3. The organ pipe
        // of 1,000 runs from -300 to 199, so it also holds a zero on either slope.
        for (int k = 0; k < n; ++k)
            ints[k] = s.values ? static_cast<int32_t>(random() % s.values) - s.values / 2 : std::min(k, n - 1 - k) - 300;
        std::vector<float> reals(n);
        std::vector<double> doubles(n);
        std::string texts;
        for (int k = 0; k < n; ++k) {
            // A sort that compared bit patterns would part -0 from +0 and give another INDEX. The
            // doubles place their -0 at other positions than the reals, so the two layouts are
            // tried separately.
            reals[k] = ints[k] == 0 && k % 2 ? -0.0f : static_cast<float>(ints[k]) / 8;
            doubles[k] = ints[k] == 0 && k % 3 ? -0.0 : ints[k] * 1e-3;
            char field[24];
            // Adding 100000 keeps the number positive, so the padded digits sort as the integers
            // do: -300 becomes 99700. Fifteen digits and one byte make the 16 characters passed as
            // the element length.
            std::snprintf(field, sizeof field, "%015d\xe4", ints[k] + 100000);
            texts += field;
        }
        std::vector<int32_t> expected(n), index(n);
        // The ISORT# result is checked on its own, then serves as the model. The others must match
        // it entry by entry, the order of equal keys included.
        fortran("ISORT#", *expected.data(), *ints.data(), n);
        expect_sorted(expected, ints, s.name);
        fortran("RSORT#", *index.data(), *reals.data(), n);
        EXPECT_EQ(index, expected) << "RSORT#, " << s.name;
        fortran("DSORT#", *index.data(), *doubles.data(), n);
        EXPECT_EQ(index, expected) << "DSORT#, " << s.name;
        brox::call<void>("CHSORT#", index.data(), texts.data(), &n, 16);
        EXPECT_EQ(index, expected) << "CHSORT#, " << s.name;
        int32_t ifail = -1;
        brox::call<void>("CHSORT", index.data(), texts.data(), &n, &ifail, 16);
        EXPECT_EQ(index, expected) << "CHSORT, " << s.name;
        EXPECT_EQ(ifail, 0);
    }
}

TEST(IndexSorts, ShortArraysAndNotANumber)
{
    // The arrays hold two elements but n says one, so index[1] must keep its -1: nothing past n
    // may be written.
    int32_t index[2] = {-1, -1}, keys[2] = {5, 4}, n = 1;
    fortran("ISORT#", *index, *keys, n);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(index[1], -1);
    n = 0;
    int32_t ifail = -1;
    brox::call<void>("CHSORT_", index, "AB", &n, &ifail, 1);
    EXPECT_EQ(ifail, 4);
    n = 1;
    // ifail still holds the 4 of the empty call, so the 0 below shows that success resets it.
    brox::call<void>("CHSORT", index, "AB", &n, &ifail, 1);
    EXPECT_EQ(ifail, 0);
    EXPECT_EQ(index[0], 1);

    std::mt19937 random(3);
    std::vector<float> reals(500);
    // About a quarter of the keys are NaN. NaN compares false with everything, so no order can be
    // asked for, and the test asks just for a permutation.
    for (auto &r : reals)
        r = random() % 4 == 0 ? NAN : static_cast<float>(random() % 100);
    std::vector<int32_t> order(500);
    n = 500;
    fortran("RSORT#", *order.data(), *reals.data(), n);
    std::sort(order.begin(), order.end());
    for (int k = 0; k < 500; ++k)
        ASSERT_EQ(order[k], k + 1);
}

TEST(IndexSorts, ChseekFindsEveryEndAndMissesBetween)
{
    for (int n : {1, 2, 3, 4, 5, 1000}) {
        // CHARACTER*4 elements "0000", "0002", ...: the odd numbers lie between.
        std::string array;
        for (int k = 0; k < n; ++k) {
            char e[8];
            std::snprintf(e, sizeof e, "%04d", 2 * k);
            array += e;
        }
        // Position starts at -1, so the 0 of a miss must be written by the call. The two lengths
        // follow by value: the key's own, then 4 for an element.
        auto seek = [&](std::string key) {
            int32_t count = n, position = -1;
            brox::call<void>("CHSEEK#", key.data(), array.data(), &count, &position,
                             static_cast<int>(key.size()), 4);
            return position;
        };
        // The first, last and middle elements, counted from 1. For n = 1000 the middle is 500,
        // whose text "0998" starts at byte 1996; for n = 1 all three are the same element.
        for (int k : {1, n, (n + 1) / 2})
            EXPECT_EQ(seek(array.substr((k - 1) * 4, 4)), k) << n << " element " << k;
        // A blank sorts below "0" and "~" above "9", so these two keys miss before the first
        // element and after the last.
        EXPECT_EQ(seek(" "), 0) << n;
        EXPECT_EQ(seek("~"), 0) << n;
        if (n > 1) {
            // "0000" becomes "0001", which falls between the first two elements. With one element
            // there is no such gap.
            std::string between = array.substr(0, 4);
            between[3] = static_cast<char>(between[3] + 1);
            EXPECT_EQ(seek(between), 0) << n;
        }
    }
    // The key has two characters and the elements four, so "AB" must match "AB  ": trailing blanks
    // don't count.
    std::string names = "AA  AB  AC  ";
    int32_t count = 3, position = -1;
    brox::call<void>("CHSEEK#", "AB", names.data(), &count, &position, 2, 4);
    EXPECT_EQ(position, 2);
    // position still holds the 2 found above, so an empty table has to write the 0.
    count = 0;
    brox::call<void>("CHSEEK#", "AB", names.data(), &count, &position, 2, 4);
    EXPECT_EQ(position, 0);
}

}  // namespace
