// The grid controller's commands on selected titles: the command keys of the popups, toolbars and
// Edit menu, the title clipboard, the transfer into collection lists and deleting titles.
#include "grids/clsDataGrids.h"

#include "grids/Titeltransfer.h"
#include "grids/Zwischenablage.h"

#include "core/Fensterlauf.h"
#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/texts/Systemmeldung.h"
#include "core/export/basZQExport.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"

#include "common/FuelleParameter.h"
#include "jet/Error.h"
#include "jet/QtValue.h"

#include "common/clsMousePointer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QSet>

namespace {

// The keys that open another module's window, the window, and whether the command waits for it
// (no further command on the grid until it closes).
struct Fensteraktion {
    const char* was;
    const char* fenster;
    bool wartet;
};
const Fensteraktion kFensteraktionen[] = {
    {"Suchen", "frmSuchenErsetzen", false},
    {"Ersetzen", "frmSuchenErsetzen", false},
    {"TitelBearbeiten", "frmTitelBearbeiten", false},
    {"Taggen", "frmAktionenAnzeigen", true},
    {"Splitten", "frmDateinameSplit", true},
    {"BewertungÄndern", "frmBewertungenÄndern", false},
    {"DatenÄndern", "frmSongDatenÄndern", false},
};

const Fensteraktion* FensteraktionFuer(const QString& was)
{
    for (const Fensteraktion& f : kFensteraktionen)
        if (was == QString::fromUtf8(f.was))
            return &f;
    return nullptr;
}

clsDataGrids::Systemfrage& SystemfrageZiel()
{
    static clsDataGrids::Systemfrage ziel;
    return ziel;
}

QMessageBox::StandardButton Frage(QMessageBox::Icon icon, const QString& titel, const QString& text,
                                  QMessageBox::StandardButtons knoepfe, QMessageBox::StandardButton vorgabe)
{
    if (SystemfrageZiel())
        return SystemfrageZiel()(icon, titel, text, knoepfe, vorgabe);
    QMessageBox box(icon, titel, text, knoepfe, QApplication::activeWindow());
    box.setDefaultButton(vorgabe);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Shows the hourglass for as long as it lives.
struct Sanduhr {
    Sanduhr() { zeiger.SetPointer(11); }
    clsMousePointer zeiger;
};

} // namespace

void clsDataGrids::SetzeSystemfrage(Systemfrage frage) { SystemfrageZiel() = std::move(frage); }

void clsDataGrids::Meldung(int text, const char* ersatz, int typ, const QString& wert)
{
    QString t = Text(text);
    if (t.isEmpty())
        t = QString::fromUtf8(ersatz);
    basTools::ZeigeMsgBox(FuelleParameter(t, QStringList{wert}), QString(), typ);
}

// ---- The command frame ----

bool clsDataGrids::KannAktion(const QString& was) const
{
    const Fensteraktion* f = FensteraktionFuer(was);
    return !f || Fensterregister::HatFenster(QString::fromUtf8(f->fenster));
}

void clsDataGrids::DatenMenueAktion(const QString& was, bool TBClick)
{
    if (aktionLaeuft_ || !m_DG_)
        return;
    // Every command works on the whole list; a list whose reading was refused takes none.
    if (!Modell()->LiesAlles())
        return;
    aktionLaeuft_ = true;
    bool halten = false;   // an opened window holds the guard until it closes
    // A command asks, opens windows and shows boxes, each with a loop of its own: a close of this
    // window meanwhile is made once the command has returned.
    const Fensterhalt halt(MutterForm_);
    try {
        FuehreAus(was, TBClick, halten);
    } catch (...) {
        halten = false;
        const int nummer = Systemmeldung::AktuelleFehlernummer();
        const QString beschreibung = Systemmeldung::AktuelleFehlerbeschreibung();
        aktionLaeuft_ = false;
        Systemmeldung::Zeige(Systemmeldung::Fehlertext(nummer, beschreibung, QStringLiteral("DatenMenüAktion"),
                                                       QStringLiteral("clsDataGrids"), QStringLiteral("Klassenmodul")));
    }
    if (!halten)
        aktionLaeuft_ = false;
}

void clsDataGrids::FuehreAus(const QString& was, bool TBClick, bool& halten)
{
    if (const Fensteraktion* f = FensteraktionFuer(was)) {
        QList<QPair<QString, QVariant>> eigenschaften;
        if (was == QLatin1String("Suchen") || was == QLatin1String("Ersetzen")) {
            Suchen(was == QLatin1String("Ersetzen"), TBClick);
            return;
        }
        if (was == QLatin1String("Taggen"))
            eigenschaften << qMakePair(QStringLiteral("Aktion"), QVariant(0));
        halten = OeffneFenster(QString::fromUtf8(f->fenster), eigenschaften, f->wartet);
        return;
    }
    if (was == QLatin1String("Aktualisieren"))
        Aktualisiere();
    else if (was == QLatin1String("KeineSortierung")) {
        KeineSortierung();
        Nachlesen ziel;
        const QModelIndex aktuell = m_DG_->currentIndex();
        ziel.titel = aktuell.isValid() ? TitelIDVonZeile(aktuell.row()) : -1;
        ziel.feld = FeldVonSpalte(aktuell.isValid() ? aktuell.column() : std::max(0, m_DG_->LeftCol()));
        LiesGitterNeu(ziel);
    } else if (was == QLatin1String("NextSelected"))
        NaechsteAusgewaehlte();
    else if (was == QLatin1String("Export"))
        Exportiere();
    else if (was == QLatin1String("Kopieren"))
        KopiereTitelAusListe(true);
    else if (was == QLatin1String("Ausschneiden"))
        KopiereTitelAusListe(false);
    else if (was == QStringLiteral("Einfügen"))
        TitelInListeEinfuegen();
    else if (was == QStringLiteral("SongsLöschen"))
        LoescheAusgewaehlte();
}

bool clsDataGrids::OeffneFenster(const QString& fenster, QList<QPair<QString, QVariant>> eigenschaften, bool haeltWache)
{
    frmMain* haupt = frmMain::Instanz();
    if (!haupt)
        return false;
    eigenschaften.prepend(qMakePair(QStringLiteral("Auswahl"), AuswahlWert(this)));
    QWidget* w = haupt->OeffneKind(fenster, eigenschaften);
    if (!w || !haeltWache)
        return false;
    // No further command on this grid while the window works on its titles.
    connect(w, &QObject::destroyed, this, [this] { aktionLaeuft_ = false; });
    return true;
}

// ---- ITitelAuswahl ----

QVector<qint64> clsDataGrids::AusgewaehlteTitel() const
{
    if (!m_DG_)
        return {};
    const QVector<qint64>& auswahl = m_DG_->Auswahl().Liste();
    if (Modell()->SchluesselFeld() == QLatin1String("TitelID"))
        return auswahl;
    QVector<qint64> titel;
    for (qint64 k : auswahl) {
        const qint64 t = TitelIDVonZeile(Modell()->ZeileVon(k));
        if (t > 0)
            titel << t;
    }
    return titel;
}

QVector<qint64> clsDataGrids::TitelInRecordsetFolge() const
{
    QVector<qint64> titel;
    const int zeilen = Modell()->rowCount();
    titel.reserve(zeilen);
    const bool direkt = Modell()->SchluesselFeld() == QLatin1String("TitelID");
    for (int z = 0; z < zeilen; ++z) {
        const qint64 t = direkt ? Modell()->Schluessel(z) : TitelIDVonZeile(z);
        if (t > 0)
            titel << t;
    }
    return titel;
}

void clsDataGrids::NeuGelesen()
{
    Modell()->Neu();
    EntferneVerschwundene();
}

void clsDataGrids::EntferneVerschwundene()
{
    // Keys of rows that are gone leave the selection.
    QVector<qint64> weg;
    for (qint64 k : m_DG_->Auswahl().Liste())
        if (Modell()->ZeileVon(k) < 0)
            weg << k;
    if (!weg.isEmpty())
        m_DG_->Auswahl().RemoveKeys(weg);
    else
        m_DG_->ZeigeAuswahl();
}

void clsDataGrids::NeuGebunden()
{
    if (!m_DG_ || !m_RS().IsOpen())
        return;
    const bool sortiert = sortierung_.ErsteSpalte() >= 0;
    if (sortiert)
        m_RS().SetSort(sortierung_.Text(DataFields()).toStdString());
    NeuGelesen();
    ZeigeSortierung(sortiert);
}

bool clsDataGrids::WarteAufGanzeListe()
{
    // Nothing of this object is touched after a failed wait: it may have gone with its list window.
    // After a whole reading it is still there, but its window may have closed meanwhile.
    return m_DG_ && Modell()->LiesAlles() && !gegangen_;
}

void clsDataGrids::AktualisiereGitter()
{
    // Called by the windows that changed titles, after their change is committed: a failure to
    // read again is said here and leaves the change as it is.
    try {
        Aktualisiere();
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                                       Systemmeldung::AktuelleFehlerbeschreibung(),
                                                       QStringLiteral("AktualisiereGitter"), QStringLiteral("clsDataGrids"),
                                                       QStringLiteral("Klassenmodul")));
    }
}

void clsDataGrids::Aktualisiere()
{
    if (!m_DG_ || !m_RS().IsOpen())
        return;
    const QModelIndex aktuell = m_DG_->currentIndex();
    Nachlesen ziel;
    ziel.titel = aktuell.isValid() ? TitelIDVonZeile(aktuell.row()) : -1;
    ziel.feld = FeldVonSpalte(aktuell.isValid() ? aktuell.column() : std::max(0, m_DG_->LeftCol()));
    ziel.oben = m_DG_->FirstRow();
    LiesGitterNeu(ziel);
}

void clsDataGrids::LiesGitterNeu(const Nachlesen& ziel)
{
    nachlesen_.reset();
    {
        Sanduhr s;
        try {
            m_RS().RequeryInSteps();   // keeps the sort
        } catch (const jet::ConditionError&) {
            Modell()->NeuGelesen(Systemmeldung::AktuelleFehlerbeschreibung());
            return;
        }
        nachlesen_ = ziel;
        Modell()->NeuGelesen();
    }
    NachDemNeuLesen();
}

int clsDataGrids::SpalteVonFeld(const QString& feld) const
{
    const auto& spalten = Modell()->Spalten();
    for (int i = 0; i < spalten.size(); ++i)
        if (spalten[i].dataField == feld)
            return i;
    return 0;
}

QString clsDataGrids::FeldVonSpalte(int spalte) const
{
    const auto& spalten = Modell()->Spalten();
    return spalte >= 0 && spalte < spalten.size() ? spalten[spalte].dataField : QString();
}

int clsDataGrids::ZeileVonTitel(qint64 titel) const
{
    if (titel <= 0)
        return -1;
    if (Modell()->SchluesselFeld() == QLatin1String("TitelID"))
        return Modell()->ZeileVon(titel);
    for (int z = 0; z < Modell()->rowCount(); ++z)
        if (TitelIDVonZeile(z) == titel)
            return z;
    return -1;
}

void clsDataGrids::NachDemNeuLesen()
{
    if (!nachlesen_ || !m_DG_)
        return;
    try {
        const bool fertig = !Modell()->Liest();
        Nachlesen& ziel = *nachlesen_;
        // Sorted rows take their places only once all are read; unsorted ones keep theirs.
        const bool ortFest = fertig || m_RS().Sort().empty();
        if (!ziel.erreicht && ortFest) {
            const int zeile = ZeileVonTitel(ziel.titel);
            const bool obenDa = ziel.oben < 0 || Modell()->ZeileVon(ziel.oben) >= 0;
            if (fertig || ((ziel.titel <= 0 || zeile >= 0) && obenDa)) {
                ziel.erreicht = true;
                if (zeile >= 0) {
                    m_DG_->SetzeRecordsetAufZeile(zeile);
                    m_DG_->setCurrentIndex(Modell()->index(zeile, SpalteVonFeld(ziel.feld)));
                }
                if (ziel.linkeSpalte >= 0)
                    m_DG_->SetLeftCol(ziel.linkeSpalte);
                if (ziel.oben >= 0)
                    m_DG_->SetFirstRow(ziel.oben);
            }
        }
        if (fertig) {
            nachlesen_.reset();
            // Keys of rows that are gone leave the selection, once every row is there to tell.
            if (!Modell()->AbbruchDesLesens().isEmpty())
                return;
            EntferneVerschwundene();
        }
    } catch (...) {
        // The view stays where it is; the rows themselves are read.
        nachlesen_.reset();
    }
}

void clsDataGrids::NachNutzerzug()
{
    if (!nachlesen_ || !m_DG_)
        return;
    try {
        // The user's own place wins over the one kept before the reading. Unsorted rows keep
        // their places as more come: nothing is set any more. Sorted ones take their order once
        // all are read, and the view then finds the user's place again.
        Nachlesen& ziel = *nachlesen_;
        const QModelIndex aktuell = m_DG_->currentIndex();
        ziel.titel = aktuell.isValid() ? TitelIDVonZeile(aktuell.row()) : -1;
        if (aktuell.isValid())
            ziel.feld = FeldVonSpalte(aktuell.column());
        ziel.oben = m_DG_->FirstRow();
        ziel.linkeSpalte = m_DG_->LeftCol();
        ziel.erreicht = m_RS().Sort().empty();
    } catch (...) {
        // Then the view stays as the user left it and the reading sets nothing.
        nachlesen_->erreicht = true;
    }
}

// ---- Single commands ----

void clsDataGrids::Suchen(bool ersetzen, bool TBClick)
{
    QModelIndex aktuell = m_DG_->currentIndex();
    if (!aktuell.isValid()) {
        if (Modell()->rowCount() == 0)
            return;
        aktuell = Modell()->index(std::max(0, m_DG_->rowAt(0)), std::max(0, m_DG_->LeftCol()));
    }
    const int spalte = TBClick ? aktuell.column() : spalteUnterMaus_;
    if (spalte < 0 || spalte >= Modell()->columnCount())
        return;
    const QString text = Modell()->Rohtext(aktuell.row(), spalte);
    // The column searched is the one shown selected.
    m_DG_->setCurrentIndex(Modell()->index(aktuell.row(), spalte));
    OeffneFenster(QStringLiteral("frmSuchenErsetzen"),
                  {qMakePair(QStringLiteral("Ersetzen"), QVariant(ersetzen)),
                   qMakePair(QStringLiteral("Suchtext"), QVariant(text)),
                   qMakePair(QStringLiteral("Spalte"), QVariant(Modell()->Spalten().at(spalte).dataField))},
                  false);
}

void clsDataGrids::NaechsteAusgewaehlte()
{
    const grids::SelBookmarks& auswahl = m_DG_->Auswahl();
    const int n = auswahl.Count();
    if (n == 0)
        return;
    if (naechsteAuswahl_ > n - 1)
        naechsteAuswahl_ = 0;
    const int zeile = Modell()->ZeileVon(auswahl.Item(naechsteAuswahl_));
    ++naechsteAuswahl_;
    if (zeile < 0)
        return;
    const int spalte = m_DG_->currentIndex().isValid() ? m_DG_->currentIndex().column() : std::max(0, m_DG_->LeftCol());
    m_DG_->setCurrentIndex(Modell()->index(zeile, spalte));
    m_DG_->scrollTo(m_DG_->currentIndex());
}

void clsDataGrids::Exportiere()
{
    // The export works on a copy of the rows, so the grid keeps showing all of its rows.
    jet::Recordset& rs = m_RS();
    jet::Recordset kopie = rs.Clone();
    if (m_DG_->Auswahl().Count() > 0) {
        std::vector<jet::Bookmark> marken;
        jet::Recordset zeiger = rs.Clone();
        zeiger.SetSort(rs.Sort());
        zeiger.SetFilter(rs.Filter());
        for (qint64 k : m_DG_->Auswahl().Liste()) {
            const int zeile = Modell()->ZeileVon(k);
            if (zeile < 0)
                continue;
            zeiger.SetAbsolutePosition(zeile + 1);
            marken.push_back(zeiger.GetBookmark());
        }
        kopie.SetFilter(std::move(marken));
    } else {
        kopie.SetFilter(rs.Filter());
        kopie.SetSort(rs.Sort());
    }
    frmMain* haupt = frmMain::Instanz();
    if (haupt) {
        basZQExport::ExportiereText(kopie, haupt->CD());
    } else {
        QFileDialog dialog;
        basZQExport::ExportiereText(kopie, &dialog);
    }
}

void clsDataGrids::LoescheAusgewaehlte()
{
    const QVector<qint64> titel = AusgewaehlteTitel();
    if (titel.isEmpty())
        return;
    if (!LoeschPasswort::Waechter(MutterForm_.data()))
        return;
    {
        Sanduhr s;
        grids::LoescheTitel(DB().TitelDB, titel);
    }
    LiesGitterNeu({});
    // Its next user reads the title table afresh.
    if (DB().rstblTitel.IsOpen())
        DB().rstblTitel.Close();
}

// ---- Selection ----

void clsDataGrids::SelectSichtbareZeilen(int wie)
{
    if (!m_DG_ || (wie != 1 && wie != 2 && wie != 3))
        return;
    grids::SelBookmarks& auswahl = m_DG_->Auswahl();
    if (wie == 3) {
        auswahl.Clear();
        return;
    }
    if (!Modell()->LiesAlles())
        return;   // a selection of part of a list is no selection of the list
    Sanduhr s;
    const int zeilen = Modell()->rowCount();
    QVector<qint64> alle;
    alle.reserve(zeilen);
    for (int z = 0; z < zeilen; ++z)
        alle << Modell()->Schluessel(z);
    waehltAlle_ = true;
    if (wie == 1) {
        auswahl.AddListe(alle);
    } else {
        const QSet<qint64> war(auswahl.Liste().cbegin(), auswahl.Liste().cend());
        alle.removeIf([&](qint64 k) { return war.contains(k); });
        auswahl.SetzeListe(alle);
    }
    waehltAlle_ = false;
}

// ---- The title clipboard and the list transfer ----

void clsDataGrids::KopiereTitelAusListe(bool cpy)
{
    if (!m_DG_ || m_DG_->Auswahl().Count() == 0)
        return;
    // After "SelectAll", while every row is still selected, the whole list in its order.
    const bool ganzeListe = selectRows_ == 1;
    const QVector<qint64> titel = ganzeListe ? TitelInRecordsetFolge() : AusgewaehlteTitel();
    if (titel.isEmpty())
        return;
    // The clipboard first: a cut that could not copy removes nothing.
    grids::AktuelleZwischenablage().SetzeText(grids::TitelKopieText(titel));
    if (cpy || m_ListNr_ < 0)
        return;
    Sanduhr s;
    if (ganzeListe)
        grids::LeereListe(DB().TitelDB, m_ListNr_);
    else
        grids::EntferneAusListe(DB().TitelDB, m_ListNr_, titel);
    LiesGitterNeu({});
}

void clsDataGrids::TitelInListeEinfuegen()
{
    if (!m_DG_)
        return;
    if (m_ListNr_ < 0) {
        Meldung(34, "Titel lassen sich nur in eine Sammelliste einfügen.", 1);
        return;
    }
    const grids::TitelKopie kopie = grids::LiesTitelKopie(grids::AktuelleZwischenablage().Text());
    if (!kopie.gueltig) {
        Meldung(32, "Die Zwischenablage enthält keine Titel zum Einfügen.", 3);
        return;
    }
    grids::Eintragung e;
    {
        Sanduhr s;
        e = grids::TrageInListeEin(DB().TitelDB, m_ListNr_, kopie.titel, false);
        LiesGitterNeu({});
        if (!Modell()->LiesAlles())
            return;   // the pasted titles stand in the database; the list said why it is not whole
        // The pasted titles are selected (with those the list held already); the first is current.
        QVector<qint64> schluessel;
        int erste = -1;
        const bool direkt = Modell()->SchluesselFeld() == QLatin1String("TitelID");
        QHash<qint64, int> zeileVonTitel;
        if (!direkt)
            for (int z = 0; z < Modell()->rowCount(); ++z)
                zeileVonTitel.insert(TitelIDVonZeile(z), z);
        for (qint64 t : e.vorhanden) {
            const int z = direkt ? Modell()->ZeileVon(t) : zeileVonTitel.value(t, -1);
            if (z < 0)
                continue;
            schluessel << Modell()->Schluessel(z);
            if (erste < 0)
                erste = z;
        }
        m_DG_->Auswahl().AddListe(schluessel);
        if (erste >= 0) {
            const int spalte = m_DG_->currentIndex().isValid() ? m_DG_->currentIndex().column() : std::max(0, m_DG_->LeftCol());
            m_DG_->setCurrentIndex(Modell()->index(erste, spalte));
        }
    }
    if (e.fehlend > 0)
        Meldung(33, "@1 Titel gibt es nicht mehr; sie wurden übersprungen.", 1, QString::number(e.fehlend));
}

void clsDataGrids::TitelInListe(QComboBox* cmbListen)
{
    if (transferLaeuft_ || !m_DG_ || !cmbListen || !Modell()->LiesAlles())
        return;
    if (m_DG_->Auswahl().Count() == 0) {
        Frage(QMessageBox::Warning, Text(26), Text(27), QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    const QVariant daten = cmbListen->currentIndex() >= 0 ? cmbListen->currentData() : QVariant();
    bool istZahl = false;
    const qint64 listenID = daten.toLongLong(&istZahl);
    // A typed name that is no list yet names nothing to write into.
    if (cmbListen->currentText().isEmpty() || !istZahl || cmbListen->currentText() != cmbListen->itemText(cmbListen->currentIndex())) {
        Frage(QMessageBox::Warning, Text(24), Text(25), QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    transferLaeuft_ = true;
    const Fensterhalt halt(MutterForm_);   // the question and the opening of the list run loops
    struct Ende {
        bool& flag;
        ~Ende() { flag = false; }
    } ende{transferLaeuft_};
    bool ersetzen = false;
    if (grids::ListenTitelAnzahl(DB().TitelDB, listenID) > 0) {
        const QMessageBox::StandardButton antwort =
            Frage(QMessageBox::Question, Text(21), Text(23) + cmbListen->currentText() + Text(22),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
        if (antwort != QMessageBox::Yes && antwort != QMessageBox::No)
            return;
        ersetzen = antwort == QMessageBox::Yes;
    }
    {
        Sanduhr s;
        grids::TrageInListeEin(DB().TitelDB, listenID, AusgewaehlteTitel(), ersetzen);
    }
    grids::ZeigeSammelListe(listenID);
}

// ---- Edit menu and keys ----

bool clsDataGrids::TitelEintraegeAktiv(const char* eintrag, bool sichtbarStattAktiv) const
{
    // The active window set the title popup's entries; without a main window the selection and
    // the kind of grid decide as a list window would.
    if (frmMain* haupt = frmMain::Instanz())
        if (QAction* a = haupt->Aktion(QString::fromUtf8(eintrag)))
            return sichtbarStattAktiv ? a->isVisible() : a->isEnabled();
    return sichtbarStattAktiv ? m_ListNr_ >= 0 : (m_DG_ && m_DG_->Auswahl().Count() > 0);
}

void clsDataGrids::ZelleKopieren(bool ausschneiden, bool ganzeZelle)
{
    QString text = m_DG_->SelText();
    const bool teil = !text.isEmpty();
    if (!teil) {
        if (!ganzeZelle)
            return;
        text = m_DG_->Text();
    }
    grids::AktuelleZwischenablage().SetzeText(text);
    if (!ausschneiden)
        return;
    if (m_DG_->EditorOffen()) {
        if (!teil)
            m_DG_->SetzeSelText(QString(), true);
        else
            m_DG_->SetzeSelText(QString());
        return;
    }
    // The whole cell empties, through the same checks as a typed change.
    const QModelIndex i = m_DG_->currentIndex();
    if (i.isValid() && BeforeColEdit(i.column(), 0))
        BeforeColUpdate(i.row(), i.column(), QString(), Modell()->Rohtext(i.row(), i.column()));
}

void clsDataGrids::EditMenu(const QString& was)
{
    if (!m_DG_)
        return;
    try {
        if (was == QLatin1String("SelectAll")) {
            selectRows_ = 1;
            SelectSichtbareZeilen(1);
        } else if (was == QLatin1String("SelectInvert")) {
            selectRows_ = 2;
            SelectSichtbareZeilen(2);
        } else if (was == QLatin1String("Kopieren")) {
            if (TitelEintraegeAktiv("mnuSammelPopsSongsCopy", false))
                DatenMenueAktion(was);
            else
                ZelleKopieren(false, false);
        } else if (was == QLatin1String("Ausschneiden")) {
            if (TitelEintraegeAktiv("mnuSammelPopsSongsCut", false))
                DatenMenueAktion(was);
            else
                ZelleKopieren(true, false);
        } else if (was == QStringLiteral("Einfügen")) {
            if (TitelEintraegeAktiv("mnuSammelPopsSongsInsert", true)) {
                DatenMenueAktion(was);
            } else {
                const QString text = grids::AktuelleZwischenablage().Text();
                if (!text.isEmpty())
                    m_DG_->SetzeSelText(text);
            }
        }
    } catch (const std::exception& e) {
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), QString(), 3);
    }
}

bool clsDataGrids::KeyDown(int taste, Qt::KeyboardModifiers mods)
{
    if (!mods.testFlag(Qt::ControlModifier) || !m_DG_)
        return false;
    const bool zeilen = m_DG_->Auswahl().Count() > 0;
    try {
        switch (taste) {
        case Qt::Key_C:
            if (zeilen)
                DatenMenueAktion(QStringLiteral("Kopieren"));
            else
                ZelleKopieren(false, true);
            return true;
        case Qt::Key_X:
            if (zeilen)
                DatenMenueAktion(QStringLiteral("Ausschneiden"));
            else
                ZelleKopieren(true, true);
            return true;
        case Qt::Key_V:
            if (!grids::AktuelleZwischenablage().Text().contains(grids::kTitelMarke))
                return false;
            DatenMenueAktion(QStringLiteral("Einfügen"));
            return true;
        default: return false;
        }
    } catch (const std::exception& e) {
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), QString(), 3);
        return true;
    }
}
