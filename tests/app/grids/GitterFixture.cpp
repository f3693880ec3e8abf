/*
 * Gives every grid test a fresh set of eight titles with their interpreter, composer, album and
 * genre rows. It routes the message box, beep and player hooks into the fixture's lists and opens
 * a host window over all titles through the grid controller. SetUp must come before OeffneWirt,
 * because the window reads the rows SetUpFrisch wrote. TearDown drops the window first, then
 * clears the hooks that capture the fixture, and only then lets the base close the database. Wert
 * reads tblTitel directly, bypassing the grid. UeberKopf and UeberSelektor turn a column or a
 * visible row into a point in grid coordinates for the controller's MouseMove.
 */
#include "GitterFixture.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/dialogs/frmMsgBox.h"
#include "grids/TitelDaten.h"

#include "jet/QtValue.h"
#include "support/Gitterspalten.h"

#include <QApplication>
#include <QHeaderView>

void MitTitelgitter::SetUp()
{
    MitHauptdatenbank::SetUp();
    SetUpFrisch();
    // The value 1 matches the ID that SetUpFrisch gives the empty-named rows in tblInterpreten,
    // tblKomponisten and tblAlben.
    basGlobal::LeereStammdatenIDs = {1, 1, 1};
    // Each message is recorded with its button list (an empty list when none is given) and
    // answered with antwort. Tests set antwort before the action they run.
    basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int, const std::optional<QStringList>& b, int) {
        meldungen << text;
        knoepfe << b.value_or(QStringList());
        return antwort;
    });
    clsDataGrids::SetzePiep([this] { ++pieps; });
    clsDataGrids::SetzeAbspieler([this](const QString& pfad) { gespielt << pfad; });
}

void MitTitelgitter::SetUpFrisch()
{
    meldungen.clear();
    knoepfe.clear();
    // sqlite_sequence is emptied too, so every table case starts from the same counters; a newly
    // created interpreter then always gets 5.
    Sql("DELETE FROM tblInterpreten; DELETE FROM tblKomponisten; DELETE FROM tblAlben; DELETE FROM tblID3Genres;"
        "DELETE FROM tblTitel; DELETE FROM sqlite_sequence;");
    // Edge rows on purpose: title 8 has no interpreter (NULL), title 5 points at the empty entry
    // 1, and title 4 uses genre 300, the largest genre ID.
    Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (1, ''), (2, 'ABBA'), (3, 'Zappa'), (4, 'Beatles');"
        "INSERT INTO tblKomponisten (KomponistID, Komponist) VALUES (1, ''), (2, 'Bach');"
        "INSERT INTO tblAlben (AlbumID, AlbumName) VALUES (1, ''), (2, 'Arrival');"
        "INSERT INTO tblID3Genres (GenreID, Genre) VALUES (12, 'Other'), (17, 'Rock'), (300, 'Eigenes');"
        "INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, Größe, TagTitel, TagJahr, InterpretID, KomponistID,"
        " AlbumID, GenreID, Vorrang, Def2, Def3, Def4, Def5, BPM, DauerInSeks) VALUES"
        " (1, 'a', '/m/a.mp3', 2500000, 'Dancing Queen', '1976', 2, 1, 2, 17, 5, 5, 5, 5, 5, 100, 231),"
        " (2, 'b', '/m/b.mp3', 999999, 'Peaches', '1970', 3, 1, 1, 17, 7, 5, 5, 5, 5, 120, 245),"
        " (3, 'c', '/m/x/c.mp3', 0, 'Help', '1965', 4, 2, 1, 12, 3, 5, 5, 5, 5, 95, 5),"
        " (4, 'd', '/m/d.mp3', 100, 'Waterloo', '1974', 2, 1, 1, 300, 9, 5, 5, 5, 5, 140, 3725),"
        " (5, 'e', '/m/e.mp3', 100, 'Ohne', '2001', 1, 1, 1, 12, 1, 5, 5, 5, 5, 80, 60),"
        " (6, 'f', '/m/f.mp3', 100, 'Yesterday', '1965', 4, 1, 1, 12, 2, 5, 5, 5, 5, 70, 125),"
        " (7, 'g', '/m/g.mp3', 100, 'Muffin Man', '1975', 3, 1, 1, 12, 4, 5, 5, 5, 5, 110, 300),"
        " (8, 'h', '/m/h.mp3', 100, 'SOS', '1975', NULL, 1, 1, 12, 6, 5, 5, 5, 5, 130, 200);");
}

void MitTitelgitter::TearDown()
{
    // The window goes first, while the database and hooks it may use still exist.
    wirt.reset();
    basTools::SetzeMsgBoxZiel({});
    clsDataGrids::SetzePiep({});
    clsDataGrids::SetzeAbspieler({});
    MitHauptdatenbank::TearDown();
}

TestWirt* MitTitelgitter::OeffneWirt(const QString& name, bool zeigen)
{
    // Any earlier window is destroyed when the pointer is replaced.
    wirt = std::make_unique<TestWirt>(name);
    wirt->resize(900, 300);
    // EXPECT, not ASSERT, so the pointer is still returned and the caller's own checks report what
    // failed.
    EXPECT_TRUE(wirt->Oeffne(grids::OeffneTitelDaten("AlleTitelDaten")));
    if (zeigen) {
        wirt->show();
        // Lets the shown window lay out, so column and row positions are valid before the mouse
        // helpers use them.
        QApplication::processEvents();
    }
    return wirt.get();
}

int MitTitelgitter::Spalte(const QString& feld) const
{
    return testsupport::SpalteDesFelds(wirt->gitter->Modell(), feld);
}

QStringList MitTitelgitter::Captions() const
{
    QStringList c;
    for (const auto& s : wirt->gitter->Modell()->Spalten())
        c << s.caption;
    return c;
}

QStringList MitTitelgitter::DataFields() const
{
    QStringList c;
    for (const auto& s : wirt->gitter->Modell()->Spalten())
        c << s.dataField;
    return c;
}

QString MitTitelgitter::Wert(qint64 titelID, const std::string& spalte)
{
    jet::Recordset rs =
        TitelDB().OpenRecordset("SELECT \"" + spalte + "\" AS w FROM tblTitel WHERE TitelID = ?", {jet::Value(static_cast<long long>(titelID))});
    return rs.Eof() ? QStringLiteral("<none>") : jet::ToQString(rs.GetValue("w"));
}

void MitTitelgitter::UeberKopf(int spalte)
{
    grids::DatenGitter* g = wirt->gitter;
    // The point is the middle of the column's header section, 3 pixels below its top, mapped from
    // header-viewport into grid coordinates.
    const int x = g->horizontalHeader()->sectionViewportPosition(spalte) + g->columnWidth(spalte) / 2;
    const QPoint p = g->horizontalHeader()->viewport()->mapTo(g, QPoint(x, 3));
    wirt->dg.MouseMove(Qt::NoButton, p);
}

void MitTitelgitter::UeberSelektor(int sichtbareZeile)
{
    grids::DatenGitter* g = wirt->gitter;
    // The row index is the first visible row plus the offset: with rowAt(0) = 10 and
    // sichtbareZeile 2, row 12 is hit, 3 pixels below its top.
    const int y = g->rowViewportPosition(g->rowAt(0) + sichtbareZeile) + 3;
    // Five pixels left of the viewport's edge is inside the vertical header, where the row
    // selectors are.
    const QPoint p = g->viewport()->mapTo(g, QPoint(0, y)) - QPoint(5, 0);
    wirt->dg.MouseMove(Qt::NoButton, p);
}
