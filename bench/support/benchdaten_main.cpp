// benchdaten [--seed S] [--titles N] [--log N] [--files] [--old-scan]: makes the shared benchmark
// database (with --files the titles' sound files, with --old-scan its copy as the scan of earlier
// versions left it) when missing and prints their paths.
#include "Benchdaten.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    benchdaten::Bestand b;
    bool dateien = false, altScan = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--files") {
            dateien = true;
        } else if (a == "--old-scan") {
            altScan = true;
        } else if (i + 1 < argc && a == "--seed") {
            b.seed = static_cast<unsigned>(std::stoul(argv[++i]));
        } else if (i + 1 < argc && a == "--titles") {
            b.titel = std::stoll(argv[++i]);
        } else if (i + 1 < argc && a == "--log") {
            b.logZeilen = std::stoll(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: benchdaten [--seed S] [--titles N] [--log N] [--files] [--old-scan]\n");
            return 2;
        }
    }
    try {
        std::printf("%s\n", benchdaten::Hauptdatenbank(b).c_str());
        if (dateien)
            std::printf("%s\n", benchdaten::TitelDateien(b).c_str());
        if (altScan)
            std::printf("%s\n", benchdaten::AltGescannteDatenbank(b).c_str());
    } catch (const benchdaten::KeinPlatz& e) {
        std::fprintf(stderr, "benchdaten: %s\n", e.what());
        return 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchdaten: %s\n", e.what());
        return 1;
    }
    return 0;
}
