// Generates the shipped files from the sources under data/:
//   quilvaren-makedata <data folder> <output folder>
// ZQ.mdb (empty main database keyed with the shipping key, with the genres and tips),
// velmor.mdw (the workgroup file) and _ZQSprachen.mdb (the language database, unencrypted).
#include "ShippedDatabase.h"
#include "ShippedWorkgroup.h"

#include "QuilvarenCredentials.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::cerr << "usage: quilvaren-makedata <data folder> <output folder>\n";
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const std::filesystem::path out = argv[2];
    try {
        std::filesystem::create_directories(out);
        makedata::MakeDatabase(data / "schema" / "ZQ.sql", data / "ZQ", out / "ZQ.mdb",
                               quilvaren::credentials::kDBPasswortAlt);
        makedata::MakeDatabase(data / "schema" / "ZQSprachen.sql", data / "ZQSprachen", out / "_ZQSprachen.mdb", "");
        makedata::MakeWorkgroup(out / "velmor.mdw");
    } catch (const std::exception& e) {
        std::cerr << "quilvaren-makedata: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
