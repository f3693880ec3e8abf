#pragma once
// credentials.ini in the user folder: the passwords and database keys, written at first start
// from the program's built-in values with mode 0600, and read at every start.
//   DBBenutzerPW   password of the database user and the administrative user
//   DBPasswortAlt  key of a freshly shipped main database
//   DBPasswort     key of the secured main database
#include <QString>

struct Zugangsdaten {
    QString DBBenutzerPW;
    QString DBPasswortAlt;
    QString DBPasswort;

    // The values the shipped files are made with.
    static Zugangsdaten Standard();
    // Reads the file; throws std::runtime_error when it cannot be read or lacks a value.
    static Zugangsdaten Lade(const QString& pfad);
    // Writes the file atomically with mode 0600; throws std::runtime_error on failure.
    static void Schreibe(const QString& pfad, const Zugangsdaten& werte);
    // Reads the file, writing it with the standard values first when it is missing. A file that
    // others may read is made private again.
    static Zugangsdaten LadeOderErzeuge(const QString& pfad);
};
