/*
 * Fills an SQLite database made from the shipped schema with a title collection of a given size,
 * then opens it as the program's title database. FuelleTitelbestand writes the lookup tables first
 * and then the titles whose keys point into them, all inside one transaction. OeffneTitelbestand
 * creates the file, fills it over its own connection, closes that connection and only then opens
 * the file through DB().
 */
#pragma once
// A title collection of realistic shape for window tests and benchmarks of the grids.
#include <sqlite3.h>

#include <string>

// `titel` titles with 400 interpreters, 60 albums and four genres, in one transaction, into a
// database made from the shipped schema. False when a statement failed.
inline bool FuelleTitelbestand(sqlite3* db, int titel)
{
    bool gut = true;
    // Once a statement fails, gut stays false and later sql() calls are skipped, COMMIT included.
    auto sql = [&](const char* s) { gut = gut && sqlite3_exec(db, s, nullptr, nullptr, nullptr) == SQLITE_OK; };
    sql("BEGIN");
    // Row 1 of each lookup table has an empty name, and every title uses composer 1.
    sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (1, '')");
    sql("INSERT INTO tblKomponisten (KomponistID, Komponist) VALUES (1, '')");
    sql("INSERT INTO tblAlben (AlbumID, AlbumName) VALUES (1, '')");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (?, ?)", -1, &st, nullptr);
    static const char* const kSilben[] = {"Ka", "Lo", "Mi", "Ne", "Ru", "Sa", "Te", "Vo", "Wi", "Zu"};
    // IDs 2 to 401 give the 400 interpreters. The name is built from the ones, tens and hundreds
    // digits, so 123 becomes "NeMi Loband 123".
    for (int i = 2; i <= 401; ++i) {
        const std::string name = std::string(kSilben[i % 10]) + kSilben[(i / 10) % 10] + " " + kSilben[(i / 100) % 10] +
                                 "band " + std::to_string(i);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO tblAlben (AlbumID, AlbumName) VALUES (?, ?)", -1, &st, nullptr);
    for (int i = 2; i <= 61; ++i) {
        const std::string name = "Album " + std::to_string(i);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sql("INSERT INTO tblID3Genres (GenreID, Genre) VALUES (12, 'Other'), (17, 'Rock'), (13, 'Pop'), (8, 'Jazz')");
    sqlite3_prepare_v2(db,
                       "INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, SFTyp, Größe, TagTitel, TagJahr, InterpretID,"
                       " KomponistID, AlbumID, GenreID, Vorrang, Def2, Def3, Def4, Def5, BPM, DauerInSeks, EingelesenAm)"
                       " VALUES (?, ?, ?, 'MP3', ?, ?, ?, ?, 1, ?, ?, ?, 5, 5, 5, 5, ?, ?, '2026-12-01 10:00:00')",
                       -1, &st, nullptr);
    static const int kGenres[] = {12, 17, 13, 8};
    // Every value cycles with i. For example, title 1 gets folder "Sammlung 1", year 1967,
    // interpreter 15, album 3, genre 17, Vorrang 1, tempo 61 and a length of 431 seconds.
    for (int i = 1; i <= titel; ++i) {
        const std::string datei = "Lied " + std::to_string(i);
        const std::string pfad = "/home/musik/Sammlung " + std::to_string(i % 97) + "/" + datei + ".mp3";
        const std::string jahr = std::to_string(1960 + (i * 7) % 66);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, datei.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, pfad.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 4, 2000000 + (i * 7919LL) % 9000000);
        // The temporary string lives until the end of the call, and SQLITE_TRANSIENT makes SQLite
        // copy it before then.
        sqlite3_bind_text(st, 5, ("Titel " + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, jahr.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 7, 2 + (i * 13) % 400);
        sqlite3_bind_int(st, 8, 2 + i % 60);
        sqlite3_bind_int(st, 9, kGenres[i % 4]);
        sqlite3_bind_int(st, 10, i % 11);
        sqlite3_bind_int(st, 11, 60 + i % 120);
        sqlite3_bind_int(st, 12, 90 + (i * 7919) % 421);
        // Only the title inserts and the sql() statements feed the result.
        gut = gut && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sql("COMMIT");
    return gut;
}

// A database file at `pfad` from the shipped schema with `titel` titles, opened as the program's
// title database. False when it could not be filled.
#include "TestUmgebung.h"
#include "core/db/DataEnvironment.h"
#include "jet/Keying.h"

inline bool OeffneTitelbestand(const std::string& pfad, int titel)
{
    testumgebung::MacheDatenbank(pfad);
    sqlite3* db = jet::OpenDatabaseFile(pfad, "", jet::OpenMode::ReadWrite);
    const bool gut = FuelleTitelbestand(db, titel);
    // The filling connection is closed before DB() opens the file, and that open happens only
    // after a successful fill.
    sqlite3_close_v2(db);
    if (gut)
        DB().TitelDB.Open("Data Source=" + pfad);
    return gut;
}

