#pragma once
// Another program holds a database: a handle of its own in an exclusive transaction, which it may
// write in (what it writes shows once it lets go). While a holder lives, the busy pauses of this
// process are counted, not slept.
#include "jet/BusyWait.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

namespace testsupport {

class Sperrhalter {
public:
    explicit Sperrhalter(std::string datei) : datei_(std::move(datei))
    {
        jet::SetBusyPause([this](int ms) {
            ++pausen;
            gewartetMs += ms;
        });
    }
    ~Sperrhalter()
    {
        Frei();
        jet::SetBusyPause({});
    }
    Sperrhalter(const Sperrhalter&) = delete;
    Sperrhalter& operator=(const Sperrhalter&) = delete;

    void Halte()
    {
        ASSERT_EQ(sqlite3_open_v2(datei_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Writes inside the held transaction.
    void Schreibe(const std::string& sql)
    {
        char* fehler = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &fehler), SQLITE_OK) << (fehler ? fehler : "");
        sqlite3_free(fehler);
    }
    // Lets go; what it wrote stays.
    void Frei()
    {
        if (!db_)
            return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    void Zaehle()
    {
        pausen = 0;
        gewartetMs = 0;
    }

    int pausen = 0;
    int gewartetMs = 0;

private:
    std::string datei_;
    sqlite3* db_ = nullptr;
};

} // namespace testsupport
