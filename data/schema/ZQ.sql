-- Main database "ZQ.mdb", as shipped empty. Dates are ISO text "YYYY-MM-DD HH:MM:SS"; text
-- compares as JETTEXT (case-insensitive, the same for every locale); file paths and file names
-- compare exactly, since Linux file names are case-sensitive.

CREATE TABLE tblTitel (
    TitelID INTEGER PRIMARY KEY AUTOINCREMENT,
    Dateiname VARCHAR(255),
    VollerPfad LONGTEXT,
    SFTyp VARCHAR(5) COLLATE JETTEXT,
    Größe INTEGER,
    ErzeugtDatum DATETIME TEXT,
    LetzteAenderung DATETIME TEXT,
    EingelesenAm DATETIME TEXT,
    GeändertAm DATETIME TEXT,
    GeändertVon VARCHAR(255) COLLATE JETTEXT,
    LetztesAbspiel DATETIME TEXT,
    TagTitel VARCHAR(255) COLLATE JETTEXT,
    TagInterpret VARCHAR(255) COLLATE JETTEXT,
    TagAlbum VARCHAR(255) COLLATE JETTEXT,
    TagKomponist VARCHAR(255) COLLATE JETTEXT,
    TagKommentar VARCHAR(255) COLLATE JETTEXT,
    TagJahr VARCHAR(4) COLLATE JETTEXT,
    InterpretID INTEGER,
    KomponistID INTEGER,
    AlbumID INTEGER,
    GenreID INTEGER,
    Vorrang SMALLINT,
    Def2 SMALLINT,
    Def3 SMALLINT,
    Def4 SMALLINT,
    Def5 SMALLINT,
    BPM SMALLINT,
    DauerInSeks INTEGER,
    TitelGruppenID INTEGER
);
CREATE UNIQUE INDEX tblTitel_VollerPfad ON tblTitel (VollerPfad);
CREATE INDEX tblTitel_InterpretID ON tblTitel (InterpretID);
CREATE INDEX tblTitel_KomponistID ON tblTitel (KomponistID);
CREATE INDEX tblTitel_AlbumID ON tblTitel (AlbumID);
CREATE INDEX tblTitel_GenreID ON tblTitel (GenreID);
-- Each title's interpreter and priority: whether a title can be planned, and a count over the
-- priority, are read from it alone instead of the whole table. Led by the interpreter, not the
-- priority, so that a condition on the priority never reads the titles in its order.
CREATE INDEX tblTitel_InterpretVorrang ON tblTitel (InterpretID, Vorrang);
-- Only the titles without a tag title, which every start gives their file name: the start reads
-- these and no other title.
CREATE INDEX tblTitel_OhneTagTitel ON tblTitel (TagTitel) WHERE TagTitel IS NULL OR TagTitel = '';

CREATE TABLE tblInterpreten (
    InterpretID INTEGER PRIMARY KEY AUTOINCREMENT,
    Interpret VARCHAR(255) COLLATE JETTEXT,
    LetztesAbspiel DATETIME TEXT,
    IntGruppenID INTEGER
);

CREATE TABLE tblKomponisten (
    KomponistID INTEGER PRIMARY KEY AUTOINCREMENT,
    Komponist VARCHAR(255) COLLATE JETTEXT,
    KompLetztesAbspiel DATETIME TEXT,
    KompGruppenID INTEGER
);

CREATE TABLE tblAlben (
    AlbumID INTEGER PRIMARY KEY AUTOINCREMENT,
    AlbumName VARCHAR(255) COLLATE JETTEXT,
    IndustrieNummer VARCHAR(255) COLLATE JETTEXT,
    Label VARCHAR(255) COLLATE JETTEXT,
    LCNR INTEGER
);

CREATE TABLE tblID3Genres (
    GenreID INTEGER PRIMARY KEY,
    Genre VARCHAR(255) COLLATE JETTEXT
);

-- Lookup entries are found by name: JETTEXT indexes make that an index search.
CREATE INDEX tblInterpreten_Interpret ON tblInterpreten (Interpret COLLATE JETTEXT);
CREATE INDEX tblKomponisten_Komponist ON tblKomponisten (Komponist COLLATE JETTEXT);
CREATE INDEX tblAlben_AlbumName ON tblAlben (AlbumName COLLATE JETTEXT);
CREATE INDEX tblID3Genres_Genre ON tblID3Genres (Genre COLLATE JETTEXT);

CREATE TABLE tblListen (
    ListenID INTEGER PRIMARY KEY AUTOINCREMENT,
    ListenTitel VARCHAR(255) COLLATE JETTEXT,
    ZuletztBearbeitetAm DATETIME TEXT,
    ZuletztBearbeitetVon VARCHAR(255) COLLATE JETTEXT
);

CREATE TABLE tblListenTitel (
    ListenID INTEGER,
    TitelID INTEGER
);
CREATE INDEX tblListenTitel_ListenTitel ON tblListenTitel (ListenID, TitelID);

CREATE TABLE tblCrossquery (
    CrossqueryID INTEGER PRIMARY KEY AUTOINCREMENT,
    SuchName VARCHAR(255) COLLATE JETTEXT,
    SuchDaten LONGTEXT COLLATE JETTEXT,
    SuchKategorie INTEGER
);

CREATE TABLE tblUserFormDaten (
    UserName VARCHAR(255) COLLATE JETTEXT,
    Formular VARCHAR(255) COLLATE JETTEXT,
    FormPos VARCHAR(255) COLLATE JETTEXT,
    SonstigeWerte LONGTEXT COLLATE JETTEXT
);
CREATE INDEX tblUserFormDaten_Schluessel ON tblUserFormDaten (UserName, Formular);

CREATE TABLE tblTitelLog (
    TitLogID INTEGER PRIMARY KEY AUTOINCREMENT,
    TitelID INTEGER,
    Einsatz DATETIME TEXT
);
CREATE INDEX tblTitelLog_Einsatz ON tblTitelLog (Einsatz);

CREATE TABLE tblLogs (
    UserName VARCHAR(255) COLLATE JETTEXT,
    LogZeit DATETIME TEXT,
    Ort VARCHAR(255) COLLATE JETTEXT,
    LogDaten VARCHAR(255) COLLATE JETTEXT
);
CREATE INDEX tblLogs_LogZeit ON tblLogs (LogZeit);

CREATE TABLE tblTips (
    "1031_TipTexte" LONGTEXT COLLATE JETTEXT,
    "1033_TipTexte" LONGTEXT COLLATE JETTEXT
);

PRAGMA user_version = 1;
