/*
 * Sets one chosen field of every title selected in the owning grid to a single typed value. The
 * constructor fills the field list and restores the remembered field. Each showing reruns
 * Einrichten, which reads the selection afresh into titel_ and enables OK only when it holds
 * titles. Ok checks plain fields with the grid rules, or settles lookup texts through
 * LookupService with a question before a new entry is created, then updates every title with value
 * and edit stamp inside one transaction. closeEvent stores the field and text for the next
 * opening.
 */
#include "grids/frmSongDatenAendern.h"
#include "grids/clsVTabs.h"

#include "core/mainwindow/Fensterrahmen.h"
#include "grids/Dialograhmen.h"
#include "grids/Gitterregeln.h"
#include "grids/ITitelAuswahl.h"
#include "grids/LookupService.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmBilder.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/texts/Systemmeldung.h"

#include "jet/QtValue.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <exception>
#include <optional>

namespace {

// A function-local static, so the test hook exists on first use from any caller; while it is
// empty, Piep falls back to the system beep.
std::function<void()>& PiepZiel()
{
    static std::function<void()> ziel;
    return ziel;
}

// The key stored as item data and compared as field name, the index into texte_ for the caption,
// and the caption used when that text is missing or empty.
struct FeldEintrag {
    const char* schluessel;
    int text;
    const char* ersatz;
};
const FeldEintrag kFelder[] = {{"Interpret", 10, "Interpret"}, {"Komponist", 9, "Komponist"}, {"AlbumName", 8, "Album"},
                            {"Genre", 7, "Genre"},          {"TagJahr", 6, "Jahr"},         {"BPM", 5, "BPM"}};

} // namespace

void frmSongDatenAendern::SetzePiep(std::function<void()> piep) { PiepZiel() = std::move(piep); }

void frmSongDatenAendern::Piep()
{
    if (PiepZiel())
        PiepZiel()();
    else
        QApplication::beep();
}

frmSongDatenAendern::frmSongDatenAendern(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSongDatenÄndern"));
    setAttribute(Qt::WA_DeleteOnClose);
    grids::MacheDialog(this);
    auto* raster = new QGridLayout(this);
    auto* l0 = new QLabel(QStringLiteral("Feld:"), this);
    l0->setObjectName(QStringLiteral("Label1"));
    l0->setProperty("ControlIndex", 0);
    auto* l1 = new QLabel(QStringLiteral("neuer Wert:"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->setProperty("ControlIndex", 1);
    icbSuchFeld_ = new QComboBox(this);
    icbSuchFeld_->setObjectName(QStringLiteral("icbSuchFeld"));
    txtWert_ = new QLineEdit(this);
    txtWert_->setObjectName(QStringLiteral("txtWert"));
    // Minimum width in pixels: 5535 / 15 = 369.
    txtWert_->setMinimumWidth(5535 / 15);
    lblInfo_ = new QLabel(this);
    lblInfo_->setObjectName(QStringLiteral("lblInfo"));
    lblInfo_->setWordWrap(true);
    lblInfo_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    cmdAktion_[0] = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    cmdAktion_[1] = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), this);
    for (int i = 0; i < 2; ++i) {
        cmdAktion_[i]->setObjectName(QStringLiteral("cmdAktion"));
        cmdAktion_[i]->setProperty("ControlIndex", i);
    }
    cmdAktion_[1]->setDefault(true);
    raster->addWidget(l0, 0, 0);
    raster->addWidget(l1, 0, 1, 1, 3);
    raster->addWidget(icbSuchFeld_, 1, 0);
    raster->addWidget(txtWert_, 1, 1, 1, 3);
    raster->addWidget(lblInfo_, 2, 0, 1, 2);
    raster->addWidget(cmdAktion_[0], 2, 2);
    raster->addWidget(cmdAktion_[1], 2, 3);
    // Focus order runs value box, field list, cancel, OK.
    setTabOrder(txtWert_, icbSuchFeld_);
    setTabOrder(icbSuchFeld_, cmdAktion_[0]);
    setTabOrder(cmdAktion_[0], cmdAktion_[1]);
    connect(cmdAktion_[0], &QPushButton::clicked, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
    connect(cmdAktion_[1], &QPushButton::clicked, this, [this] { Ok(); });
    // Only a pick by the user (activated) moves focus to the value box; setting the index from
    // code does not.
    connect(icbSuchFeld_, &QComboBox::activated, this, [this] { txtWert_->setFocus(); });
    // Year and tempo take digits (and the point, refused later with a message) only.
    auto* ziffern = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    // Connected before the items are added, so the first addItem and the restored index both set
    // the matching validator; fields other than BPM and TagJahr get none.
    connect(icbSuchFeld_, &QComboBox::currentIndexChanged, this, [this, ziffern] {
        const QString f = Feld();
        txtWert_->setValidator(f == QLatin1String("BPM") || f == QLatin1String("TagJahr") ? ziffern : nullptr);
    });
    // A keystroke the digit validator refuses beeps.
    connect(txtWert_, &QLineEdit::inputRejected, this, [] { Piep(); });

    frmBilder::Instanz().HalteZQKachel(this);
    basTools::SetzeFormTexte(this, texte_);
    setWindowTitle(QApplication::applicationName() + T(4, " - Titeldaten ändern"));
    for (const FeldEintrag& f : kFelder)
        icbSuchFeld_->addItem(T(f.text, f.ersatz), QString::fromUtf8(f.schluessel));
    QString gewaehlt;
    try {
        // A failed read leaves gewaehlt empty, which selects Interpret below.
        gewaehlt = basTools::HoleFormWert(this, 0, QStringLiteral("~"));
    } catch (...) {
    }
    const int i = icbSuchFeld_->findData(gewaehlt.isEmpty() ? QStringLiteral("Interpret") : gewaehlt);
    // findData gives -1 for a stored key that is no longer listed; max(0, i) falls back to the
    // first entry.
    icbSuchFeld_->setCurrentIndex(std::max(0, i));
}

QString frmSongDatenAendern::T(int n, const char* ersatz) const
{
    // value(n) yields an empty string past the end of texte_, so e.g. T(4, ...) with fewer than
    // five texts loaded uses the fallback.
    const QString t = texte_.value(n);
    return t.isEmpty() ? QString::fromUtf8(ersatz) : t;
}

QString frmSongDatenAendern::Feld() const { return icbSuchFeld_->currentData().toString(); }

bool frmSongDatenAendern::event(QEvent* e)
{
    grids::DialograhmenEreignis(this, e);
    return QWidget::event(e);
}

void frmSongDatenAendern::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    grids::ZeigeDialograhmen(this);
    // Run on every showing so the count and the OK state follow the current grid selection.
    Einrichten();
}

void frmSongDatenAendern::Einrichten()
{
    ITitelAuswahl* auswahl = AuswahlVon(this);
    // Without a selection source the list is empty, which leaves OK disabled.
    titel_ = auswahl ? auswahl->AusgewaehlteTitel() : QVector<qint64>();
    // With three titles selected and no loaded texts this reads "Geändert werden 3 ausgewählte
    // Titel."
    lblInfo_->setText(T(3, "Geändert werden ") + QString::number(titel_.size()) + T(2, " ausgewählte Titel."));
    cmdAktion_[1]->setEnabled(!titel_.isEmpty());
    txtWert_->setFocus();
}

bool frmSongDatenAendern::Ok()
{
    // Ok can be called before the window was shown, so the selection is read once more before
    // giving up.
    if (titel_.isEmpty())
        Einrichten();
    if (titel_.isEmpty())
        return false;
    const QString feld = Feld();
    const QString text = txtWert_->text();
    const auto nachschlag = clsVTabs::NachschlagVonFeld(feld);
    const auto refused = [&] {
        Piep();
        basTools::ZeigeMsgBox(T(11, "Dieser Wert passt nicht in das Feld: ") + text, windowTitle(), 1);
        txtWert_->setFocus();
        txtWert_->selectAll();
        return false;
    };
    jet::Value wert;
    // Plain fields are checked and converted before the database is touched, so a refused value
    // writes nothing.
    if (!nachschlag) {
        if (!grids::DarfUebernehmen(feld, text, QDate::currentDate().year()))
            return refused();
        wert = jet::FromVariant(grids::GespeicherterWert(feld, text));
    }
    jet::Connection& db = DB().TitelDB;
    try {
        grids::LookupService dienst(db);
        grids::LookupService::Entscheidung e;
        if (nachschlag) {
            grids::LookupService::Regeln regeln;
            // An empty text is decided by the rules without a question.
            regeln.leererTextOhneFrage = true;
            const auto frage = [&](grids::LookupService::Art, const std::string& t, bool) {
                const int a = basTools::ZeigeMsgBox(
                    feld + QLatin1Char('\r') + QString::fromStdString(t).toUpper() + QLatin1Char('\r') +
                        T(1, "gibt es noch nicht.") + QLatin1Char('\r') + T(0, "Neu anlegen?"),
                    QApplication::applicationName(), 2, QStringList{T(12, "Ja"), T(13, "Nein")}, 0);
                // Only the first button (Ja, also the default) creates the entry; any other answer
                // aborts.
                return a == 0 ? grids::LookupService::Antwort::Anlegen : grids::LookupService::Antwort::Abbruch;
            };
            e = dienst.Entscheide(nachschlag->first, text.toStdString(), regeln, frage, std::nullopt);
            // Declining the new entry closes the window without writing anything and still counts
            // as done.
            if (e.was == grids::LookupService::Entscheidung::Abbruch) {
                Fensterrahmen::SchliesseMitRahmen(this);
                return true;
            }
        }
        // A lookup field writes the entry's key into its own column; a plain field names its
        // column directly.
        const std::string spalte = nachschlag ? std::string(nachschlag->second) : feld.toStdString();
        const std::string sql = "UPDATE tblTitel SET " + spalte + " = ?, GeändertAm = ?, GeändertVon = ? WHERE TitelID = ?";
        const std::string jetzt = basGlobal::JetztAlsText().toStdString();
        const std::string benutzer = basGlobal::DBBenutzer.toStdString();
        db.BeginTrans();
        try {
            if (nachschlag)
                wert = static_cast<long long>(dienst.Fuehre(nachschlag->first, text.toStdString(), e));
            for (qint64 t : titel_)
                db.Execute(sql, {wert, jetzt, benutzer, static_cast<long long>(t)});
            db.CommitTrans();
        } catch (...) {
            db.RollbackTrans();
            // Rethrown so the outer handler shows the message and keeps the window open.
            throw;
        }
    } catch (const std::exception& ex) {
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(ex), windowTitle(), 3);
        return false;
    }
    // The grid is refreshed only after a successful commit.
    if (ITitelAuswahl* auswahl = AuswahlVon(this))
        auswahl->AktualisiereGitter();
    Fensterrahmen::SchliesseMitRahmen(this);
    return true;
}

void frmSongDatenAendern::closeEvent(QCloseEvent* e)
{
    try {
        // Stored as field, tilde, text, e.g. "Genre~Jazz"; the constructor looks up the part read
        // back with index 0 among the field keys.
        basTools::SetzeFormWert(this, Feld() + QLatin1Char('~') + txtWert_->text());
    } catch (...) {
        // The remembered choice is a convenience.
    }
    QWidget::closeEvent(e);
}
