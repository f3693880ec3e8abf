#pragma once
// A shipped update database of schema version 2 in a shipped folder of its own: tblTitel gains
// the column "Neu" (default 7), tblAlben loses "LCNR", list titles become unique, tblTips and
// the new table tblNeu bring rows of their own, and tblTitelLog a row that must not survive.
#include "core/db/Datenbankdatei.h"

#include "TestUmgebung.h"
#include "jet/Keying.h"

#include <QDir>
#include <QTemporaryDir>

namespace pflege {

class Lieferung {
public:
    Lieferung()
    {
        alt_ = qEnvironmentVariable("QUILVAREN_SHARE_DIR");
        qputenv("QUILVAREN_SHARE_DIR", ordner_.path().toUtf8());
    }
    ~Lieferung() { qputenv("QUILVAREN_SHARE_DIR", alt_.toUtf8()); }

    void Lege(int version = 2)
    {
        Datenbankdatei::Handle h(jet::OpenDatabaseFile(Pfad(), "", jet::OpenMode::Create));
        Datenbankdatei::Fuehre(h.get(), testumgebung::Schema());
        Datenbankdatei::Fuehre(
            h.get(),
            "ALTER TABLE tblTitel ADD COLUMN Neu INTEGER DEFAULT 7;"
            "DROP TABLE tblAlben;"
            "CREATE TABLE tblAlben (AlbumID INTEGER PRIMARY KEY AUTOINCREMENT, AlbumName VARCHAR(255) COLLATE JETTEXT,"
            " IndustrieNummer VARCHAR(255), Label VARCHAR(255));"
            "CREATE UNIQUE INDEX tblListen_Titel ON tblListen (ListenTitel);"
            "CREATE TABLE tblNeu (x INTEGER); INSERT INTO tblNeu VALUES (1);"
            "INSERT INTO tblTips (\"1031_TipTexte\") VALUES ('Neuer Tipp');"
            "INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (99, '2020-01-01 00:00:00');"
            "PRAGMA user_version = " + std::to_string(version));
    }
    std::string Pfad() const { return QDir(ordner_.path()).filePath(QStringLiteral("_ZQUpdt.mdb")).toStdString(); }

private:
    QTemporaryDir ordner_;
    QString alt_;
};

} // namespace pflege
