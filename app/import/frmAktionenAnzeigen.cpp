#include "import/frmAktionenAnzeigen.h"

#include "import/clsSoundFileCopy.h"
#include "import/clsTagAktionen.h"

#include "core/Fensterlauf.h"
#include "core/Prozedurgrenze.h"
#include "core/mainwindow/Fensterrahmen.h"

#include "grids/ITitelAuswahl.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmBilder.h"

#include "common/FuelleParameter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const char* const kErsatz[] = {"Tag geschrieben (",
                               "Fehler - schließen",
                               "Fertig - schließen",
                               "Für CD kopieren",
                               "Die Titel werden in der Reihenfolge des Abspielens in den Kopierordner kopiert, "
                               "bis eine CD voll ist.",
                               " - Titel für CD kopieren",
                               "Kopieren",
                               " ausgewählte Titel in den Kopierordner kopiert.",
                               "Es werden ",
                               "Alle Titel der Liste werden in den Kopierordner kopiert.",
                               " - Titel kopieren",
                               "Nichts ausgewählt",
                               "Es ist kein Titel ausgewählt.",
                               "Tags schreiben",
                               " ausgewählten Titel werden geschrieben.",
                               "Die Tags der ",
                               "Tags schreiben ist aus",
                               "Das Schreiben von Tags ist in den Optionen ausgeschaltet.",
                               " - Song-Tags schreiben",
                               "Abgebrochen - schließen",
                               "Anhalten",
                               "Anhalten",
                               "Anhalten",
                               "@1 geschrieben, @2 übersprungen, @3 fehlgeschlagen.",
                               "Keiner dieser Titel ist noch in der Datenbank: es wurde nichts kopiert und nichts aus "
                               "dem Kopierordner gelöscht.",
                               "Nichts zu kopieren"};

} // namespace

frmAktionenAnzeigen::frmAktionenAnzeigen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAktionenAnzeigen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Modal: the list it was opened on, and its selection, stay as announced until it closes.
    setWindowModality(Qt::ApplicationModal);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setWindowTitle(QStringLiteral("Name des Dialogfeldes"));
    lblInfo_ = new QLabel(this);
    lblInfo_->setObjectName(QStringLiteral("lblInfo"));
    lblInfo_->setWordWrap(true);
    lblInfo_->setMinimumHeight(49);
    lblInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdAktion_ = new QPushButton(this);
    cmdAktion_->setObjectName(QStringLiteral("cmdAktion"));
    cmdAktion_->setMinimumWidth(201);
    ProgressBar1_ = new QProgressBar(this);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setTextVisible(false);
    ProgressBar1_->setFixedHeight(17);
    ProgressBar1_->setRange(0, 0);
    ProgressBar1_->setValue(0);
    // The bar picture down the left edge, beside the info line and the button.
    auto* balken = new QWidget(this);
    balken->setFixedWidth(14);
    frmBilder::Instanz().MachBalkenKachel(balken);
    auto* oben = new QHBoxLayout;
    oben->setContentsMargins(0, 0, 0, 0);
    oben->addWidget(balken);
    auto* mitte = new QVBoxLayout;
    mitte->setContentsMargins(10, 8, 10, 4);
    mitte->addWidget(lblInfo_, 1);
    mitte->addWidget(cmdAktion_, 0, Qt::AlignHCenter);
    oben->addLayout(mitte, 1);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addLayout(oben, 1);
    l->addWidget(ProgressBar1_);
    setFixedSize(439, 112);
    connect(cmdAktion_, &QPushButton::clicked, this,
            [this] { Prozedurgrenze(this, QStringLiteral("cmdAktion_Click"), [this] { cmdAktion_Click(); }); });
}

frmAktionenAnzeigen::~frmAktionenAnzeigen() = default;

QString frmAktionenAnzeigen::Text(int n) const
{
    if (n >= 0 && n < texte_.size() && !texte_[n].isEmpty())
        return texte_[n];
    return n >= 0 && n < static_cast<int>(std::size(kErsatz)) ? QString::fromUtf8(kErsatz[n]) : QString();
}

void frmAktionenAnzeigen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!geladen_) {
        geladen_ = true;
        // A window whose set-up failed closes after its box: nothing of it stays half built.
        if (!Prozedurgrenze(this, QStringLiteral("Form_Load"), [this] { Form_Load(); }))
            QTimer::singleShot(0, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
    }
}


void frmAktionenAnzeigen::SetzeZustand(Zustand z, const QString& beschriftung)
{
    zustand_ = z;
    cmdAktion_->setText(beschriftung);
}

QVector<qint64> frmAktionenAnzeigen::Titel() const
{
    QVector<qint64> titel;
    if (aktion_ == 2 && !folge_.isEmpty()) {
        for (const QVariant& v : folge_)
            titel << v.toLongLong();
        return titel;
    }
    ITitelAuswahl* auswahl = AuswahlVon(this);
    if (!auswahl)
        return titel;
    titel = auswahl->AusgewaehlteTitel();
    if (!titel.isEmpty() || aktion_ == 0)
        return titel;
    // Without a selection the copy takes the grid's titles, in the grid's order.
    jet::Recordset kopie = auswahl->TitelRecordset().Clone();
    kopie.SetFilter(auswahl->TitelRecordset().Filter());
    kopie.SetSort(auswahl->TitelRecordset().Sort());
    if (kopie.FieldIndex("TitelID") < 0 || kopie.RecordCount() == 0)
        return titel;
    for (kopie.MoveFirst(); !kopie.Eof(); kopie.MoveNext())
        titel << kopie.GetValue("TitelID").AsInt();
    return titel;
}

void frmAktionenAnzeigen::Form_Load()
{
    try {
        if (basGlobal::EntwicklerModus)
            basTools::ErfasseFormTexte(this);
        basTools::SetzeFormTexte(this, texte_);
    } catch (...) {
    }
    ITitelAuswahl* auswahl = AuswahlVon(this);
    const QString programm = QApplication::applicationName();
    switch (aktion_) {
    case 0: {
        if (!auswahl) {
            QTimer::singleShot(0, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
            return;
        }
        m_TG_ = std::make_unique<einlesen::clsTagAktionen>();
        connect(m_TG_.get(), &einlesen::clsTagAktionen::aktTag, this, &frmAktionenAnzeigen::m_TG_aktTag);
        setWindowTitle(programm + Text(18));
        const QString flags = basTools::HoleOption(8);
        if (!flags.isEmpty() && flags.split(u';').value(0) != QLatin1String("1")) {
            lblInfo_->setText(Text(17));
            SetzeZustand(Zustand::NichtStartbar, Text(16));
            return;
        }
        titel_ = auswahl->AusgewaehlteTitel();
        const int n = static_cast<int>(titel_.size());
        if (n < 1) {
            lblInfo_->setText(Text(12));
            SetzeZustand(Zustand::NichtStartbar, Text(11));
            return;
        }
        lblInfo_->setText(Text(15) + QString::number(n) + Text(14));
        ProgressBar1_->setRange(0, n);
        SetzeZustand(Zustand::Bereit, Text(13));
        break;
    }
    case 1: {
        if (!auswahl) {
            QTimer::singleShot(0, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
            return;
        }
        m_SFCPY_ = std::make_unique<einlesen::clsSoundFileCopy>();
        connect(m_SFCPY_.get(), &einlesen::clsSoundFileCopy::Meldung, this, &frmAktionenAnzeigen::m_SFCPY_Meldung);
        setWindowTitle(programm + Text(10));
        // The titles it announces are the titles it copies: taken here, from the whole list.
        if (!auswahl->WarteAufGanzeListe() || !(auswahl = AuswahlVon(this))) {
            lblInfo_->setText(Text(12));
            SetzeZustand(Zustand::NichtStartbar, Text(11));
            return;
        }
        titel_ = auswahl->AusgewaehlteTitel();
        const int n = static_cast<int>(titel_.size());
        if (n > 0) {
            lblInfo_->setText(Text(8) + QString::number(n) + Text(7));
            ProgressBar1_->setRange(0, n);
        } else if ((titel_ = Titel()).isEmpty()) {
            // A list without rows has nothing to copy, as a tag run without a selection.
            lblInfo_->setText(Text(12));
            SetzeZustand(Zustand::NichtStartbar, Text(11));
            return;
        } else {
            lblInfo_->setText(Text(9));
            ProgressBar1_->setRange(0, static_cast<int>(titel_.size()));
        }
        SetzeZustand(Zustand::Bereit, Text(6));
        break;
    }
    case 2: {
        m_SFCPY_ = std::make_unique<einlesen::clsSoundFileCopy>();
        connect(m_SFCPY_.get(), &einlesen::clsSoundFileCopy::Meldung, this, &frmAktionenAnzeigen::m_SFCPY_Meldung);
        setWindowTitle(programm + Text(5));
        lblInfo_->setText(Text(4));
        titel_ = Titel();
        ProgressBar1_->setRange(0, std::max<int>(1, static_cast<int>(titel_.size())));
        SetzeZustand(Zustand::Bereit, Text(3));
        break;
    }
    default:
        break;
    }
}

void frmAktionenAnzeigen::cmdAktion_Click()
{
    switch (zustand_) {
    case Zustand::Bereit:
        Starte();
        break;
    case Zustand::Laeuft:
        SetzeZustand(Zustand::StopGefragt, Text(19));
        if (m_TG_)
            m_TG_->Abbruch = true;
        if (m_SFCPY_)
            m_SFCPY_->Abbrechen = true;
        break;
    case Zustand::StopGefragt:
    case Zustand::Fertig:
    case Zustand::FehlerGestoppt:
        Fensterrahmen::SchliesseMitRahmen(this);
        break;
    case Zustand::NichtStartbar:
        break;
    }
}

void frmAktionenAnzeigen::Starte()
{
    // The titles taken at the opening: the run needs nothing of the list any more.
    const QVector<qint64> titel = titel_;
    if (titel.isEmpty()) {
        lblInfo_->setText(Text(12));
        SetzeZustand(Zustand::NichtStartbar, Text(11));
        return;
    }
    if (m_SFCPY_ && !einlesen::clsSoundFileCopy::EinerDa(titel)) {
        // Every title went from the database since the window opened: a run would only clear
        // the copy folder of the copies made before.
        lblInfo_->setText(Text(24));
        SetzeZustand(Zustand::NichtStartbar, Text(25));
        return;
    }
    // closeEvent turns a close during the run into a stop; the main window waits for the run.
    const Fensterlauf lauf(
        this,
        [this] {
            if (m_TG_)
                m_TG_->Abbruch = true;
            if (m_SFCPY_)
                m_SFCPY_->Abbrechen = true;
        },
        Fensterlauf::Schluss::Fenster);
    laeuft_ = true;
    kopierSchritte_ = 0;
    ProgressBar1_->setValue(0);
    // The window keeps its size: with the info line's size fixed as well, a new text per file is
    // only repainted, not laid out again with the whole window.
    if (isVisible())
        lblInfo_->setFixedSize(lblInfo_->size());
    // The button stays: it asks to stop; nothing else of the window starts a second run.
    try {
        if (aktion_ == 0) {
            SetzeZustand(Zustand::Laeuft, Text(20));
            m_TG_->TagDGSels(titel);
        } else if (aktion_ == 1) {
            SetzeZustand(Zustand::Laeuft, Text(21));
            m_SFCPY_->SongsCopy(titel);
        } else if (aktion_ == 2) {
            SetzeZustand(Zustand::Laeuft, Text(22));
            m_SFCPY_->FuerCDKopieren(titel);
        }
    } catch (...) {
        // A failure the workers did not report ends the run as a stopped copy ends: the button
        // closes, and a close asked meanwhile is made.
        laeuft_ = false;
        SetzeZustand(Zustand::FehlerGestoppt, Text(1));
        if (schliessenNachLauf_)
            QTimer::singleShot(0, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
        throw;
    }
    laeuft_ = false;
    if (zustand_ == Zustand::Laeuft)   // a copy stopped without its own end report
        SetzeZustand(Zustand::Fertig, Text(2));
    if (schliessenNachLauf_)
        QTimer::singleShot(0, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
}

void frmAktionenAnzeigen::m_TG_aktTag(const QString& Pfad, const QString& TagArt, int SongNr, bool ready)
{
    if (ready) {
        ProgressBar1_->setValue(ProgressBar1_->maximum());
        const einlesen::clsTagAktionen::Bilanz& b = m_TG_->Ergebnis();
        QString info = FuelleParameter(Text(23), QStringList{QString::number(b.geschrieben),
                                                             QString::number(b.uebersprungen),
                                                             QString::number(b.fehlgeschlagen)});
        if (!b.gruende.isEmpty())
            info += u'\n' + b.gruende.first() + (b.gruende.size() > 1 ? QStringLiteral(" ...") : QString());
        lblInfo_->setText(info);
        lblInfo_->setToolTip(b.gruende.join(u'\n'));
        SetzeZustand(Zustand::Fertig, Text(2));
    } else if (!anzeige_.isValid() || anzeige_.elapsed() >= 40) {
        // Two events per file come faster than anyone reads them; showing them at most 25 times a
        // second leaves the time to the files.
        anzeige_.start();
        ProgressBar1_->setValue(std::min(SongNr, ProgressBar1_->maximum()));
        lblInfo_->setText(Text(0) + QString::number(SongNr) + QStringLiteral(") ") + TagArt + u'\n' + Pfad);
    }
    // The window's messages, the button's among them, run at most every 10 ms: each round costs
    // the files time, and nobody clicks faster than that.
    if (ready || !nachrichten_.isValid() || nachrichten_.elapsed() >= 10) {
        nachrichten_.start();
        QCoreApplication::processEvents();
    }
}

void frmAktionenAnzeigen::m_SFCPY_Meldung(int WasDenn, const QString& Meldung)
{
    lblInfo_->setText(Meldung);
    switch (WasDenn) {
    case 0:
        ++kopierSchritte_;
        ProgressBar1_->setValue(std::min(kopierSchritte_, ProgressBar1_->maximum()));
        break;
    case 1:
        SetzeZustand(Zustand::FehlerGestoppt, Text(1));
        break;
    case 2:
        ProgressBar1_->setValue(ProgressBar1_->maximum());
        SetzeZustand(Zustand::Fertig, Text(2));
        break;
    default:
        break;
    }
}

void frmAktionenAnzeigen::closeEvent(QCloseEvent* e)
{
    if (laeuft_) {
        // Stop first; the window closes when the run has returned.
        schliessenNachLauf_ = true;
        if (m_TG_)
            m_TG_->Abbruch = true;
        if (m_SFCPY_)
            m_SFCPY_->Abbrechen = true;
        if (zustand_ == Zustand::Laeuft)
            SetzeZustand(Zustand::StopGefragt, Text(19));
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);   // not QDialog's, which would reject and ask again
}

void frmAktionenAnzeigen::reject() { Fensterrahmen::SchliesseMitRahmen(this); }
