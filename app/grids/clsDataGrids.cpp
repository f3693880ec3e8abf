/*
 * Controls one DatenGitter view with its RecordsetModell and recordset: captions, stored column
 * layout, sorting, row selection by click and shift-click, cell edits with checks and change
 * stamps, popup menus, double-click play and wheel scrolling. init attaches the grid through
 * SetDG, which wires the model's signals to this object, and must run before the other members,
 * which dereference m_DG_. Edits go through BeforeColEdit, then BeforeColUpdate, which writes the
 * value and the stamp in one Update, or for lookup columns through the resolver and a later
 * reread. The beep and play hooks are static and shared by every instance.
 */
#include "grids/clsDataGrids.h"

#include "grids/clsVTabs.h"

#include "core/Fensterlauf.h"
#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/texts/Systemmeldung.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "planning/WinampDienst.h"

#include "common/FuelleParameter.h"
#include "jet/Error.h"
#include "jet/QtValue.h"

#include "common/clsMousePointer.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QTime>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QMenu>

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace {

// Column widths are kept in twips; heading widths in pixels are converted at this rate.
constexpr double kTwipsJePixel = 15.0;

// A function-local static: one hook for every clsDataGrids, set by SetzePiep; empty means the
// system beep.
std::function<void()>& PiepZiel()
{
    static std::function<void()> ziel;
    return ziel;
}

// Likewise for playing on double-click; empty falls back to WinampSpieleDatei.
clsDataGrids::Abspieler& AbspielZiel()
{
    static clsDataGrids::Abspieler ziel;
    return ziel;
}

// Fields whose caption comes from the controller's texts, and the fixed ones.
struct Beschriftung {
    const char* feld;
    // An index into the controller's loaded texts; a negative value picks `fest`.
    int text;            // -1: the fixed caption below
    const char* fest;
};
const Beschriftung kBeschriftungen[] = {
    {"TagTitel", 20, nullptr},        {"Dateiname", 19, nullptr},      {"BPM", 18, nullptr},
    {"Vorrang", -1, "Vorrang"},       {"Def2", -1, "Def2"},            {"Def3", -1, "Def3"},
    {"Def4", -1, "Def4"},             {"Def5", -1, "Def5"},            {"VollerPfad", 17, nullptr},
    {"Größe", 16, nullptr},           {"TagJahr", 15, nullptr},        {"DauerInSeks", 14, nullptr},
    {"LetztesAbspiel", 13, nullptr},  {"Interpret", 12, nullptr},      {"IntLAb", 11, nullptr},
    {"Komponist", 10, nullptr},       {"KompLAb", 9, nullptr},         {"Genre", 8, nullptr},
    {"AlbumName", 7, nullptr},        {"IndustrieNummer", 6, nullptr}, {"Label", 5, nullptr},
    {"TitelID", -1, "ID"},            {"LCNR", 4, nullptr},            {"ErzeugtDatum", 3, nullptr},
    {"LetzteAenderung", 2, nullptr},  {"EingelesenAm", 1, nullptr},    {"GeändertAm", 0, nullptr},
};

// The five rating columns in order; SetzeBewertungsNamen gives column i the i-th category name.
const char* const kBewertungen[] = {"Vorrang", "Def2", "Def3", "Def4", "Def5"};

} // namespace

clsDataGrids::clsDataGrids(QObject* parent) : QObject(parent)
{
    try {
        basTools::LadeStrings(QStringLiteral("clsDataGrids"), texte_);
    } catch (...) {
        // Missing texts stay empty.
    }
    // The default resolver for lookup columns builds a clsVTabs on the title database per call;
    // BeforeColUpdate treats a false result as a text that was not found.
    aufloeser_ = [](const QString& feld, const QString& neu, const QString& alt, qint64 titelID) {
        clsVTabs vtabs(DB().TitelDB);
        return vtabs.DatenBearbeiten(feld, neu, alt, titelID);
    };
}

clsDataGrids::~clsDataGrids()
{
    // Unregisters as observer, so the grid does not call back into a destroyed controller.
    if (m_DG_)
        m_DG_->SetzeBeobachter(nullptr);
}

void clsDataGrids::SetzePiep(std::function<void()> piep) { PiepZiel() = std::move(piep); }

void clsDataGrids::SetzeAbspieler(Abspieler spieler) { AbspielZiel() = std::move(spieler); }

void clsDataGrids::Piep() const
{
    if (PiepZiel())
        PiepZiel()();
    else
        QApplication::beep();
}

void clsDataGrids::SetDG(grids::DatenGitter* dg)
{
    // Detaches completely from the previous grid first: observer, all five connections and any
    // pending reread target; otherwise the old model's signals would act on the new grid.
    if (m_DG_)
        m_DG_->SetzeBeobachter(nullptr);
    disconnect(auswahlVerbindung_);
    disconnect(lesefehlerVerbindung_);
    disconnect(zeilenVerbindung_);
    disconnect(leseendeVerbindung_);
    disconnect(nutzerzugVerbindung_);
    nachlesen_.reset();
    m_DG_ = dg;
    if (m_DG_) {
        m_DG_->SetzeBeobachter(this);
        // Rows read again come in steps: the view finds its place as they reach it.
        zeilenVerbindung_ = connect(m_DG_->Modell(), &QAbstractItemModel::rowsInserted, this, [this] { NachDemNeuLesen(); });
        leseendeVerbindung_ = connect(m_DG_->Modell(), &grids::RecordsetModell::LesenBeendet, this, [this] { NachDemNeuLesen(); });
        nutzerzugVerbindung_ = connect(m_DG_, &grids::DatenGitter::VomNutzerBewegt, this, [this] { NachNutzerzug(); });
        // A cell that cannot be read shows empty; the window says why, once.
        lesefehlerVerbindung_ = connect(m_DG_->Modell(), &grids::RecordsetModell::Lesefehler, this,
                                        [this](int nummer, const QString& beschreibung) {
                                            try {
                                                basTools::ZeigeMsgBox(
                                                    Systemmeldung::Fehlertext(nummer, beschreibung, QStringLiteral("data"),
                                                                              QStringLiteral("RecordsetModell"),
                                                                              QStringLiteral("Klassenmodul")),
                                                    MutterForm_ ? MutterForm_->windowTitle() : QString(), 3);
                                            } catch (...) {
                                                // Nothing more to say than the empty cells do.
                                            }
                                        });
        // "SelectAll" holds while every row stays selected: any other change of the selection ends it.
        auswahlVerbindung_ = connect(m_DG_, &grids::DatenGitter::AuswahlGeaendert, this, [this] {
            // selectRows_ of 1 drops back to 0 on a selection change unless waehltAlle_ is set.
            if (!waehltAlle_ && selectRows_ == 1)
                selectRows_ = 0;
        });
    }
}

bool clsDataGrids::init(QWidget* InForm, grids::DatenGitter* DG, int ListNr)
{
    try {
        MutterForm_ = InForm;
        // SetDG must come first: the layout, captions and tips below all work on this grid's
        // model.
        SetDG(DG);
        if (!m_DG_)
            throw std::invalid_argument("no grid");
        loadGridFormat();
        m_ListNr_ = ListNr;
        // A new list starts without a shift-click anchor.
        ankerBookmark_ = -1;
        SetzeBeschriftungen();
        SetzeBewertungsNamen();
        // Headings widen only when no stored layout was applied, so saved widths are never
        // overridden.
        if (!layoutGelesen_)
            KoepfeGanz();
        Modell()->SetzeTipps(Text(29), Text(28));
        return true;
    } catch (const std::exception& e) {
        // Any failure is shown and reported as false; what was attached before the throw stays
        // attached.
        basTools::ZeigeMsgBox(Text(31) + QLatin1Char('\r') + Systemmeldung::Beschreibung(e),
                              QApplication::applicationName() + QStringLiteral(" - clsDataGrids"), 0);
        return false;
    }
}

void clsDataGrids::SetzeBeschriftungen()
{
    // Works on a copy and writes every column back at once.
    QVector<grids::Spalte> spalten = Modell()->Spalten();
    for (grids::Spalte& s : spalten) {
        for (const Beschriftung& b : kBeschriftungen) {
            // The first match wins; a field not in the table keeps its caption.
            if (s.dataField == QString::fromUtf8(b.feld)) {
                s.caption = b.text < 0 ? QString::fromUtf8(b.fest) : Text(b.text);
                break;
            }
        }
        // Display formats: seconds as minutes and seconds, size in megabytes, the full path.
        if (s.dataField == QLatin1String("DauerInSeks"))
            s.anzeige = grids::Anzeige::MinSek;
        else if (s.dataField == QStringLiteral("Größe"))
            s.anzeige = grids::Anzeige::MegaByte;
        else if (s.dataField == QLatin1String("VollerPfad"))
            s.anzeige = grids::Anzeige::VollerPfad;
    }
    Modell()->SetzeSpalten(spalten);
}

void clsDataGrids::SetzeBewertungsNamen()
{
    QStringList namen;
    // Category names are fetched only when option 6 is set.
    try {
        if (!basTools::HoleOption(6).isEmpty())
            namen = basTools::HoleKatNamen();
    } catch (...) {
        return;   // the names are a nicety: without them the fixed captions stay
    }
    QVector<grids::Spalte> spalten = Modell()->Spalten();
    for (grids::Spalte& s : spalten)
        for (int i = 0; i < 5 && i < namen.size(); ++i)
            if (s.dataField == QLatin1String(kBewertungen[i]))
                s.caption = namen.at(i);
    Modell()->SetzeSpalten(spalten);
}

void clsDataGrids::SetHoehe(int twips)
{
    // Twips to pixels at 15 per pixel; example: 3000 twips give 200 pixels.
    if (m_DG_)
        m_DG_->resize(m_DG_->width(), twips / 15);
}

grids::SelBookmarks& clsDataGrids::selbkm() { return m_DG_->Auswahl(); }

QString clsDataGrids::selText() const
{
    return m_DG_ ? m_DG_->Text() : QString();
}

bool clsDataGrids::IstTitelAnzeige() const
{
    return MutterForm_ && MutterForm_->objectName() == QLatin1String("frmTitelAnzeige");
}

// ---- Column layout ----

void clsDataGrids::loadGridFormat()
{
    // Reset first, so a form without a stored layout counts as unread and gets the heading widths.
    layoutGelesen_ = false;
    QString text;
    if (IstTitelAnzeige()) {
        // For the title display the stored value holds lines joined by CRLF and the grid's layout
        // is the second; with fewer than two lines there is none.
        const QStringList zeilen =
            basTools::HoleFormWert(MutterForm_.data(), -1, QString()).split(QStringLiteral("\r\n"));
        if (zeilen.size() >= 2)
            text = zeilen.at(1);
    } else if (MutterForm_) {
        text = basTools::HoleFormWert(MutterForm_.data(), -1, QString());
    }
    if (text.isEmpty())
        return;
    Modell()->SetzeSpalten(grids::WendeLayoutAn(Modell()->Spalten(), text));
    layoutGelesen_ = true;
}

void clsDataGrids::KoepfeGanz()
{
    // Without a stored layout, a column whose heading would be cut gets the heading's width.
    QHeaderView* kopf = m_DG_->horizontalHeader();
    // The header margin on both sides plus 2 pixels.
    const int rand = 2 * kopf->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, kopf) + 2;
    QVector<grids::Spalte> spalten = Modell()->Spalten();
    bool breiter = false;
    for (grids::Spalte& s : spalten) {
        const int noetig = kopf->fontMetrics().horizontalAdvance(s.caption) + rand;
        // Hidden and fixed-size columns are left alone; the width is compared in twips. Example:
        // an 80-pixel caption plus a 10-pixel margin needs 90 pixels, 1350 twips.
        if (s.visible && s.allowSizing && s.width < noetig * kTwipsJePixel) {
            s.width = noetig * kTwipsJePixel;
            breiter = true;
        }
    }
    if (breiter)
        Modell()->SetzeSpalten(spalten);
}

void clsDataGrids::saveGridFormat()
{
    // The title display's layout is not written here.
    if (IstTitelAnzeige() || !MutterForm_ || !m_DG_)
        return;
    try {
        basTools::SetzeFormWert(MutterForm_.data(), grids::SchreibeLayout(Modell()->Spalten()));
    } catch (const std::exception& e) {
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), QString(), 0);
    }
}

void clsDataGrids::KopiereSpaltenEigenschaften(int Von, int nach)
{
    const QVector<grids::Spalte>& spalten = Modell()->Spalten();
    if (Von < 0 || nach < 0 || Von >= spalten.size() || nach >= spalten.size())
        return;
    grids::Spalte s = spalten.at(Von);
    // Every property comes from Von except visibility, which the target keeps.
    s.visible = spalten.at(nach).visible;
    Modell()->SetzeSpalte(nach, s);
}

void clsDataGrids::PopUpSet(const QString& menu, int index)
{
    if (!m_DG_)
        return;
    const int linkeSpalte = m_DG_->LeftCol();
    // The column acted on is the one found at the last mouse move or right-click.
    const int ziel = spalteUnterMaus_;
    const int anzahl = Modell()->columnCount();
    if (ziel < 0 || ziel >= anzahl)
        return;
    if (menu == QLatin1String("ausblenden")) {
        grids::Spalte s = Modell()->Spalten().at(ziel);
        s.visible = false;
        Modell()->SetzeSpalte(ziel, s);
        m_DG_->WendeSpaltenAn();
        saveGridFormat();
        return;
    }
    if (index == ziel || index < 0 || index >= anzahl)
        return;
    // The chosen column comes to stand just left of the clicked one, and shows.
    const int nach = index < ziel ? ziel - 1 : ziel;
    Modell()->VerschiebeSpalte(index, nach);
    // The sort keys follow the moved column, so the sort stays on the same fields.
    sortierung_.SpalteVerschoben(index, nach);
    grids::Spalte s = Modell()->Spalten().at(nach);
    s.visible = true;
    Modell()->SetzeSpalte(nach, s);
    m_DG_->WendeSpaltenAn();
    // Restores the leftmost visible column, so the view does not jump.
    m_DG_->SetLeftCol(linkeSpalte);
    saveGridFormat();
}

void clsDataGrids::DGMachPopUpMenu(bool build)
{
    frmMain* haupt = frmMain::Instanz();
    if (!haupt)
        return;
    if (!build) {
        haupt->LeereSpaltenEintraege();
        return;
    }
    QStringList captions;
    QList<bool> sichtbar;
    for (const grids::Spalte& s : Modell()->Spalten()) {
        captions << s.caption;
        sichtbar << s.visible;
    }
    haupt->SetzeSpaltenEintraege(captions, sichtbar);
}

// ---- Sorting ----

QVector<QString> clsDataGrids::DataFields() const
{
    QVector<QString> felder;
    for (const grids::Spalte& s : Modell()->Spalten())
        felder << s.dataField;
    return felder;
}

void clsDataGrids::DGSortieren(int ColIndex, bool strg)
{
    // When LiesAlles returns false, nothing is sorted.
    if (!Modell()->LiesAlles())   // a sort orders every row
        return;
    sortierung_.Klick(ColIndex, strg);
    const QModelIndex aktuell = m_DG_->currentIndex();
    // The current row is remembered by key, not position, since the sort moves it.
    const qint64 schluessel = aktuell.isValid() ? Modell()->Schluessel(aktuell.row()) : -1;
    clsMousePointer zeiger;
    zeiger.SetPointer(11);
    try {
        m_RS().SetSort(sortierung_.Text(DataFields()).toStdString());
    } catch (...) {
        // The model is reset on both paths, so the view reads again whatever order the recordset
        // now holds.
        Modell()->Neu();
        throw;
    }
    Modell()->Neu();
    // The row the user stood on stays current at its new place (a sort chooses no other title);
    // the view shows the top of the new order, as before.
    if (const int zeile = schluessel >= 0 ? Modell()->ZeileVon(schluessel) : -1; zeile >= 0) {
        // Both scroll positions are saved and put back because setCurrentIndex would scroll to the
        // row.
        const int oben = m_DG_->verticalScrollBar()->value(), links = m_DG_->horizontalScrollBar()->value();
        m_DG_->setCurrentIndex(Modell()->index(zeile, aktuell.column()));
        m_DG_->verticalScrollBar()->setValue(oben);
        m_DG_->horizontalScrollBar()->setValue(links);
    }
    ZeigeSortierung(true);
}

void clsDataGrids::KeineSortierung()
{
    if (!Modell()->LiesAlles())
        return;
    // An empty sort text returns the recordset to its unsorted order.
    m_RS().SetSort("");
    Modell()->Neu();
    ZeigeSortierung(false);
}

void clsDataGrids::ZeigeSortierung(bool sortiert)
{
    // The heading of the first sort key shows the sort's direction.
    QHeaderView* kopf = m_DG_->horizontalHeader();
    // Negative when there is no sort key, which hides the indicator.
    const int spalte = sortierung_.ErsteSpalte();
    kopf->setSortIndicatorShown(sortiert && spalte >= 0);
    if (sortiert && spalte >= 0)
        kopf->setSortIndicator(spalte, sortierung_.ErsteAufsteigend() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

QVector<qint64> clsDataGrids::GibRSBookMarksAusSel() const { return m_DG_ ? m_DG_->Auswahl().Liste() : QVector<qint64>(); }

// ---- Events ----

void clsDataGrids::MouseMove(Qt::MouseButtons buttons, QPoint pos)
{
    // A move to the same point changes nothing.
    if (pos == letzte_)
        return;
    spalteUnterMaus_ = m_DG_->ColContaining(pos.x());
    zeileUnterMaus_ = m_DG_->RowContaining(pos.y());
    // Only over the header (row -1) with no button held is the edge state renewed; during a drag
    // it keeps its last value.
    if (spalteUnterMaus_ >= 0 && buttons == Qt::NoButton && zeileUnterMaus_ == -1) {
        // Near a divider the header resizes: a click there is no sort.
        const QHeaderView* kopf = m_DG_->horizontalHeader();
        const int x = kopf->viewport()->mapFrom(m_DG_, pos).x();
        const int links = kopf->sectionViewportPosition(spalteUnterMaus_);
        const int rechts = links + kopf->sectionSize(spalteUnterMaus_);
        // Within 2 pixels of the right edge, or of the left edge of any column right of the
        // leftmost visible one. Example: a section from 100 to 180 with x at 178 counts as the
        // edge.
        amSpaltenrand_ = std::abs(x - rechts) <= 2 || (spalteUnterMaus_ > m_DG_->LeftCol() && std::abs(x - links) <= 2);
    }
    letzte_ = pos;
}

qint64 clsDataGrids::TitelIDVonZeile(int zeile) const
{
    jet::Recordset& rs = m_RS();
    // A closed recordset is treated like one without a TitelID column.
    const int feld = rs.IsOpen() ? rs.FieldIndex("TitelID") : -1;
    if (feld < 0 || zeile < 0 || zeile >= Modell()->rowCount())
        return -1;
    // ValueAt counts rows from 1, hence zeile + 1.
    const jet::Value v = rs.ValueAt(zeile + 1, feld);
    return v.IsNull() ? -1 : v.AsInt();
}

void clsDataGrids::Click(Qt::KeyboardModifiers mods)
{
    if (!m_DG_ || !m_RS().IsOpen() || m_RS().RecordCount() == 0)
        return;
    try {
        // A click on the row selector (column -1) sets or extends the selection; a click on a
        // heading (row -1) sorts.
        if (spalteUnterMaus_ == -1 && zeileUnterMaus_ != -1) {
            const qint64 geklickt = m_DG_->RowBookmark(zeileUnterMaus_);
            if (!mods.testFlag(Qt::ShiftModifier) || ankerBookmark_ == -1) {
                ankerBookmark_ = geklickt;
            } else {
                const int a = Modell()->ZeileVon(ankerBookmark_);
                const int b = Modell()->ZeileVon(geklickt);
                if (a < 0 || b < 0)
                    throw jet::JetError(jet::errArgument, "the row the selection started from is gone");
                // The range runs from the lower row to just before the higher one; example: anchor
                // on row 3, click on row 7 adds rows 3 to 6.
                for (int z = std::min(a, b); z < std::max(a, b); ++z)
                    m_DG_->Auswahl().Add(Modell()->Schluessel(z));
            }
        } else if (spalteUnterMaus_ != -1 && zeileUnterMaus_ == -1 && !amSpaltenrand_) {
            DGSortieren(spalteUnterMaus_, mods.testFlag(Qt::ControlModifier));
        }
    } catch (const std::exception& e) {
        // Any failure is shown and the grid read again; if that fails too, the model reset shows
        // the rows as they were.
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e) + QLatin1Char('\r') + Text(30), QString(), 1);
        try {
            LiesGitterNeu({});
        } catch (...) {
            // The rows stay as they were; the message said why.
            Modell()->Neu();
        }
    }
}

void clsDataGrids::DblClick()
{
    if (spalteUnterMaus_ != -1 || zeileUnterMaus_ == -1)
        return;
    try {
        basGlobal::SetzeFlag(16, true);
        const int zeile = Modell()->ZeileVon(m_DG_->RowBookmark(zeileUnterMaus_));
        const int feld = m_RS().FieldIndex("VollerPfad");
        if (zeile < 0 || feld < 0)
            return;
        // ValueAt counts rows from 1.
        const QString pfad = jet::ToQString(m_RS().ValueAt(zeile + 1, feld));
        if (AbspielZiel())
            AbspielZiel()(pfad);
        else
            planung::WinampSpieleDatei(pfad, false);
    } catch (...) {
        // Playing is a convenience: a failure leaves everything as it was.
    }
}

void clsDataGrids::MouseUp(Qt::MouseButton button, QPoint pos, QPoint globalPos)
{
    if (!machPopUps_)
        return;
    if (button == Qt::LeftButton) {
        // A left release ends the select-all state.
        selectRows_ = 0;
        return;
    }
    if (button != Qt::RightButton || !m_DG_)
        return;
    // The place comes from the click itself: the last mouse move is out of date when the view
    // moved under a resting mouse, or when the press went to a popup that it closed. The popup's
    // entries act on this place.
    const bool kopf = m_DG_->ImKopf(pos), selektor = m_DG_->ImSelektor(pos);
    spalteUnterMaus_ = selektor ? -1 : m_DG_->ColContaining(pos.x());
    zeileUnterMaus_ = kopf ? -1 : m_DG_->RowContaining(pos.y());
    letzte_ = pos;
    // Only the header and the row selector have a popup.
    if (!kopf && !selektor)
        return;   // a cell or the empty area: no popup
    frmMain* haupt = frmMain::Instanz();
    if (!haupt)
        return;
    // The popup runs a loop, and its entries run inside it: a close of the window that comes
    // meanwhile (a reading refused at a later step closes its list) is made after the popup.
    const Fensterhalt halt(MutterForm_);
    // A heading gets the column menu, its entries built just before it opens and removed after;
    // the row selector gets the list menu.
    if (zeileUnterMaus_ == -1 && spalteUnterMaus_ != -1) {
        DGMachPopUpMenu(true);
        if (QMenu* m = haupt->Popup(QStringLiteral("mnuDGPop")))
            m->exec(globalPos);
        DGMachPopUpMenu(false);
    } else if (spalteUnterMaus_ == -1 && zeileUnterMaus_ != -1) {
        if (QMenu* m = haupt->Popup(QStringLiteral("mnuSammelPops")))
            m->exec(globalPos);
    }
}

bool clsDataGrids::BeforeColEdit(int spalte, int taste)
{
    if (!Modell()->LiesAlles())   // an edit waits for the rows still coming
        return false;
    const grids::Spalte& s = Modell()->Spalten().at(spalte);
    const grids::Spaltenart art = grids::ArtDerSpalte(s.dataField);
    // A lookup column is writable when the recordset is; any other column asks the model.
    const bool schreibbar = art == grids::Spaltenart::Nachschlag ? m_RS().IsUpdatable() : Modell()->IstSchreibbar(spalte);
    if (s.locked || !schreibbar || !grids::DarfBearbeiten(art, taste)) {
        Piep();
        return false;
    }
    return true;
}

void clsDataGrids::SchreibeStempel()
{
    // Only the stamp: a lookup's own value is written by the resolver, not by this recordset.
    m_RS().Update({"GeändertAm", "GeändertVon"},
                  {jet::FromVariant(basGlobal::JetztAlsText()), jet::FromVariant(basGlobal::DBBenutzer)});
}

bool clsDataGrids::BeforeColUpdate(int zeile, int spalte, const QString& text, const QString& alterWert)
{
    if (zeile < 0 || zeile >= Modell()->rowCount() || spalte < 0 || spalte >= Modell()->columnCount()) {
        Piep();
        return false;
    }
    const QString feld = Modell()->Spalten().at(spalte).dataField;
    // Enter on a cell left as it was changes nothing, and nothing is stamped.
    if (grids::IstUnveraendert(feld, text, alterWert)) {
        ZeigeGrund(QString());
        return true;
    }
    // A new lookup text asks, an error shows its box: the window stays until the commit has
    // returned, whatever closes it meanwhile (its frame, "Alle schließen", the main window).
    const Fensterhalt halt(MutterForm_ ? MutterForm_.data() : m_DG_->window());
    // Tells whether the grid was deleted while the resolver or a message box ran; then nothing
    // more touches it.
    const QPointer<grids::DatenGitter> gitter(m_DG_);
    try {
        // Update writes the current record, so the recordset moves to the edited row first.
        m_DG_->SetzeRecordsetAufZeile(zeile);
        if (grids::ArtDerSpalte(feld) == grids::Spaltenart::Nachschlag) {
            const qint64 titelID = TitelIDVonZeile(zeile);
            // A row without a TitelID counts as not found and beeps.
            const bool gefunden = titelID >= 0 && aufloeser_(feld, text, alterWert, titelID);
            if (!gitter)
                return false;
            if (!gefunden) {
                Piep();
                return false;
            }
            SchreibeStempel();
            // The joined texts change with the lookup: the rows are read again once the editor
            // has closed, with the view kept in place.
            m_DG_->NachDemSchliessen([this, titelID] { LiesNeu(titelID); });
            return true;
        }
        if (const grids::Ablehnung grund = grids::PruefeEingabe(feld, text, QDate::currentDate().year());
            grund != grids::Ablehnung::Keine) {
            Piep();
            ZeigeGrund(Grundtext(grund, text));
            return false;
        }
        // The value and the stamp go in one write.
        m_RS().Update({feld.toStdString(), "GeändertAm", "GeändertVon"},
                      {jet::FromVariant(grids::GespeicherterWert(feld, text)),
                       jet::FromVariant(basGlobal::JetztAlsText()), jet::FromVariant(basGlobal::DBBenutzer)});
        // The whole row is refreshed because the stamp columns changed too.
        emit Modell()->dataChanged(Modell()->index(zeile, 0), Modell()->index(zeile, Modell()->columnCount() - 1));
        ZeigeGrund(QString());
        return true;
    } catch (const std::exception& e) {
        if (!gitter)
            return false;
        // Discards the pending write, so the row keeps its stored values.
        m_RS().CancelUpdate();
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), QString(), 3);
        return false;
    }
}

void clsDataGrids::AfterColEdit() { ZeigeGrund(QString()); }

void clsDataGrids::ZeigeGrund(const QString& text)
{
    // An empty text clears the panel only when this controller showed the last reason.
    if (text.isEmpty() && !grundGezeigt_)
        return;   // the panel shows someone else's message
    try {
        basTools::ZeigeMeldung(text);
        grundGezeigt_ = !text.isEmpty();
    } catch (...) {
        // Without a main window the beep is all there is.
    }
}

QString clsDataGrids::Grundtext(grids::Ablehnung grund, const QString& text) const
{
    constexpr qsizetype kZitat = 200;   // characters of the typed text the reason quotes
    // Example: a 250-character text is quoted as its first 200 characters plus an ellipsis.
    const QString zitat = text.size() > kZitat ? text.left(kZitat) + QChar(0x2026) : text;
    const QDate heute = QDate::currentDate();
    const QLocale locale;
    switch (grund) {
    case grids::Ablehnung::Keine: return {};
    case grids::Ablehnung::Bewertung: return Text(35);
    case grids::Ablehnung::Tempo: return Text(36);
    case grids::Ablehnung::Jahr: return FuelleParameter(Text(37), QStringList{QString::number(heute.year())});
    case grids::Ablehnung::GanzeZahl: return Text(38);
    case grids::Ablehnung::Datum:
        // Parameters: today in the short format, today as yyyy-MM-dd, a sample time of 14:30, and
        // the quote.
        return FuelleParameter(Text(39), QStringList{locale.toString(heute, QLocale::ShortFormat),
                                                     heute.toString(QStringLiteral("yyyy-MM-dd")),
                                                     locale.toString(QTime(14, 30), QLocale::ShortFormat), zitat});
    case grids::Ablehnung::Pfad: return FuelleParameter(Text(40), QStringList{zitat});
    }
    return {};
}

void clsDataGrids::LiesNeu(qint64 titelID)
{
    try {
        Nachlesen ziel;
        ziel.titel = titelID;
        // With no current cell the column is -1, taken as column 0.
        ziel.feld = FeldVonSpalte(std::max(0, m_DG_->currentIndex().column()));
        ziel.oben = m_DG_->FirstRow();
        ziel.linkeSpalte = m_DG_->LeftCol();
        LiesGitterNeu(ziel);
    } catch (const std::exception& e) {
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), QString(), 3);
    }
}

void clsDataGrids::Rad(int delta, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    // A modifier or a held button drops the wheel turns gathered so far.
    if (mods != Qt::NoModifier || buttons != Qt::NoButton) {
        radsumme_.Zuruecksetzen();
        return;
    }
    // Adds the delta to the turns gathered and gives back whole notches; zero until one is
    // complete.
    const int rasten = radsumme_.Dazu(delta);
    if (rasten == 0 || !m_DG_)
        return;
    try {
        jet::Recordset& rs = m_RS();
        const qint64 anzahl = rs.RecordCount();
        // Nothing to scroll when every row fits.
        if (anzahl <= m_DG_->VisibleRows())
            return;
        const int zeilen = grids::ZeilenProRaste(basTools::HoleOption(16), m_DG_->VisibleRows(), anzahl);
        if (zeilen <= 0)
            return;
        qint64 pos = rs.AbsolutePosition();
        // EOF counts as one past the last row and BOF as before the first, so the step starts from
        // an edge.
        if (pos == jet::kPosEOF)
            pos = anzahl + 1;
        else if (pos < 1)
            pos = 0;
        // A turn toward the user (negative) moves down the list.
        qint64 ziel = pos - static_cast<qint64>(rasten) * zeilen;
        if (ziel > anzahl || ziel < 1) {
            Piep();
            // A step past either end beeps and stops on the first or last row.
            ziel = std::clamp<qint64>(ziel, 1, anzahl);
        }
        rs.SetAbsolutePosition(ziel);
        m_DG_->FolgeRecordset();
    } catch (const std::exception& e) {
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), QString(), 3);
    }
}
