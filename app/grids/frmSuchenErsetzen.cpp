#include "grids/frmSuchenErsetzen.h"
#include "grids/clsVTabs.h"

#include "grids/DatenGitter.h"
#include "core/mainwindow/Fensterrahmen.h"
#include "grids/Dialograhmen.h"
#include "grids/Gitterregeln.h"
#include "grids/ITitelAuswahl.h"
#include "grids/LookupService.h"
#include "grids/RecordsetModell.h"
#include "grids/clsDataGrids.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmBilder.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/texts/Systemmeldung.h"

#include "jet/QtValue.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <exception>

namespace {

std::function<void()>& PiepZiel()
{
    static std::function<void()> ziel;
    return ziel;
}

// The buttons' one error trap: a failure ends the action and is shown with the window's caption as
// title and the stop icon; rows already written stay written, and the window stays open.
void Knopfgrenze(QWidget* fenster, const std::function<void()>& aktion)
{
    const QPointer<QWidget> lebt(fenster);
    const QString titel = fenster->windowTitle();
    QString text;
    try {
        aktion();
        return;
    } catch (...) {
        try {
            text = Systemmeldung::AktuelleFehlerbeschreibung();
        } catch (...) {
            text = QStringLiteral("unknown error");
        }
    }
    try {
        basTools::ZeigeMsgBox(text, lebt ? lebt->windowTitle() : titel, 4, std::nullopt, -1, lebt.data());
    } catch (...) {
    }
}

} // namespace

void frmSuchenErsetzen::SetzePiep(std::function<void()> piep) { PiepZiel() = std::move(piep); }

void frmSuchenErsetzen::Piep()
{
    if (PiepZiel())
        PiepZiel()();
    else
        QApplication::beep();
}

frmSuchenErsetzen* frmSuchenErsetzen::Instanz()
{
    static QPointer<frmSuchenErsetzen> einzige;
    if (!einzige)
        einzige = new frmSuchenErsetzen;
    return einzige;
}

frmSuchenErsetzen::frmSuchenErsetzen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSuchenErsetzen"));
    setAttribute(Qt::WA_DeleteOnClose);
    grids::MacheDialog(this);
    auto* raster = new QGridLayout(this);
    static const char* const kLabel[] = {"Suchen:", "Ersetzen durch:"};
    for (int i = 0; i < 2; ++i) {
        lblSE_[i] = new QLabel(QString::fromUtf8(kLabel[i]), this);
        lblSE_[i]->setObjectName(QStringLiteral("lblSE"));
        lblSE_[i]->setProperty("ControlIndex", i);
        lblSE_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        txtSE_[i] = new QLineEdit(this);
        txtSE_[i]->setObjectName(QStringLiteral("txtSE"));
        txtSE_[i]->setProperty("ControlIndex", i);
        txtSE_[i]->setMinimumWidth(3255 / 15);
        raster->addWidget(lblSE_[i], i, 0);
        raster->addWidget(txtSE_[i], i, 1);
    }
    lblSE_[1]->hide();
    txtSE_[1]->hide();
    static const char* const kKnopf[] = {"Suchen", "alle suchen (mark.)", "Ersetzen", "Alle Ersetzen", "Abbruch"};
    for (int i = 0; i < 5; ++i) {
        cmdSE_[i] = new QPushButton(QString::fromUtf8(kKnopf[i]), this);
        cmdSE_[i]->setObjectName(QStringLiteral("cmdSE"));
        cmdSE_[i]->setProperty("ControlIndex", i);
        raster->addWidget(cmdSE_[i], i, 2);
    }
    cmdSE_[0]->setDefault(true);
    lblInfo_ = new QLabel(this);
    lblInfo_->setObjectName(QStringLiteral("lblInfo"));
    lblInfo_->setWordWrap(true);
    raster->addWidget(lblInfo_, 2, 0, 3, 2);
    connect(cmdSE_[0], &QPushButton::clicked, this, [this] { Knopfgrenze(this, [this] { Suche(); }); });
    connect(cmdSE_[1], &QPushButton::clicked, this, [this] { Knopfgrenze(this, [this] { SucheAlle(); }); });
    connect(cmdSE_[2], &QPushButton::clicked, this, [this] { Knopfgrenze(this, [this] { Ersetze(); }); });
    connect(cmdSE_[3], &QPushButton::clicked, this, [this] { Knopfgrenze(this, [this] { ErsetzeAlle(); }); });
    connect(cmdSE_[4], &QPushButton::clicked, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
    connect(txtSE_[0], &QLineEdit::textChanged, this, [this] {
        vonVorn_ = true;
        trefferAktuell_ = false;
        cmdSE_[0]->setText(T(6, "Suchen"));
    });
    frmBilder::Instanz().HalteZQKachel(this);
    basTools::SetzeFormTexte(this, texte_);
    lblInfo_->clear();
}

QString frmSuchenErsetzen::T(int n, const char* ersatz) const
{
    const QString t = texte_.value(n);
    return t.isEmpty() ? QString::fromUtf8(ersatz) : t;
}

void frmSuchenErsetzen::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    grids::ZeigeDialograhmen(this);
}

bool frmSuchenErsetzen::event(QEvent* e)
{
    grids::DialograhmenEreignis(this, e);
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "Spalte" && property("Spalte").isValid()) {
        Einrichten();
        // Qt reports a property only when its value changes: the hand-over's column and text are
        // taken and dropped, so that the next hand-over of the same column and text sets up again.
        setProperty("Spalte", QVariant());
        setProperty("Suchtext", QVariant());
    }
    return QWidget::event(e);
}

clsDataGrids* frmSuchenErsetzen::Grid() const { return dynamic_cast<clsDataGrids*>(AuswahlVon(this)); }

clsDataGrids* frmSuchenErsetzen::GanzesGitter(bool piep)
{
    clsDataGrids* grid = Grid();
    if (!grid || !grid->DG()) {
        if (piep)
            Piep();
        return nullptr;
    }
    if (!grid->WarteAufGanzeListe())
        return nullptr;
    // The list may have gone during the wait: it is asked for again.
    grid = Grid();
    return grid && grid->DG() ? grid : nullptr;
}

void frmSuchenErsetzen::Einrichten()
{
    dataField_ = property("Spalte").toString();
    clsDataGrids* grid = Grid();
    QString caption = dataField_;
    if (const int spalte = Suchspalte(grid); spalte >= 0) {
        const grids::Spalte& s = grid->DG()->Modell()->Spalten().at(spalte);
        caption = s.caption;
        gesperrt_ = s.locked;
    }
    gesperrt_ = gesperrt_ || grids::ArtDerSpalte(dataField_) == grids::Spaltenart::NurLesen;
    setWindowTitle(T(4, "Suchen in Spalte '") + caption + T(3, "'"));
    cmdSE_[2]->setEnabled(!gesperrt_);
    cmdSE_[3]->setEnabled(!gesperrt_);
    if (gesperrt_) {
        ersatzSichtbar_ = false;
        lblSE_[1]->hide();
        txtSE_[1]->hide();
    } else if (property("Ersetzen").toBool()) {
        ZeigeErsatzfeld();
    }
    txtSE_[0]->setText(property("Suchtext").toString());
    vonVorn_ = true;
    trefferAktuell_ = false;
}

void frmSuchenErsetzen::ZeigeErsatzfeld()
{
    ersatzSichtbar_ = true;
    lblSE_[1]->setText(T(2, "Ersetzen durch:"));
    lblSE_[1]->show();
    txtSE_[1]->show();
}

int frmSuchenErsetzen::Suchspalte(clsDataGrids* grid) const
{
    if (!grid || !grid->DG())
        return -1;
    const auto& spalten = grid->DG()->Modell()->Spalten();
    for (int i = 0; i < spalten.size(); ++i)
        if (spalten[i].dataField == dataField_)
            return i;
    return -1;
}

QModelIndex frmSuchenErsetzen::Zelle(clsDataGrids* grid, int zeile) const
{
    grids::DatenGitter* g = grid->DG();
    int spalte = Suchspalte(grid);
    if (spalte < 0 || g->isColumnHidden(spalte)) {
        // The searched column is hidden: the row shows in the column the grid stands in.
        const QModelIndex i = g->currentIndex();
        spalte = i.isValid() && !g->isColumnHidden(i.column()) ? i.column() : std::max(0, g->LeftCol());
    }
    return g->Modell()->index(zeile, spalte);
}

int frmSuchenErsetzen::NaechsterTreffer(int ab) const
{
    clsDataGrids* grid = Grid();
    const int spalte = Suchspalte(grid);
    if (spalte < 0)
        return -1;
    const std::optional<grids::Suchkriterium> k = grids::Suchkriterium::Aus(dataField_, txtSE_[0]->text());
    if (!k)
        return -2;
    grids::RecordsetModell* m = grid->DG()->Modell();
    for (int z = std::max(0, ab); z < m->rowCount(); ++z)
        if (k->Trifft(m->Rohtext(z, spalte)))
            return z;
    return -1;
}

bool frmSuchenErsetzen::Suche() { return SucheAb(std::nullopt); }

bool frmSuchenErsetzen::SucheAb(std::optional<int> start)
{
    clsDataGrids* grid = GanzesGitter();
    if (!grid)
        return false;
    const QModelIndex aktuell = grid->DG()->currentIndex();
    if (vonVorn_) {
        amEnde_ = false;
        ersetzt_.clear();
    } else if (!start) {
        NimmNutzerOrt(grid);
    }
    int ab = 0;
    if (start)
        ab = *start;
    else if (!vonVorn_ && aktuell.isValid())
        ab = aktuell.row() + (trefferAktuell_ ? 1 : 0);
    vonVorn_ = false;
    int z = amEnde_ && !start ? -1 : NaechsterTreffer(ab);
    while (z >= 0 && ersetzt_.contains(grid->TitelIDVonZeile(z)))
        z = NaechsterTreffer(z + 1);
    if (z < 0) {
        trefferAktuell_ = false;
        amEnde_ = amEnde_ || z == -1;   // a text that is no date moves nothing
        MerkeOrt(grid);
        Piep();
        return false;
    }
    amEnde_ = false;
    grid->DG()->setCurrentIndex(Zelle(grid, z));
    trefferAktuell_ = true;
    MerkeOrt(grid);
    cmdSE_[0]->setText(T(5, "Weitersuchen"));
    return true;
}

QPair<qint64, qint64> frmSuchenErsetzen::OrtVon(clsDataGrids* grid)
{
    const QModelIndex i = grid->DG()->currentIndex();
    if (!i.isValid())
        return {-1, -1};
    return {grid->DG()->Modell()->Schluessel(i.row()), grid->TitelIDVonZeile(i.row())};
}

void frmSuchenErsetzen::MerkeOrt(clsDataGrids* grid)
{
    ort_ = OrtVon(grid);
    wahl_ = grid->DG()->Nutzerwahlen();
}

bool frmSuchenErsetzen::AufEinemTreffer(clsDataGrids* grid) const
{
    const QModelIndex i = grid->DG()->currentIndex();
    const int spalte = Suchspalte(grid);
    if (!trefferAktuell_ || spalte < 0 || !i.isValid())
        return false;
    // The row's value as it stands now: the list read again may show another window's change.
    const std::optional<grids::Suchkriterium> k = grids::Suchkriterium::Aus(dataField_, txtSE_[0]->text());
    return k && k->Trifft(grid->DG()->Modell()->Rohtext(i.row(), spalte));
}

void frmSuchenErsetzen::NimmNutzerOrt(clsDataGrids* grid)
{
    const QPair<qint64, qint64> jetzt = OrtVon(grid);
    const grids::DatenGitter* g = grid->DG();
    if (g->Nutzerwahlen() != wahl_) {
        // The user chose a row since: the search goes on from there, over every row after it.
        amEnde_ = false;
        ersetzt_.clear();
        if (jetzt.first >= 0 && jetzt.first == g->GewaehlteZeile())
            return;
    } else if (jetzt == ort_) {
        // Where the window's last step left it, also when a sort or a reading again kept the
        // title current by its key.
        return;
    }
    // The program put the current row on another title (a delete, the wheel's paging): no choice of
    // the user's. Nothing is written there, and the search finds from it, the row itself included.
    trefferAktuell_ = false;
}

void frmSuchenErsetzen::SucheAlle()
{
    clsDataGrids* grid = GanzesGitter();
    if (!grid)
        return;
    QVector<qint64> treffer;
    int erster = -1;
    for (int z = NaechsterTreffer(0); z >= 0; z = NaechsterTreffer(z + 1)) {
        if (erster < 0)
            erster = z;
        treffer << grid->DG()->Modell()->Schluessel(z);
    }
    grid->DG()->Auswahl().SetzeListe(treffer);
    trefferAktuell_ = false;
    vonVorn_ = false;
    ersetzt_.clear();
    amEnde_ = erster < 0;
    Piep();   // the run ends at a search that meets no further row
    if (erster >= 0)
        grid->DG()->setCurrentIndex(Zelle(grid, erster));
    MerkeOrt(grid);
}

void frmSuchenErsetzen::Ersetze()
{
    if (!ersatzSichtbar_) {
        ZeigeErsatzfeld();
        Suche();
        return;
    }
    clsDataGrids* grid = GanzesGitter();
    if (!grid)
        return;
    NimmNutzerOrt(grid);
    // The current row is written when it is a hit and stands where the search's last step or the
    // user's own choice of a row put it (a sort and the list read again keep that title current);
    // a row that is none is not, nor one the program moved to: the click finds from there, and the
    // next one replaces.
    if (!gesperrt_ && AufEinemTreffer(grid)) {
        grids::RecordsetModell* m = grid->DG()->Modell();
        const int z = grid->DG()->currentIndex().row();
        const qint64 titel = grid->TitelIDVonZeile(z);
        const qint64 zeile = m->Schluessel(z);
        // The search goes on at the row that follows now, by that row's own key (a play log shows
        // a title in many rows), wherever the list read again after the write puts the replaced
        // row (or leaves it out). Rows of the replaced title are passed over in any case.
        qint64 folgt = -1;
        for (int n = z + 1; n < m->rowCount() && folgt < 0; ++n)
            if (grid->TitelIDVonZeile(n) != titel)
                folgt = m->Schluessel(n);
        const QString alt = m->Rohtext(z, Suchspalte(grid));
        const QString neu = grids::NeuerWert(dataField_, alt, txtSE_[0]->text(), txtSE_[1]->text());
        // A value that stays as it was is not written (no stamp without a change). The write reads
        // the list again: the next hit is looked for once it is whole.
        if (!grids::IstUnveraendert(dataField_, neu, alt) &&
            (!Schreibe({qMakePair(titel, neu)}) || !(grid = GanzesGitter(false))))
            return;
        ersetzt_.insert(titel);
        GeheZuZeile(zeile);
        if (folgt < 0) {
            // The replaced hit was the last row: the search ends there.
            trefferAktuell_ = false;
            amEnde_ = true;
            MerkeOrt(grid);
            Piep();
            return;
        }
        const int ab = grid->DG()->Modell()->ZeileVon(folgt);
        SucheAb(ab >= 0 ? ab : z);
        return;
    }
    Suche();
}

void frmSuchenErsetzen::ErsetzeAlle()
{
    if (!ersatzSichtbar_) {
        ZeigeErsatzfeld();
        Suche();
        return;
    }
    if (gesperrt_)
        return;
    clsDataGrids* grid = GanzesGitter();
    if (!grid)
        return;
    QVector<QPair<qint64, QString>> neu;
    qint64 erster = -1;   // the first hit's row, by its own key
    const int spalte = Suchspalte(grid);
    for (int z = NaechsterTreffer(0); z >= 0; z = NaechsterTreffer(z + 1)) {
        if (erster < 0)
            erster = grid->DG()->Modell()->Schluessel(z);
        const QString alt = grid->DG()->Modell()->Rohtext(z, spalte);
        const QString wert = grids::NeuerWert(dataField_, alt, txtSE_[0]->text(), txtSE_[1]->text());
        if (!grids::IstUnveraendert(dataField_, wert, alt))   // no stamp without a change
            neu << qMakePair(grid->TitelIDVonZeile(z), wert);
    }
    trefferAktuell_ = false;
    ersetzt_.clear();
    amEnde_ = erster < 0;
    if (erster < 0) {
        MerkeOrt(grid);
        Piep();
        return;
    }
    if (neu.isEmpty() || (Schreibe(neu) && (grid = GanzesGitter(false)))) {
        GeheZuZeile(erster);
        MerkeOrt(grid);
    }
}

void frmSuchenErsetzen::GeheZuZeile(qint64 schluessel)
{
    clsDataGrids* grid = Grid();
    if (!grid || !grid->DG())
        return;
    if (const int z = grid->DG()->Modell()->ZeileVon(schluessel); z >= 0)
        grid->DG()->setCurrentIndex(Zelle(grid, z));
}

bool frmSuchenErsetzen::Schreibe(const QVector<QPair<qint64, QString>>& neu)
{
    jet::Connection& db = DB().TitelDB;
    const auto nachschlag = clsVTabs::NachschlagVonFeld(dataField_);
    const std::string jetzt = basGlobal::JetztAlsText().toStdString();
    const std::string benutzer = basGlobal::DBBenutzer.toStdString();
    try {
        // Lookup texts: one decision per distinct text, asked before anything is written.
        grids::LookupService dienst(db);
        QHash<QString, grids::LookupService::Entscheidung> entscheidungen;
        QStringList reihe;
        if (nachschlag) {
            grids::LookupService::Regeln regeln;
            regeln.leererTextOhneFrage = true;
            const auto frage = [&](grids::LookupService::Art, const std::string& t, bool) {
                const int a = basTools::ZeigeMsgBox(
                    windowTitle() + QStringLiteral(" \r") + QString::fromStdString(t).toUpper() + QLatin1Char('\r') +
                        T(1, "gibt es noch nicht.") + QLatin1Char('\r') + T(0, "Neu anlegen?"),
                    QApplication::applicationName(), 2, QStringList{T(7, "Ja"), T(8, "Nein")}, 1);   // "No" is the default
                return a == 0 ? grids::LookupService::Antwort::Anlegen : grids::LookupService::Antwort::Abbruch;
            };
            for (const auto& [titel, text] : neu)
                if (!entscheidungen.contains(text)) {
                    entscheidungen.insert(text, dienst.Entscheide(nachschlag->first, text.toStdString(), regeln, frage,
                                                                  std::nullopt));
                    reihe << text;
                }
        } else {
            // Numbers, dates and the file's path hold only what fits them.
            for (const auto& [titel, text] : neu)
                if (!grids::DarfUebernehmen(dataField_, text, QDate::currentDate().year())) {
                    basTools::ZeigeMsgBox(T(9, "Der Wert passt nicht in die Spalte: ") + text, windowTitle(), 4);
                    return false;
                }
        }
        db.BeginTrans();
        try {
            QHash<QString, qint64> schluessel;
            for (const QString& text : reihe)
                schluessel.insert(text, dienst.Fuehre(nachschlag->first, text.toStdString(), entscheidungen[text]));
            // A title already pointing at the entry keeps its stamp: nothing of it changes.
            const std::string feld = nachschlag ? std::string(nachschlag->second) : dataField_.toStdString();
            const std::string sql = "UPDATE tblTitel SET " + feld + " = ?, GeändertAm = ?, GeändertVon = ? WHERE TitelID = ?" +
                                    (nachschlag ? " AND " + feld + " IS NOT ?" : std::string());
            for (const auto& [titel, text] : neu) {
                jet::Value wert;
                if (nachschlag) {
                    const qint64 k = schluessel.value(text, -1);
                    if (k < 0)
                        continue;   // declined
                    wert = static_cast<long long>(k);
                } else {
                    wert = jet::FromVariant(grids::GespeicherterWert(dataField_, text));
                }
                if (nachschlag)
                    db.Execute(sql, {wert, jetzt, benutzer, static_cast<long long>(titel), wert});
                else
                    db.Execute(sql, {wert, jetzt, benutzer, static_cast<long long>(titel)});
            }
            db.CommitTrans();
        } catch (...) {
            db.RollbackTrans();
            throw;
        }
    } catch (const std::exception& e) {
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), windowTitle(), 4);
        return false;
    }
    if (ITitelAuswahl* auswahl = AuswahlVon(this))
        auswahl->AktualisiereGitter();
    return true;
}
