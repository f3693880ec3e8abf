#pragma once
// Shared set-up of the core tests: a Qt application, a private user folder per test, and small
// main databases made from the shipped schema.
#include "jet/Connection.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace testumgebung {

// Makes the QApplication once.
void SichereApp();

// The shipped schema file.
std::string Schema();

// Makes a database at `pfad` from the shipped schema (unencrypted), then runs `sql`.
void MacheDatenbank(const std::string& pfad, const std::string& sql = {});

// A test with its own user folder ($QUILVAREN_HOME) and the data environment released after it.
class MitBenutzerordner : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString Pfad(const QString& name) const { return ordner_.filePath(name); }

    QTemporaryDir ordner_;
};

// A test whose TitelDB is open on a small unencrypted main database without workgroup.
class MitHauptdatenbank : public MitBenutzerordner {
protected:
    void SetUp() override;
    // Runs SQL on the main connection.
    void Sql(const std::string& sql);
    jet::Connection& TitelDB();
};

} // namespace testumgebung
