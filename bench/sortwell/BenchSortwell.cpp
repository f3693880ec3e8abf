// The library's quick sort against std::sort on the same data in the same run: random, sorted,
// reverse-sorted and few-distinct inputs of 1,000,000 numbers and 1,000,000 texts. Each figure
// is the median of five sorts of a fresh copy. Goal: each within 3 times std::sort.
#include "Benchdaten.h"

#include "sortwell/clsArrayOPs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Each input holds this many elements, for numbers and for texts alike.
constexpr std::size_t kAnzahl = 1'000'000;
// Five runs give an odd count, so Median picks the third-fastest, the true middle.
constexpr int kLaeufe = 5;

enum class Art { Zufall, Sortiert, Umgekehrt, WenigeWerte };
const char* Name(Art a)
{
    switch (a) {
    case Art::Zufall: return "random";
    case Art::Sortiert: return "sorted";
    case Art::Umgekehrt: return "reverse-sorted";
    case Art::WenigeWerte: return "few-distinct";
    }
    return "?";
}

template <class T>
std::vector<T> Daten(Art art, const std::function<T(std::mt19937_64&, bool)>& wert)
{
    // The seed depends only on the kind, so every run of the benchmark gets the same data, and
    // numbers and texts of one kind share a seed.
    std::mt19937_64 g(static_cast<unsigned>(art) + 11);
    std::vector<T> v(kAnzahl);
    for (auto& x : v)
        x = wert(g, art == Art::WenigeWerte);
    // Reverse iterators sorted ascending leave the vector in descending order.
    if (art == Art::Sortiert)
        std::sort(v.begin(), v.end());
    else if (art == Art::Umgekehrt)
        std::sort(v.rbegin(), v.rend());
    return v;
}

double Millisekunden(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> w)
{
    // Median sorts its own copy and takes index size/2, so for an even count it picks the upper of
    // the two middle values.
    std::sort(w.begin(), w.end());
    return w[w.size() / 2];
}

template <class T>
bool Vergleiche(const char* typ, Art art, const std::vector<T>& daten)
{
    const sortwell::clsArrayOPs ops;
    std::vector<double> unsere, std_;
    for (int lauf = 0; lauf < kLaeufe; ++lauf) {
        // Both sorts get a fresh copy of the same unsorted data, and the copying happens outside
        // the timed lambda.
        sortwell::Array<T> a(daten);
        unsere.push_back(Millisekunden([&] { ops.QuickSort(a); }));
        // The check runs after timing, so it costs nothing in the figure; an unsorted result
        // prints nothing and fails the run.
        if (!std::is_sorted(a.Items().begin(), a.Items().end())) {
            std::fprintf(stderr, "bench_sortwell: %s %s: not sorted\n", Name(art), typ);
            return false;
        }
        std::vector<T> v(daten);
        std_.push_back(Millisekunden([&] { std::sort(v.begin(), v.end()); }));
    }
    benchdaten::Ziel z;
    z.messung = std::string("QuickSort, 1,000,000 ") + Name(art) + " " + typ;
    z.einheit = "ms";
    z.gemessen = Median(unsere);
    z.peer = Median(std_);
    z.peerName = "std::sort";
    z.hoechstensMalPeer = 3.0;
    benchdaten::DruckeZiel(z);
    return true;
}

} // namespace

int main()
{
    const auto zahl = [](std::mt19937_64& g, bool wenige) {
        // Few-distinct numbers are g() % 10, so only the values 0 to 9 appear; otherwise the full
        // 64-bit draw is cast and may be negative.
        return static_cast<std::int64_t>(wenige ? g() % 10 : g());
    };
    const auto text = [](std::mt19937_64& g, bool wenige) {
        if (wenige)
            return std::string("Titel ") + std::to_string(g() % 10);
        std::string s;
        // A text gets 4 + (0..20) letters, so between 4 and 24 lowercase letters.
        for (int n = 4 + static_cast<int>(g() % 21); n > 0; --n)
            s += static_cast<char>('a' + g() % 26);
        return s;
    };
    bool richtig = true;   // an unmet goal is a figure, not a failure; a wrong sort is
    for (Art art : {Art::Zufall, Art::Sortiert, Art::Umgekehrt, Art::WenigeWerte}) {
        richtig &= Vergleiche("numbers", art, Daten<std::int64_t>(art, zahl));
        richtig &= Vergleiche("texts", art, Daten<std::string>(art, text));
    }
    // The exit code is 1 only if some sort left its data unsorted.
    return richtig ? 0 : 1;
}
