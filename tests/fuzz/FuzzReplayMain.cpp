// Runs a fuzz target's entry point without libFuzzer: every file of the given
// corpus folders (or files) once, then a bounded number of seeded mutations of
// them, so that each build exercises the same entry points in ctest.
//
//   fuzz_<name>_replay [--mutations N] [--seed S] CORPUS_DIR_OR_FILE...
//
// A fault aborts the program (the entry points check their own properties), so
// the exit code is 0 only when every input passed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Weak, so a target that defines no initializer still links; its address is then null, which is
// why main tests it before the call.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened gives an empty vector, so it runs as an empty input instead of
// stopping the replay.
Bytes readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// xorshift64*: the same mutations on every machine for a seed.
struct Rng {
    // Must not be zero: the shifts and xors of next() map zero to zero, so every later draw would
    // be 0.
    std::uint64_t s;
    std::uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ULL;
    }
    // Gives a value from 0 to n - 1. For n of 0 it returns 0 and leaves the state as it was, so
    // that 0 is not a valid index there.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
};

// Fragments that the parsers treat specially: separators, signs, huge and
// boundary numbers, white space, JSON punctuation.
const char* const kTokens[] = {"#",
                               ",",
                               "-",
                               "+",
                               ".",
                               "e",
                               "e999",
                               "-1",
                               "2147483647",
                               "2147483648",
                               "-2147483649",
                               "9223372036854775807",
                               "99999999999999999999999",
                               "0",
                               " ",
                               "\t",
                               "\n",
                               "\r\n",
                               "\"",
                               "{",
                               "}",
                               "[",
                               "]",
                               ":",
                               "null",
                               "1e308",
                               "nan",
                               "inf",
                               "\\u0000",
                               "\xff",
                               "\xc3\xa9",
                               "expect ",
                               "notify ",
                               "advance 1000",
                               "state",
                               "chips"};

// Applies one to four random edits to b in place, each working on the result of the one before.
// Edits that need existing bytes leave an empty b alone, while the inserting ones can fill it
// again. The corpus must hold at least one input, since the splice indexes into it.
void mutate(Bytes& b, const std::vector<Bytes>& corpus, Rng& rng) {
    const std::size_t steps = 1 + rng.below(4);
    for (std::size_t i = 0; i < steps; ++i) {
        switch (rng.below(7)) {
        case 0: // flip a bit
            if (!b.empty()) b[rng.below(b.size())] ^= static_cast<std::uint8_t>(1u << rng.below(8));
            break;
        case 1: // any byte
            if (!b.empty()) b[rng.below(b.size())] = static_cast<std::uint8_t>(rng.next());
            break;
        case 2: // insert a byte
            // The + 1 makes the end a possible position, so bytes can be appended and an empty
            // input can grow.
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(rng.below(b.size() + 1)),
                     static_cast<std::uint8_t>(rng.next()));
            break;
        case 3: // erase a run
            if (!b.empty()) {
                const std::size_t at = rng.below(b.size());
                // The run is one to eight bytes and stops at the end of the input: with 10 bytes
                // and at = 7, the minimum is 3, so n is 1 to 3 and the erase ends at 10 at the
                // latest.
                const std::size_t n = 1 + rng.below(std::min<std::size_t>(8, b.size() - at));
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                        b.begin() + static_cast<std::ptrdiff_t>(at + n));
            }
            break;
        case 4: { // insert a token
            const std::string t = kTokens[rng.below(std::size(kTokens))];
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(rng.below(b.size() + 1)), t.begin(), t.end());
            break;
        }
        case 5: { // splice in part of another input
            // The source is a corpus entry and b is the caller's own copy, so growing b can't
            // invalidate the iterators into o.
            const Bytes& o = corpus[rng.below(corpus.size())];
            if (o.empty()) break;
            const std::size_t from = rng.below(o.size());
            // Keeps from + n within o: for 6 bytes and from = 4, n is 1 or 2.
            const std::size_t n = 1 + rng.below(o.size() - from);
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(rng.below(b.size() + 1)),
                     o.begin() + static_cast<std::ptrdiff_t>(from),
                     o.begin() + static_cast<std::ptrdiff_t>(from + n));
            break;
        }
        default: // truncate
            // The new length is below the old one, so at least one byte goes and the input may end
            // up empty.
            if (!b.empty()) b.resize(rng.below(b.size()));
            break;
        }
    }
    // Bounds what tokens and splices can add. Corpus files themselves are replayed at full length;
    // only their mutated copies are cut.
    if (b.size() > 4096) b.resize(4096);
}

} // namespace

int main(int argc, char** argv) {
    // Runs ahead of the option parsing and gets pointers to argc and argv, so the loop below sees
    // whatever the target changed in them.
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    long mutations = 0;
    std::uint64_t seed = 1;
    std::vector<std::filesystem::path> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that comes last, with no value after it, falls through to the paths and is
        // then reported as a missing corpus. A value that isn't a number reads as 0.
        if (a == "--mutations" && i + 1 < argc) {
            mutations = std::strtol(argv[++i], nullptr, 10);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            paths.emplace_back(a);
        }
    }
    std::vector<std::filesystem::path> files;
    for (const auto& p : paths) {
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (std::filesystem::is_regular_file(p)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "no such corpus: %s\n", p.string().c_str());
            return 2;
        }
    }
    // Directory iteration has no specified order. Sorting fixes the order of the replay and which
    // file each random index picks.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "the corpus is empty\n");
        return 2;
    }
    std::vector<Bytes> corpus;
    // Every file is read and run unchanged before the first mutation, so a splice can draw on the
    // whole corpus.
    for (const auto& f : files) {
        corpus.push_back(readAll(f));
        LLVMFuzzerTestOneInput(corpus.back().data(), corpus.back().size());
    }
    // The product wraps modulo 2^64. The + 1 gives seed 0 the state 1, where the product alone
    // would leave the generator stuck at zero.
    Rng rng{seed * 0x9E3779B97F4A7C15ULL + 1};
    for (long i = 0; i < mutations; ++i) {
        // A fresh copy each round: edits don't pile up from one round to the next, and the corpus
        // stays as read. A count of zero or less skips the loop.
        Bytes b = corpus[rng.below(corpus.size())];
        mutate(b, corpus, rng);
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::printf("replayed %zu corpus inputs and %ld mutations\n", corpus.size(), mutations);
    return 0;
}
