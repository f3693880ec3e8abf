#include "frmSuchForm.h"

#include "SQLAbfrageTB.h"
#include "SQLAbfrageZeile.h"
#include "common/FuelleParameter.h"
#include "common/clsMousePointer.h"
#include "jet/Condition.h"
#include "jet/Error.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace crossquery {

namespace {

const QString kTrenner = QStringLiteral("|~|");

std::string U8(const QString& s) { return s.toStdString(); }
QString Q(const jet::Value& v) { return QString::fromStdString(v.AsText()); }

// The dialog disabled for one step of its own. Disabling takes the keyboard focus away and
// enabling does not give it back: the widget that had it gets it again, so the user's next key
// goes where it went before the step.
class Gesperrt {
public:
    explicit Gesperrt(QWidget* dialog) : dialog_(dialog), fokus_(dialog->focusWidget()) { dialog->setEnabled(false); }
    ~Gesperrt()
    {
        dialog_->setEnabled(true);
        if (fokus_ && !dialog_->focusWidget() && fokus_->isVisible() && fokus_->isEnabled())
            fokus_->setFocus(Qt::OtherFocusReason);
    }
    Gesperrt(const Gesperrt&) = delete;
    Gesperrt& operator=(const Gesperrt&) = delete;

private:
    QWidget* dialog_;
    QPointer<QWidget> fokus_;
};

// Error text in the library's own frame, with the caller's words for the error being handled.
QString Fehlertext(const QString& prozedur, const Rueckfragen& rueckfragen)
{
    return QStringLiteral("Error %1 (%2) in procedure %3 of Formular frmSuchForm")
        .arg(FehlerNummer())
        .arg(rueckfragen.fehlertext(), prozedur);
}

} // namespace

int FehlerNummer()
{
    try {
        throw;
    } catch (const jet::JetError& e) {
        return e.Number();
    } catch (...) {
        return 0;
    }
}

frmSuchForm::frmSuchForm(QWidget* parent) : QDialog(parent), rueckfragen_(Rueckfragen::Standard())
{
    setObjectName(QStringLiteral("frmSuchForm"));
    // A fixed single border: no minimise and no maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    BaueOberflaeche();
    timer1_ = new QTimer(this);
    timer1_->setInterval(250);
    connect(timer1_, &QTimer::timeout, this, &frmSuchForm::Timer1_Timer);
}

frmSuchForm::~frmSuchForm() = default;

void frmSuchForm::BaueOberflaeche()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);
    // The dialog is exactly as large as its toolbar, its visible rows and its footer.
    haupt->setSizeConstraint(QLayout::SetFixedSize);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* container = new QWidget(toolbar_);
    container->setObjectName(QStringLiteral("pbCmbContainer"));
    auto* zeile = new QHBoxLayout(container);
    zeile->setContentsMargins(4, 2, 4, 2);
    lblCrossqueryn_ = new QLabel(container);
    lblCrossqueryn_->setObjectName(QStringLiteral("lblCrossqueryn"));
    cmbCrossqueryn_ = new QComboBox(container);
    cmbCrossqueryn_->setObjectName(QStringLiteral("cmbCrossqueryn"));
    cmbCrossqueryn_->setEditable(true);
    cmbCrossqueryn_->setInsertPolicy(QComboBox::NoInsert);
    cmbCrossqueryn_->setMinimumWidth(220);
    zeile->addWidget(lblCrossqueryn_);
    zeile->addWidget(cmbCrossqueryn_);
    toolbar_->addWidget(container);
    const struct {
        const char* key;
        QStyle::StandardPixmap bild;
        void (frmSuchForm::*aktion)();
    } tasten[] = {{"Neu", QStyle::SP_FileIcon, &frmSuchForm::NeueSuche},
                  {"Speichern", QStyle::SP_DialogSaveButton, nullptr},
                  {"Löschen", QStyle::SP_TrashIcon, &frmSuchForm::SucheLoeschen}};
    for (const auto& t : tasten) {
        QAction* a = toolbar_->addAction(style()->standardIcon(t.bild), QString::fromUtf8(t.key));
        a->setObjectName(QString::fromUtf8(t.key));
        const auto aktion = t.aktion;
        // Errors of the toolbar's commands end the command, never the dialog.
        connect(a, &QAction::triggered, this, [this, aktion] {
            try {
                if (aktion)
                    (this->*aktion)();
                else
                    SucheSpeichern();
            } catch (...) {
                ZeigeFehler(QStringLiteral("Toolbar1_ButtonClick"));
            }
            Timer1_Timer();
        });
    }
    haupt->addWidget(toolbar_);

    auto* zeilenFlaeche = new QWidget(this);
    zeilenLayout_ = new QVBoxLayout(zeilenFlaeche);
    zeilenLayout_->setContentsMargins(0, 0, 0, 0);
    zeilenLayout_->setSpacing(0);
    haupt->addWidget(zeilenFlaeche);

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("pbFooter"));
    auto* knoepfe = new QHBoxLayout(footer);
    knoepfe->setContentsMargins(6, 6, 6, 6);
    knoepfe->addStretch(1);
    cmdAbbruch_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), footer);
    cmdAbbruch_->setObjectName(QStringLiteral("cmdAbbruch"));
    cmdAbbruch_->setAutoDefault(false);
    cmdAnzeigen_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), footer);
    cmdAnzeigen_->setObjectName(QStringLiteral("cmdAnzeigen"));
    cmdAnzeigen_->setEnabled(false);
    cmdAnzeigen_->setAutoDefault(false);
    knoepfe->addWidget(cmdAbbruch_);
    knoepfe->addWidget(cmdAnzeigen_);
    haupt->addWidget(footer);
    connect(cmdAbbruch_, &QPushButton::clicked, this, &frmSuchForm::Abbrechen);
    connect(cmdAnzeigen_, &QPushButton::clicked, this, &frmSuchForm::ZeigeErgebnis);

    connect(cmbCrossqueryn_->lineEdit(), &QLineEdit::textEdited, this, &frmSuchForm::ComboTextGeaendert);
    connect(cmbCrossqueryn_, &QComboBox::activated, this, &frmSuchForm::ComboGewaehlt);
}

void frmSuchForm::SetzeSuchTestTabelle(jet::Recordset* rs)
{
    titel_ = rs;
    basisSQL_ = rs->Source();
    verbindung_ = rs->ActiveConnection();
    // Titles the caller is still reading are counted by the database when the dialog shows.
    alleZaehlen_ = rs->Reading();
    anzahl_ = alleZaehlen_ ? 0 : rs->RecordCount();
}

QAction* frmSuchForm::Taste(const QString& key) const { return toolbar_->findChild<QAction*>(key); }

// ---- Loading and activation ---------------------------------------------------------------

void frmSuchForm::Laden()
{
    clsMousePointer zeiger;
    zeiger.SetPointer(11);
    FuelleSuchCombo();
    ToolbarEinrichten();
    setWindowTitle(texte_[0]);
    cmdAbbruch_->setToolTip(texte_[5]);
    cmdAbbruch_->setText(texte_[5]);
    cmdAnzeigen_->setToolTip(texte_[6]);
    cmdAnzeigen_->setText(texte_[6]);
    for (int i = 0; i < maxZeilen_; ++i) {
        auto* z = new SQLAbfrageZeile(this);
        z->setObjectName(QStringLiteral("SQLAbZl%1").arg(i));
        z->SetzeSuchFelder(felder_);
        z->SetzeToolTipTexte(QStringList{texte_[7], texte_[8], texte_[9], texte_[10]} + hinweise_);
        z->SetzeLetzteZeile(i == maxZeilen_ - 1);
        z->init();
        z->setVisible(i == 0);
        zeilenLayout_->addWidget(z);
        connect(z, &SQLAbfrageZeile::NeueWerte, this, [this](const QString&) { VerbindeUndZaehle(); });
        connect(z, &SQLAbfrageZeile::NeueZeile, this, [this, i](int uo) { NeueZeile(i, uo); });
        zeilen_.push_back(z);
    }
    LetzteSucheLaden();
    geladen_ = true;
}

void frmSuchForm::ToolbarEinrichten()
{
    lblCrossqueryn_->setText(QLatin1Char(' ') + texte_[1] + QStringLiteral(": "));
    Taste(QStringLiteral("Neu"))->setToolTip(texte_[2]);
    Taste(QStringLiteral("Speichern"))->setToolTip(texte_[3]);
    Taste(QStringLiteral("Löschen"))->setToolTip(texte_[4]);
}

void frmSuchForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (geladen_)
        ErsteAktivierung();
    timer1_->start();
}

void frmSuchForm::ErsteAktivierung()
{
    if (aktiviert_)
        return;
    aktiviert_ = true;
    VerbindeUndZaehle();
    if (zaehlungen_ == 0 && alleZaehlen_ && !abgelehnt_) {
        // No condition to count: the show button follows how many titles there are in all.
        try {
            if (!zaehler_)
                zaehler_.emplace(verbindung_, basisSQL_);
            jet::Recordset rs = jet::OpenReadOnly(verbindung_, zaehler_->Sql(std::string()));
            anzahl_ = rs.Fields(0).GetValue().AsInt();
        } catch (...) {
            anzahl_ = -1;
        }
    }
    geaendert_ = false;
    Timer1_Timer();
}

// ---- Joining and counting -----------------------------------------------------------------

// A run of rows linked by OR is one bracketed group; AND links the groups and single rows. A
// row with the connector none ends the condition. While a field refuses its value nothing is
// counted: a search without that part would find more than the user asked for.
void frmSuchForm::VerbindeUndZaehle()
{
    for (SQLAbfrageZeile* z : zeilen_) {
        if (!z->isHidden() && z->Abgelehnt()) {
            ZeigeAbgelehnt();
            return;
        }
    }
    QString bedingung, offenesWort;
    bool klammer = false;
    for (SQLAbfrageZeile* z : zeilen_) {
        if (z->isHidden())
            continue;
        const QString sql = z->GibSQLString();
        if (sql.isEmpty())
            continue;
        const int uo = z->GibUO();
        if (uo == 2) {
            bedingung += offenesWort;
            if (!klammer) {
                bedingung += QLatin1Char('(');
                klammer = true;
            }
            bedingung += sql;
            offenesWort = QStringLiteral(" OR ");
            continue;
        }
        bedingung += offenesWort + sql;
        if (klammer) {
            bedingung += QLatin1Char(')');
            klammer = false;
        }
        if (uo == 0)
            break;
        offenesWort = QStringLiteral(" AND ");
    }
    if (klammer)
        bedingung += QLatin1Char(')');
    if (bedingung == aktuell_ && !abgelehnt_)
        return;
    Zaehle(bedingung);
}

// The caption shows a dash in place of the count; the condition is dropped, so that closing
// leaves the titles as they were and the next accepted condition is counted.
void frmSuchForm::ZeigeAbgelehnt()
{
    abgelehnt_ = true;
    // What the user changed is unsaved also while it cannot be counted.
    if (!beschaeftigt_)
        geaendert_ = true;
    aktuell_.clear();
    anzahl_ = -1;
    setWindowTitle(texte_[0] + QStringLiteral(" [\u2013]"));
    Timer1_Timer();
}

// Counts the titles that meet the condition as one read-only statement. A condition the
// database refuses leaves the caption without a count and the show button disabled.
void frmSuchForm::Zaehle(const QString& bedingung)
{
    // Disabled and with the new condition before the count can let the loop run (its question on
    // a refused condition): a call queued for the dialog finds the step begun, never the new rows
    // with the old condition.
    const Gesperrt gesperrt(this);
    aktuell_ = bedingung;
    abgelehnt_ = false;
    ++zaehlungen_;
    clsMousePointer zeiger;
    zeiger.SetPointer(11);
    try {
        if (!zaehler_)
            zaehler_.emplace(verbindung_, basisSQL_);
        const std::string sql = zaehler_->Sql(bedingung.isEmpty() ? std::string() : jet::TranslateCondition(U8(bedingung)));
        jet::Recordset rs = jet::OpenReadOnly(verbindung_, sql);
        anzahl_ = rs.Fields(0).GetValue().AsInt();
        setWindowTitle(texte_[0] + QStringLiteral(" [") + QString::number(anzahl_) + QLatin1Char(']'));
    } catch (const jet::ConditionError& e) {
        anzahl_ = -1;
        setWindowTitle(texte_[0]);
        // What the guard refused or stopped is said; a condition the engine cannot read yet (a
        // row being filled in) only leaves the count out.
        if (e.Reason() != jet::ConditionRefusal::Engine)
            rueckfragen_.frage(this, QMessageBox::Warning, texte_[0], rueckfragen_.fehlertext(), QMessageBox::Ok,
                               QMessageBox::Ok);
    } catch (...) {
        anzahl_ = -1;
        setWindowTitle(texte_[0]);
    }
    geaendert_ = !bedingung.isEmpty();
    Timer1_Timer();
}

void frmSuchForm::NeueZeile(int zeile, int uo)
{
    if (uo != 0) {
        if (zeile + 1 < ZeilenAnzahl())
            zeilen_[zeile + 1]->show();
        return;
    }
    for (int i = zeile + 1; i < ZeilenAnzahl(); ++i) {
        if (zeilen_[i]->isHidden())
            continue;
        // The next visible row goes; this row takes over its link to the rows after it.
        zeilen_[zeile]->SetzeUO(zeilen_[i]->GibUO());
        zeilen_[i]->hide();
        zeilen_[i]->init();
        break;
    }
}

// ---- Buttons --------------------------------------------------------------------------------

void frmSuchForm::Timer1_Timer()
{
    Taste(QStringLiteral("Löschen"))->setEnabled(id_ > 0);
    Taste(QStringLiteral("Speichern"))->setEnabled(geaendert_ && !abgelehnt_);
    cmdAnzeigen_->setEnabled(anzahl_ > 0 && !abgelehnt_);
}

void frmSuchForm::reject() { Abbrechen(); }

void frmSuchForm::Abbrechen() { Schliessen(false); }

void frmSuchForm::ZeigeErgebnis()
{
    SQLAbfrageZeile* zeile = nullptr;
    if (SQLAbfrageTB* box = PruefeFelder(&zeile)) {
        Frage(QMessageBox::Warning, Ablehnungstext(0, zeile, box), QMessageBox::Ok, QMessageBox::Ok);
        ZurueckZumFeld(box);
        return;
    }
    if (geaendert_) {
        try {
            SucheSpeichern();   // declined or failed: the dialog closes all the same
        } catch (...) {
            ZeigeFehler(QStringLiteral("cmdAnzeigen_Click"));
        }
    }
    Schliessen(true);
}

// The title recordset is left with the last counted condition, as the caller reads it.
void frmSuchForm::Schliessen(bool anzeigen)
{
    timer1_->stop();
    schlussStand_ = MachSpeicherString();
    Anzeigen = anzeigen;
    if (titel_ && !aktuell_.isEmpty()) {
        try {
            // The caller's recordset keeps its lock and the table it writes.
            *titel_ = jet::OpenCondition(verbindung_, basisSQL_ + " WHERE " + jet::TranslateCondition(U8(aktuell_)), {},
                                         titel_->Lock(), titel_->UpdatableTable());
        } catch (...) {
            // A condition the database refused keeps the titles as they were.
        }
    }
    done(anzeigen ? QDialog::Accepted : QDialog::Rejected);
}

QString frmSuchForm::SQLString() const { return aktuell_.isEmpty() ? QString() : QStringLiteral("WHERE ") + aktuell_; }

QString frmSuchForm::LetzteSuche() const
{
    return schlussStand_ + kTrenner + (id_ > 0 ? QString::number(id_) : QStringLiteral("-1"));
}

QString frmSuchForm::MachSpeicherString() const
{
    QStringList zeilen;
    for (SQLAbfrageZeile* z : zeilen_)
        if (!z->isHidden() && !z->GibSQLString().isEmpty())
            zeilen << z->GibZeilentext();
    return zeilen.join(QLatin1Char('\n')) + QStringLiteral("\r\n") + SQLString();
}

// ---- New search -----------------------------------------------------------------------------

void frmSuchForm::NeueSuche()
{
    if (KlaereUngespeichertes() == Ungespeichert::Zurueck)
        return;
    const Gesperrt gesperrt(this);
    clsMousePointer zeiger;
    zeiger.SetPointer(11);
    for (SQLAbfrageZeile* z : zeilen_) {
        z->hide();
        z->init();
    }
    zeilen_[0]->show();
    id_ = 0;
    suchName_.clear();
    beschaeftigt_ = true;
    cmbCrossqueryn_->setCurrentIndex(-1);
    cmbCrossqueryn_->setEditText(QString());
    beschaeftigt_ = false;
    // The caption shows how many titles there are in all.
    Zaehle(QString());
    aktiviert_ = false;
    geaendert_ = false;
    ErsteAktivierung();
}

// ---- Saved searches -------------------------------------------------------------------------

bool frmSuchForm::FindeID(qint64 id)
{
    if (cq_->RecordCount() == 0)
        return false;
    return cq_->Find("CrossqueryID=" + std::to_string(id), 0, jet::SearchDirection::Forward, jet::FindStart::First);
}

void frmSuchForm::FuelleSuchCombo()
{
    const bool war = beschaeftigt_;
    beschaeftigt_ = true;
    cmbCrossqueryn_->clear();
    std::vector<std::pair<QString, qint64>> eintraege;
    if (cq_->RecordCount() > 0) {
        jet::Recordset alle = cq_->Clone();
        for (alle.MoveFirst(); !alle.Eof(); alle.MoveNext())
            eintraege.emplace_back(Q(alle.GetValue("SuchName")), alle.GetValue("CrossqueryID").AsInt());
    }
    std::stable_sort(eintraege.begin(), eintraege.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [name, id] : eintraege)
        cmbCrossqueryn_->addItem(name, id);
    cmbCrossqueryn_->setCurrentIndex(-1);
    beschaeftigt_ = war;
}

void frmSuchForm::WaehleAktuelleImCombo()
{
    const bool war = beschaeftigt_;
    beschaeftigt_ = true;
    const int index = cmbCrossqueryn_->findData(id_);
    cmbCrossqueryn_->setCurrentIndex(index);
    if (index < 0)
        cmbCrossqueryn_->setEditText(suchName_);
    beschaeftigt_ = war;
}

// The start state: the rows and the search that was current when the dialog last closed.
void frmSuchForm::LetzteSucheLaden()
{
    if (start_.isEmpty())
        return;
    const Gesperrt gesperrt(this);
    beschaeftigt_ = true;
    // A typed value may hold the separator: the id follows the last one.
    const qsizetype trenner = start_.lastIndexOf(kTrenner);
    const QString zustand = trenner < 0 ? start_ : start_.left(trenner);
    const qint64 id = trenner < 0 ? 0 : start_.mid(trenner + kTrenner.size()).trimmed().toLongLong();
    if (id > 0) {
        const int index = cmbCrossqueryn_->findData(id);
        if (index >= 0) {
            cmbCrossqueryn_->setCurrentIndex(index);
            id_ = id;
            suchName_ = cmbCrossqueryn_->itemText(index);
        }
    }
    FuelleZeilen(zustand);
    aktuell_.clear();
    beschaeftigt_ = false;
}

void frmSuchForm::FuelleZeilen(const QString& zustand)
{
    const qsizetype ende = zustand.indexOf(QStringLiteral("\r\n"));
    const QString teil = ende < 0 ? zustand : zustand.left(ende);
    const QStringList texte = teil.isEmpty() ? QStringList() : teil.split(QLatin1Char('\n'));
    // The rows are rebuilt from the state part; the stored condition only tells what an old date
    // value meant.
    const QString bedingung = ende < 0 ? QString() : zustand.mid(ende + 2);
    for (int i = 0; i < ZeilenAnzahl(); ++i) {
        SQLAbfrageZeile* z = zeilen_[i];
        z->init();
        z->setVisible(i < texte.size() && z->SetzeAlleWerte(texte.at(i), bedingung));
    }
    zeilen_[0]->show();
}

void frmSuchForm::SucheLaden()
{
    const Gesperrt gesperrt(this);
    beschaeftigt_ = true;
    if (FindeID(id_)) {
        FuelleZeilen(Q(cq_->GetValue("SuchDaten")));
        aktuell_.clear();
        VerbindeUndZaehle();
    }
    beschaeftigt_ = false;
}

void frmSuchForm::ComboTextGeaendert(const QString& text)
{
    if (beschaeftigt_)
        return;
    // A refused field leaves no current condition, but rows all the same.
    const bool bedingung = !aktuell_.isEmpty() || abgelehnt_;
    if (FindeID(id_)) {
        geaendert_ = bedingung && (text != Q(cq_->GetValue("SuchName")) || geaendert_);
        suchName_ = text;
    } else if (!bedingung) {
        geaendert_ = false;
    }
    Timer1_Timer();
}

void frmSuchForm::ComboGewaehlt(int index)
{
    if (beschaeftigt_ || index < 0)
        return;
    try {
        const qint64 gewaehlt = cmbCrossqueryn_->itemData(index).toLongLong();
        SQLAbfrageZeile* zeile = nullptr;
        PruefeFelder(&zeile);
        if (geaendert_) {
            if (gewaehlt == id_) {
                const QString text = FuelleParameter(texte_[11], QStringList{cmbCrossqueryn_->itemText(index).toUpper()});
                if (Frage(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
                    QMessageBox::Yes) {
                    SucheLaden();
                    geaendert_ = false;
                    Timer1_Timer();
                    return;
                }
            }
            const Ungespeichert weiter = KlaereUngespeichertes();
            if (weiter == Ungespeichert::Zurueck) {
                WaehleAktuelleImCombo();
                Timer1_Timer();
                return;
            }
            if (weiter == Ungespeichert::Verworfen && gewaehlt == id_) {
                SucheLaden();
                geaendert_ = false;
                Timer1_Timer();
                return;
            }
        }
        if (gewaehlt == id_) {
            WaehleAktuelleImCombo();
            return;
        }
        id_ = gewaehlt;
        suchName_ = cmbCrossqueryn_->itemText(cmbCrossqueryn_->findData(gewaehlt));
        WaehleAktuelleImCombo();
        SucheLaden();
        geaendert_ = false;
    } catch (...) {
        ZeigeFehler(QStringLiteral("cmbCrossqueryn_Click"));
    }
    Timer1_Timer();
}

bool frmSuchForm::NameVergeben(const QString& name) const
{
    if (cq_->RecordCount() == 0)
        return false;
    jet::Recordset alle = cq_->Clone();
    for (alle.MoveFirst(); !alle.Eof(); alle.MoveNext())
        if (QString::compare(Q(alle.GetValue("SuchName")), name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Every field is judged before anything is asked or written: a saved condition is always built
// from all of them.
SQLAbfrageTB* frmSuchForm::PruefeFelder(SQLAbfrageZeile** zeile)
{
    for (SQLAbfrageZeile* z : zeilen_) {
        if (z->isHidden())
            continue;
        if (SQLAbfrageTB* box = z->PruefeWerte()) {
            *zeile = z;
            return box;
        }
    }
    *zeile = nullptr;
    return nullptr;
}

QString frmSuchForm::Ablehnungstext(int nummer, const SQLAbfrageZeile* zeile, const SQLAbfrageTB* box) const
{
    static const char* const ersatz[] = {
        "The search cannot be saved: the field \"@1\" holds \"@2\".@4@3",
        "The changes cannot be saved: the field \"@1\" holds \"@2\".@4@3@4@4Yes: go back to the field.@4No: discard the "
        "changes."};
    const QString vorlage = ablehnung_.value(nummer).isEmpty() ? QString::fromLatin1(ersatz[nummer]) : ablehnung_.value(nummer);
    return FuelleParameter(vorlage, QStringList{zeile->Feldtext(), box->text(), box->Grundtext(), QStringLiteral("\r")});
}

void frmSuchForm::ZurueckZumFeld(SQLAbfrageTB* box)
{
    box->txtWert()->setFocus(Qt::OtherFocusReason);
    box->txtWert()->selectAll();
}

frmSuchForm::Ungespeichert frmSuchForm::KlaereUngespeichertes()
{
    SQLAbfrageZeile* zeile = nullptr;
    SQLAbfrageTB* box = PruefeFelder(&zeile);
    if (!geaendert_)
        return Ungespeichert::Weiter;
    if (box) {
        if (Frage(QMessageBox::Question, Ablehnungstext(1, zeile, box), QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Yes) == QMessageBox::Yes) {
            ZurueckZumFeld(box);
            return Ungespeichert::Zurueck;
        }
        return Ungespeichert::Verworfen;
    }
    SucheSpeichern();   // the user may decline: the rows go all the same
    return Ungespeichert::Weiter;
}

bool frmSuchForm::SucheSpeichern()
{
    SQLAbfrageZeile* zeile = nullptr;
    if (SQLAbfrageTB* box = PruefeFelder(&zeile)) {
        Frage(QMessageBox::Warning, Ablehnungstext(0, zeile, box), QMessageBox::Ok, QMessageBox::Ok);
        ZurueckZumFeld(box);
        return false;
    }
    try {
        if (!FindeID(id_)) {
            std::optional<QString> name;
            while (true) {
                name = rueckfragen_.name(this, texte_[0], texte_[12], cmbCrossqueryn_->currentText());
                if (!name || name->isEmpty())
                    return false;
                if (!NameVergeben(*name))
                    break;
                Frage(QMessageBox::Warning, texte_[13], QMessageBox::Ok, QMessageBox::Ok);
            }
            cq_->AddNew({"SuchName", "SuchDaten", "SuchKategorie"}, {U8(*name), U8(MachSpeicherString()), 1});
            id_ = cq_->GetValue("CrossqueryID").AsInt();
            suchName_ = *name;
            FuelleSuchCombo();
            WaehleAktuelleImCombo();
        } else if (!suchName_.isEmpty() && suchName_ != Q(cq_->GetValue("SuchName"))) {
            const QString text = FuelleParameter(texte_[14], QStringList{QStringLiteral("\r"), suchName_.toUpper()});
            const auto antwort = Frage(QMessageBox::Question, text,
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
            if (antwort == QMessageBox::Yes) {
                cq_->Update({"SuchName", "SuchDaten"}, {U8(suchName_), U8(MachSpeicherString())});
            } else if (antwort == QMessageBox::No) {
                cq_->AddNew({"SuchName", "SuchDaten", "SuchKategorie"}, {U8(suchName_), U8(MachSpeicherString()), 1});
                id_ = cq_->GetValue("CrossqueryID").AsInt();
            } else {
                return false;
            }
            FuelleSuchCombo();
            WaehleAktuelleImCombo();
        } else {
            const QString text = FuelleParameter(texte_[15], QStringList{suchName_});
            if (Frage(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
                return false;
            cq_->Update({"SuchDaten"}, {U8(MachSpeicherString())});
        }
    } catch (...) {
        ZeigeFehler(QStringLiteral("SucheSpeichern"));
        return false;
    }
    Frage(QMessageBox::Warning, texte_[16], QMessageBox::Ok, QMessageBox::Ok);
    geaendert_ = false;
    Timer1_Timer();
    return true;
}

void frmSuchForm::SucheLoeschen()
{
    SQLAbfrageZeile* zeile = nullptr;
    PruefeFelder(&zeile);
    const int index = cmbCrossqueryn_->currentIndex();
    if (index < 0)
        return;
    const qint64 id = cmbCrossqueryn_->itemData(index).toLongLong();
    if (!FindeID(id))
        return;
    const QString text =
        FuelleParameter(texte_[17], QStringList{cmbCrossqueryn_->currentText().toUpper(), QStringLiteral("\r")});
    if (Frage(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    cq_->Delete();
    if (cq_->RecordCount() > 0)
        cq_->MoveFirst();
    // The rows stay without a saved search when the user goes back to them.
    if (id == id_) {
        id_ = 0;
        suchName_.clear();
    }
    FuelleSuchCombo();
    NeueSuche();
}

// ---- Messages -------------------------------------------------------------------------------

QMessageBox::StandardButton frmSuchForm::Frage(QMessageBox::Icon symbol, const QString& text,
                                               QMessageBox::StandardButtons knoepfe, QMessageBox::StandardButton standard)
{
    // The message box shows CR LF as a line break; a lone CR as nothing.
    QString anzeige = text;
    anzeige.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return rueckfragen_.frage(this, symbol, texte_[0], anzeige, knoepfe, standard);
}

void frmSuchForm::ZeigeFehler(const QString& prozedur)
{
    const QString text = Fehlertext(prozedur, rueckfragen_);
    rueckfragen_.frage(this, QMessageBox::Critical, texte_[0], text, QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace crossquery
