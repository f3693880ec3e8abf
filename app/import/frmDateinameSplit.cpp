/*
 * Splits the file name of the first selected title into up to five parts at separators the user
 * marks, and lets each part take a target field. OK then hands the separators, the targets and the
 * mode to einlesen::FuehreSplitAus for every selected title. On the first show the dialog loads
 * its texts and checks that a selection source exists; InitAll reads the sample name and
 * ZerlegeText lays out the parts. Each arrow click adds one separator and splits again, and a 100
 * ms timer enables the arrow and OK buttons. The state shared by these steps is trenner_, where a
 * lone tab means "no separator yet", together with probe_ and modus_.
 */
#include "import/frmDateinameSplit.h"
#include "common/Textfeld.h"

#include "core/mainwindow/Fensterrahmen.h"

#include "grids/ITitelAuswahl.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmBilder.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/texts/Systemmeldung.h"

#include "common/FuelleParameter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Fallback texts for Text(n), used when the loaded form text is missing or empty. Indexes 1 to 5
// are the target names, and @1, @2 and @3 are the slots FuelleParameter fills.
const char* const kErsatz[] = {"Markiere @1. Trenner",
                               "Genre",
                               "Jahr",
                               "Album",
                               "Interpret",
                               "Titel",
                               " Titel zerlegt; der Dateiname des nächsten passte nicht, deshalb wurde abgebrochen.",
                               " Titel zerlegt.",
                               "Wenn ein Dateiname nicht passt:",
                               "Markieren Sie im Dateinamen nacheinander die Trenner und übernehmen Sie jeden mit dem "
                               "Pfeil. Wählen Sie dann zu jedem Teil sein Zielfeld.",
                               " - Dateinamen zerlegen",
                               "Alle Trenner markiert",
                               "Der Lauf wurde zurückgenommen, kein Titel wurde geändert: @1",
                               "@1 Titel geschrieben, @2 übersprungen, @3 nicht gefunden."};

// Gives each control in a row of same-named controls (lblTeiltxt, imgPfeil, cmbZielFeld,
// optSplitten) its position as the dynamic property ControlIndex.
void SetzeIndex(QObject* o, int i) { o->setProperty("ControlIndex", i); }

} // namespace

frmDateinameSplit::frmDateinameSplit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDateinameSplit"));
    // The object is deleted once it closes, so no pointer to the dialog may be kept past its
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont(QStringLiteral("Verdana"), 8));

    Label1_ = new QLabel(this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Text1_ = new Textfeld(this);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setReadOnly(true);
    Text1_->setFixedHeight(48);
    Command1_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString(), this);
    Command1_->setObjectName(QStringLiteral("Command1"));

    auto* oben = new QHBoxLayout;
    oben->addWidget(Text1_, 1);
    oben->addWidget(Command1_);

    auto* teile = new QGridLayout;
    // Builds five rows, each with a part label, an arrow and a target combo; row i holds part i of
    // the split name.
    for (int i = 0; i < 5; ++i) {
        lblTeiltxt_[i] = new QLabel(this);
        lblTeiltxt_[i]->setObjectName(QStringLiteral("lblTeiltxt"));
        SetzeIndex(lblTeiltxt_[i], i);
        QFont fett = lblTeiltxt_[i]->font();
        fett.setBold(true);
        lblTeiltxt_[i]->setFont(fett);
        lblTeiltxt_[i]->setFrameShape(QFrame::StyledPanel);
        imgPfeil_[i] = new QLabel(QStringLiteral("\u2192"), this);
        imgPfeil_[i]->setObjectName(QStringLiteral("imgPfeil"));
        SetzeIndex(imgPfeil_[i], i);
        cmbZielFeld_[i] = new QComboBox(this);
        cmbZielFeld_[i]->setObjectName(QStringLiteral("cmbZielFeld"));
        SetzeIndex(cmbZielFeld_[i], i);
        teile->addWidget(lblTeiltxt_[i], i, 0);
        teile->addWidget(imgPfeil_[i], i, 1);
        teile->addWidget(cmbZielFeld_[i], i, 2);
        // The signal activated fires only on a user choice, never on setCurrentIndex, so the
        // resets inside cmbZielFeld_Click do not call it again.
        connect(cmbZielFeld_[i], &QComboBox::activated, this, [this, i] { cmbZielFeld_Click(i); });
    }
    teile->setColumnStretch(0, 1);

    lblFehlerSplit_ = new QLabel(this);
    lblFehlerSplit_->setObjectName(QStringLiteral("lblFehlerSplit"));
    auto* gruppe = new QButtonGroup(this);
    auto* optionen = new QVBoxLayout;
    optionen->addWidget(lblFehlerSplit_);
    // A button's position in this list becomes its group id, and a click stores that id in modus_,
    // which goes unchanged to FuehreSplitAus.
    const char* const optTexte[] = {"Überspringen", "Soweit möglich zerlegen", "Abbrechen"};
    for (int i = 0; i < 3; ++i) {
        optSplitten_[i] = new QRadioButton(QString::fromUtf8(optTexte[i]), this);
        optSplitten_[i]->setObjectName(QStringLiteral("optSplitten"));
        SetzeIndex(optSplitten_[i], i);
        gruppe->addButton(optSplitten_[i], i);
        optionen->addWidget(optSplitten_[i]);
    }
    // The checked default matches modus_'s initial value of 0.
    optSplitten_[0]->setChecked(true);
    connect(gruppe, &QButtonGroup::idClicked, this, [this](int i) { modus_ = i; });

    lblInfo_ = new QLabel(this);
    lblInfo_->setObjectName(QStringLiteral("lblInfo"));
    lblInfo_->setWordWrap(true);

    Command2_ = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QString(), this);
    Command2_->setObjectName(QStringLiteral("Command2"));
    Command2_->setToolTip(QStringLiteral("Von vorn anfangen ..."));
    OKButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), this);
    OKButton_->setObjectName(QStringLiteral("OKButton"));
    OKButton_->setToolTip(QStringLiteral("Zerlegen"));
    OKButton_->setDefault(true);
    CancelButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    CancelButton_->setObjectName(QStringLiteral("CancelButton"));
    CancelButton_->setToolTip(QStringLiteral("Abbrechen"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(Command2_);
    knoepfe->addStretch();
    knoepfe->addWidget(OKButton_);
    knoepfe->addWidget(CancelButton_);

    pBar_ = new QProgressBar(this);
    pBar_->setObjectName(QStringLiteral("pBar"));
    pBar_->setTextVisible(false);
    pBar_->setFixedHeight(12);

    auto* unten = new QHBoxLayout;
    unten->addLayout(optionen);
    unten->addWidget(lblInfo_, 1);

    // The bar picture runs down the left edge.
    auto* balken = new QWidget(this);
    balken->setFixedWidth(14);
    frmBilder::Instanz().MachBalkenKachel(balken);
    auto* aussen = new QHBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->addWidget(balken);
    auto* haupt = new QVBoxLayout;
    aussen->addLayout(haupt, 1);
    haupt->setContentsMargins(10, 10, 10, 4);
    haupt->addWidget(Label1_);
    haupt->addLayout(oben);
    haupt->addLayout(teile);
    haupt->addLayout(unten);
    haupt->addLayout(knoepfe);
    haupt->addWidget(pBar_);
    resize(520, 420);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(100);
    // The timer is started only in showEvent, after a selection source was found.
    connect(Timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Start over: InitAll clears separators and targets and rereads the sample name.
    connect(Command2_, &QPushButton::clicked, this, [this] { InitAll(); });
    connect(OKButton_, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton_, &QPushButton::clicked, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
}

// The loaded form text wins. An empty or missing entry falls back to kErsatz, and an index beyond
// both gives an empty string. For example, Text(5) with no loaded texts gives "Titel".
QString frmDateinameSplit::Text(int n) const
{
    if (n >= 0 && n < texte_.size() && !texte_[n].isEmpty())
        return texte_[n];
    return n >= 0 && n < static_cast<int>(std::size(kErsatz)) ? QString::fromUtf8(kErsatz[n]) : QString();
}

void frmDateinameSplit::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Shows after the first one change nothing, so marked separators and chosen targets survive a
    // hide and show.
    if (geladen_)
        return;
    geladen_ = true;
    // Errors while loading texts are swallowed; Text() then serves the kErsatz fallbacks.
    try {
        basTools::SetzeFormTexte(this, texte_);
        if (basGlobal::EntwicklerModus)
            basTools::ErfasseFormTexte(this);
    } catch (...) {
    }
    if (!AuswahlVon(this)) {
        // Closing is deferred to the event loop so the window is not closed from inside its own
        // show handling; the timer is never started.
        QTimer::singleShot(0, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
        return;
    }
    setWindowTitle(QApplication::applicationName() + Text(10));
    lblInfo_->setText(Text(9));
    lblFehlerSplit_->setText(Text(8));
    InitAll();
    Timer1_->start();
}



// Item order is the contract with Ziele() and FuehreSplitAus: 0 is empty (no target), then 1
// Titel, 2 Interpret, 3 Album, 4 Jahr and 5 Genre. Row 0 starts on the empty item and the others
// on -1 (nothing chosen). ZerlegeText turns -1 into 0 when a row becomes live.
void frmDateinameSplit::FuelleErsteCombo()
{
    const QStringList ziele{QString(), Text(5), Text(4), Text(3), Text(2), Text(1)};
    for (int i = 0; i < 5; ++i) {
        cmbZielFeld_[i]->clear();
        cmbZielFeld_[i]->addItems(ziele);
        cmbZielFeld_[i]->setCurrentIndex(i == 0 ? 0 : -1);
    }
}

int frmDateinameSplit::AnzahlTrenner() const
{
    // A list holding only a tab is the "none marked" state that InitAll sets. For example, {"\t"}
    // gives 0 and {" - "} gives 1.
    return trenner_.size() == 1 && trenner_[0] == QLatin1String("\t") ? 0 : static_cast<int>(trenner_.size());
}

void frmDateinameSplit::InitAll()
{
    FuelleErsteCombo();
    trenner_ = QStringList{QStringLiteral("\t")};
    Label1_->setText(FuelleParameter(Text(0), QStringList{QStringLiteral("1")}));
    probe_.clear();
    try {
        ITitelAuswahl* auswahl = AuswahlVon(this);
        const QVector<qint64> titel = auswahl ? auswahl->AusgewaehlteTitel() : QVector<qint64>();
        if (!titel.isEmpty()) {
            // Reads the Dateiname of the first selected title by its key. With no selection or a
            // NULL name, probe_ stays empty.
            jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT Dateiname FROM tblTitel WHERE TitelID = ?",
                                                           {jet::Value(static_cast<long long>(titel.first()))});
            if (!rs.Eof() && !rs.GetValue("Dateiname").IsNull())
                probe_ = QString::fromStdString(rs.GetValue("Dateiname").AsText());
        }
    } catch (const std::exception&) {
        // On a database error the message names InitAll and the dialog stays open with an empty
        // sample.
        basTools::ZeigeMsgBox(Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                                        Systemmeldung::AktuelleFehlerbeschreibung(), QStringLiteral("InitAll"),
                                                        QStringLiteral("frmDateinameSplit"), QStringLiteral("Formular")),
                              QApplication::applicationName(), 0, std::nullopt, -1, this);
    }
    Text1_->setPlainText(probe_);
    // ZerlegeText replaces Text1's content with the text left after the last separator.
    ZerlegeText();
}

// Separators are matched in order, each one in what follows the previous match. Example: the
// sample "A - B - C" with separators {" - ", " - "} gives row 0 "A", row 1 "B" and row 2 "C", and
// Text1 then shows "C". If a separator is not found, its row keeps the whole rest and the later
// rows stay disabled.
void frmDateinameSplit::ZerlegeText()
{
    for (int i = 0; i < 5; ++i) {
        lblTeiltxt_[i]->clear();
        lblTeiltxt_[i]->setEnabled(false);
        cmbZielFeld_[i]->setEnabled(false);
    }
    QString rest = probe_;
    const int n = AnzahlTrenner();
    lblTeiltxt_[0]->setText(rest);
    lblTeiltxt_[0]->setEnabled(true);
    cmbZielFeld_[0]->setEnabled(true);
    for (int j = 0; j < n; ++j) {
        const int stelle = rest.indexOf(trenner_[j]);
        lblTeiltxt_[j]->setText(stelle < 0 ? rest : rest.left(stelle));
        lblTeiltxt_[j]->setEnabled(true);
        cmbZielFeld_[j]->setEnabled(true);
        if (stelle < 0)
            break;
        rest = rest.mid(stelle + trenner_[j].size());
        lblTeiltxt_[j + 1]->setText(rest);
        lblTeiltxt_[j + 1]->setEnabled(true);
        cmbZielFeld_[j + 1]->setEnabled(true);
        // A row that just became live gets the empty target rather than staying on -1.
        if (cmbZielFeld_[j + 1]->currentIndex() < 0)
            cmbZielFeld_[j + 1]->setCurrentIndex(0);
    }
    // After four separators all five parts are laid out, so nothing is left to mark.
    Text1_->setPlainText(n >= 4 ? QString() : rest);
}

bool frmDateinameSplit::MarkiereInText(const QString& text, int ab)
{
    // Searches Text1's current text, which is the rest after the last separator and not the full
    // name. On a miss the selection is left as it was.
    const int stelle = Text1_->toPlainText().indexOf(text, ab);
    if (stelle < 0)
        return false;
    QTextCursor c = Text1_->textCursor();
    c.setPosition(stelle);
    c.setPosition(stelle + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
    Text1_->setTextCursor(c);
    return true;
}

void frmDateinameSplit::Command1_Click()
{
    const QString markiert = Text1_->textCursor().selectedText();
    // Ignores an empty selection, and also any selection once four separators exist.
    if (markiert.isEmpty() || AnzahlTrenner() >= 4)
        return;
    if (AnzahlTrenner() == 0)
        trenner_ = QStringList{markiert};
    else
        trenner_ << markiert;
    ZerlegeText();
    const int n = AnzahlTrenner();
    // Prompts for separator n+1, or shows Text(11) once all four are marked.
    Label1_->setText(n >= 4 ? Text(11) : FuelleParameter(Text(0), QStringList{QString::number(n + 1)}));
}

void frmDateinameSplit::Timer1_Timer()
{
    Command1_->setEnabled(AnzahlTrenner() < 4 && Text1_->textCursor().hasSelection());
    int groesste = -1;
    bool ok = false;
    // groesste is a running maximum over the rows, and ok is updated only at enabled rows. Enabled
    // rows run without gap from row 0, so ok ends true only if some enabled row has a real target.
    // Example: enabled rows on 0 and 0 with a disabled row on 5 give false.
    for (int i = 0; i < 5; ++i) {
        groesste = std::max(groesste, cmbZielFeld_[i]->currentIndex());
        if (cmbZielFeld_[i]->isEnabled())
            ok = groesste > 0;
    }
    OKButton_->setEnabled(ok && AuswahlVon(this));
}

void frmDateinameSplit::cmbZielFeld_Click(int index)
{
    const QString text = cmbZielFeld_[index]->currentText();
    // Choosing the empty entry clears nothing.
    if (text.isEmpty())
        return;
    // Keeps each target on one row at most: the same target in another row is reset to empty.
    for (int i = 0; i < 5; ++i)
        if (i != index && cmbZielFeld_[i]->currentText() == text)
            cmbZielFeld_[i]->setCurrentIndex(0);
}

std::array<int, 5> frmDateinameSplit::Ziele() const
{
    std::array<int, 5> z{};
    for (int i = 0; i < 5; ++i)
        z[i] = std::max(0, cmbZielFeld_[i]->currentIndex());
    return z;
}

void frmDateinameSplit::OKButton_Click()
{
    // The titles come from the whole list (a split before this one had it read again).
    ITitelAuswahl* auswahl = AuswahlVon(this);
    // The source is looked up again after the wait, so a list that went during it ends the click
    // without a run.
    if (!auswahl || !auswahl->WarteAufGanzeListe() || !(auswahl = AuswahlVon(this)))
        return;
    const QVector<qint64> titel = auswahl->AusgewaehlteTitel();
    // A minimum of 1 keeps an empty title list from giving a 0..0 range, which QProgressBar draws
    // as busy.
    pBar_->setRange(0, std::max<int>(1, static_cast<int>(titel.size())));
    pBar_->setValue(0);
    bilanz_ = einlesen::FuehreSplitAus(DB().TitelDB, titel, trenner_, Ziele(), modus_,
                                       [this](int n) { pBar_->setValue(std::min(n, pBar_->maximum())); });
    const QString titelText = windowTitle();
    if (!bilanz_.fehler.isEmpty()) {
        // Rolled back: the window stays open, so the user can change the choice and try again.
        basTools::ZeigeMsgBox(FuelleParameter(Text(12), QStringList{bilanz_.fehler}), titelText, 1, std::nullopt, -1, this);
        pBar_->setValue(0);
        return;
    }
    // Counts written, skipped and not found, in the order of Text(13)'s @1, @2 and @3.
    const QString zahlen = FuelleParameter(Text(13), QStringList{QString::number(bilanz_.geschrieben),
                                                                 QString::number(bilanz_.uebersprungen),
                                                                 QString::number(bilanz_.fehlgeschlagen)});
    // A stopped run reports the titles split before it stopped, written plus not found, together
    // with the full counts.
    if (bilanz_.gestoppt) {
        pBar_->setValue(pBar_->maximum());
        basTools::ZeigeMsgBox(QString::number(bilanz_.geschrieben + bilanz_.fehlgeschlagen) + Text(6) + u'\n' + zahlen,
                              titelText, 1, std::nullopt, -1, this);
    } else {
        basTools::ZeigeMsgBox(zahlen, titelText, 1, std::nullopt, -1, this);
    }
    // The list may have gone while the result was shown.
    if ((auswahl = AuswahlVon(this)))
        auswahl->AktualisiereGitter();
    // Only a run that was not rolled back closes the dialog.
    Fensterrahmen::SchliesseMitRahmen(this);
}

// Escape goes through the same closing as the Cancel button.
void frmDateinameSplit::reject() { Fensterrahmen::SchliesseMitRahmen(this); }

// QDialog's own handler is bypassed because it calls reject() on a visible dialog, and that would
// start SchliesseMitRahmen again from inside a close.
void frmDateinameSplit::closeEvent(QCloseEvent* e) { QWidget::closeEvent(e); }
