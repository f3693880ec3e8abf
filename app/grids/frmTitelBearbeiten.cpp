/*
 * Edits the stored fields of music titles one title at a time, walking through a list of title
 * IDs. Starte builds that list on first show: one title set through SetzeTitelID, the titles of
 * the grid that opened the window, or every title. Each Lade reads one title into a one-row model
 * that the mapper shows in the fields, and snapshots the fields as shown in original_. Every step
 * away (navigation, search, OK, close) first runs Speichere, which writes only the columns that
 * differ from that snapshot. The fragt_ flag makes a close wait while a question from a save or
 * close is still open.
 */
#include "grids/frmTitelBearbeiten.h"
#include "common/Textfeld.h"

#include "grids/Gitterregeln.h"
#include "core/mainwindow/Fensterrahmen.h"
#include "grids/Dialograhmen.h"
#include "grids/ITitelAuswahl.h"
#include "grids/LookupService.h"
#include "grids/clsDataGrids.h"

#include "core/db/DataEnvironment.h"
#include "core/Prozedurgrenze.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/texts/Systemmeldung.h"
#include "planning/WinampDienst.h"

#include "jet/QtValue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QSlider>
#include <QStyle>

#include <exception>

namespace {

// Holds a replacement for the beep, kept in a function-local static; while it is empty, Piep falls
// back to QApplication::beep.
std::function<void()>& PiepZiel()
{
    static std::function<void()> ziel;
    return ziel;
}
// Holds a replacement for playing a file; while it is empty, Spielen hands the path to the Winamp
// service.
std::function<void(const QString&)>& SpielZiel()
{
    static std::function<void(const QString&)> ziel;
    return ziel;
}

// Table columns indexed by the form's column numbers: Speichere writes kFelder[s] for column s, so
// this order must match the Spalte values. The Ordner column writes the full path, and the four
// lookup columns write IDs, not names.
const char* const kFelder[] = {"TagTitel", "BPM", "TagJahr", "DauerInSeks", "VollerPfad", "TagKommentar",
                               "InterpretID", "AlbumID", "KomponistID", "GenreID",
                               "Vorrang", "Def2", "Def3", "Def4", "Def5"};

// Any column other than Interpret, Album or Komponist yields Genre, so callers pass only the four
// lookup columns.
grids::LookupService::Art ArtVon(int spalte)
{
    switch (spalte) {
    case frmTitelBearbeiten::Interpret: return grids::LookupService::Art::Interpret;
    case frmTitelBearbeiten::Album: return grids::LookupService::Art::Album;
    case frmTitelBearbeiten::Komponist: return grids::LookupService::Art::Komponist;
    default: return grids::LookupService::Art::Genre;
    }
}

} // namespace

// Setting an empty function restores the default beep; SetzeAbspieler works the same way for
// playing.
void frmTitelBearbeiten::SetzePiep(std::function<void()> piep) { PiepZiel() = std::move(piep); }
void frmTitelBearbeiten::SetzeAbspieler(std::function<void(const QString&)> spieler) { SpielZiel() = std::move(spieler); }

void frmTitelBearbeiten::Piep()
{
    if (PiepZiel())
        PiepZiel()();
    else
        QApplication::beep();
}

// The model has one row with AnzahlSpalten columns; with ManualSubmit, edits reach the model only
// through an explicit submit(), which Speichere and MerkeAlsGespeichert call.
frmTitelBearbeiten::frmTitelBearbeiten(QWidget* parent)
    : QWidget(parent), modell_(1, AnzahlSpalten), mapper_(new QDataWidgetMapper(this))
{
    setObjectName(QStringLiteral("frmTitelBearbeiten"));
    // The window is deleted once a close is accepted, which is why the destructor must cut the
    // children's connections first.
    setAttribute(Qt::WA_DeleteOnClose);
    grids::MacheDialog(this);
    mapper_->setModel(&modell_);
    mapper_->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    auto* raster = new QGridLayout(this);
    int zeile = 0;
    const auto beschriftung = [&](int index, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QStringLiteral("lblFieldLabel"));
        l->setProperty("ControlIndex", index);
        l->setStyleSheet(QStringLiteral("color: rgb(176, 134, 36);"));
        return l;
    };
    // Nine read-only value labels, indexed as in Lade: 0 ID, 1 file name, 2 read-in date, 3
    // changed date, 4 size, 5 last play, 6 created, 7 last change, 8 group ID.
    for (int i = 0; i < 9; ++i) {
        lblFesteWerte_[i] = new QLabel(this);
        lblFesteWerte_[i]->setObjectName(QStringLiteral("lblFesteWerte"));
        lblFesteWerte_[i]->setProperty("ControlIndex", i);
        lblFesteWerte_[i]->setStyleSheet(QStringLiteral("color: rgb(0, 0, 64);"));
    }
    // Label 1 is never placed in the layout; the file name is shown in txtDatNam_ instead.
    lblFesteWerte_[1]->hide();
    raster->addWidget(beschriftung(0, "ID:"), zeile, 0);
    raster->addWidget(lblFesteWerte_[0], zeile, 1);
    raster->addWidget(beschriftung(20, "GruppenID:"), zeile, 2);
    raster->addWidget(lblFesteWerte_[8], zeile++, 3);
    txtDatNam_ = new QLineEdit(this);
    txtDatNam_->setObjectName(QStringLiteral("txtDatNam"));
    txtDatNam_->setReadOnly(true);
    raster->addWidget(beschriftung(2, "Soundfile:"), zeile, 0);
    raster->addWidget(txtDatNam_, zeile++, 1, 1, 3);

    // The five text fields map to model columns 0 to 4 in this order: title, BPM, year, length,
    // folder.
    static const char* const kBeschriftung[] = {"Titel:", "BPM:", "Jahr:", "Länge:", "Pfad:"};
    static const int kBeschriftungsIndex[] = {1, 4, 14, 15, 10};
    for (int i = 0; i < 5; ++i) {
        txtTitelFeld_[i] = new QLineEdit(this);
        txtTitelFeld_[i]->setObjectName(QStringLiteral("txtTitelFeld"));
        txtTitelFeld_[i]->setProperty("ControlIndex", i);
        raster->addWidget(beschriftung(kBeschriftungsIndex[i], kBeschriftung[i]), zeile, 0);
        raster->addWidget(txtTitelFeld_[i], zeile++, 1, 1, 3);
        mapper_->addMapping(txtTitelFeld_[i], i);
    }
    // BPM accepts at most three digits, matching Speichere's 0 to 999 check; the year accepts four
    // digits, and the length accepts only digits and colons.
    txtTitelFeld_[1]->setMaxLength(3);
    txtTitelFeld_[2]->setMaxLength(4);
    txtTitelFeld_[1]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    txtTitelFeld_[2]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    txtTitelFeld_[3]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9:]*")), this));
    // A key that one of these fields refuses beeps.
    for (int i = 1; i <= 3; ++i)
        connect(txtTitelFeld_[i], &QLineEdit::inputRejected, this, [] { Piep(); });
    connect(txtTitelFeld_[2], &QLineEdit::editingFinished, this, [this] {
        // Only a year the user typed is completed: leaving a stored "76" or an empty year
        // untouched changes nothing.
        if (txtTitelFeld_[2]->isModified())
            txtTitelFeld_[2]->setText(grids::JahrVervollstaendigt(txtTitelFeld_[2]->text(), QDate::currentDate().year()));
    });

    static const char* const kKombi[] = {"Interpret:", "Album:", "Komponist:", "Genre:"};
    static const int kKombiIndex[] = {17, 18, 19, 3};
    // kKombiControl gives each combo, in display order, the ControlIndex it carries.
    static const int kKombiControl[] = {0, 3, 1, 2};   // interpreter, album, composer, genre
    for (int i = 0; i < 4; ++i) {
        auto* k = new QComboBox(this);
        k->setObjectName(QStringLiteral("dcbVTabs"));
        k->setProperty("ControlIndex", kKombiControl[i]);
        // The combos are editable, but NoInsert keeps typed text out of their lists; a new name is
        // resolved through LookupService only when the title is saved.
        k->setEditable(true);
        k->setInsertPolicy(QComboBox::NoInsert);
        dcbVTabs_[i] = k;
        raster->addWidget(beschriftung(kKombiIndex[i], kKombi[i]), zeile, 0);
        raster->addWidget(k, zeile++, 1, 1, 3);
        // Combo i is bound through currentText to model column Interpret + i.
        mapper_->addMapping(k, Interpret + i, "currentText");
    }
    txtKommentar_ = new Textfeld(this);
    txtKommentar_->setObjectName(QStringLiteral("txtTitelFeld"));
    txtKommentar_->setProperty("ControlIndex", 5);
    txtKommentar_->setMaximumHeight(60);
    // Tab moves on to the next field, as in every other field of the form.
    txtKommentar_->setTabChangesFocus(true);
    raster->addWidget(beschriftung(24, "Info:"), zeile, 0);
    raster->addWidget(txtKommentar_, zeile++, 1, 1, 3);
    mapper_->addMapping(txtKommentar_, Kommentar, "plainText");

    // Five rating category names; value(i) gives an empty name for an index the list lacks.
    const QStringList namen = basTools::HoleKatNamen();
    for (int i = 0; i < 5; ++i) {
        lblBewertungen_[i] = new QLabel(namen.value(i), this);
        lblBewertungen_[i]->setObjectName(QStringLiteral("lblBewertungen"));
        lblBewertungen_[i]->setProperty("ControlIndex", i);
        lblBewertungen_[i]->setStyleSheet(QStringLiteral("color: rgb(176, 134, 36);"));
        sldBewertung_[i] = new QSlider(Qt::Horizontal, this);
        sldBewertung_[i]->setObjectName(QStringLiteral("sldBewertung"));
        sldBewertung_[i]->setProperty("ControlIndex", i);
        // Each rating slider holds 0 to 10 and is bound to model column Vorrang + i.
        sldBewertung_[i]->setRange(0, 10);
        sldBewertung_[i]->setTickPosition(QSlider::TicksBelow);
        raster->addWidget(lblBewertungen_[i], zeile, 0);
        raster->addWidget(sldBewertung_[i], zeile++, 1, 1, 3);
        mapper_->addMapping(sldBewertung_[i], Vorrang + i, "value");
    }
    static const char* const kFest[] = {"eingelesen:", "geändert:", "Letztes Abspiel:", "erzeugt:", "geändert:", nullptr};
    static const int kFestIndex[] = {27, 28, 16, 12, 13};
    // kFestwert picks, for each label row in turn, which of the nine value labels is shown beside
    // it.
    static const int kFestwert[] = {2, 3, 5, 6, 7};
    for (int i = 0; i < 5; ++i) {
        raster->addWidget(beschriftung(kFestIndex[i], kFest[i]), zeile, 0);
        raster->addWidget(lblFesteWerte_[kFestwert[i]], zeile++, 1, 1, 3);
    }
    raster->addWidget(beschriftung(11, "Größe:"), zeile, 0);
    raster->addWidget(lblFesteWerte_[4], zeile++, 1, 1, 3);

    auto* leiste = new QHBoxLayout;
    // Buttons 0 to 3 are cast straight to Titelgang::Schritt by their index, so their order must
    // match that enum; button 4 plays the title.
    static const QStyle::StandardPixmap kBilder[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                                     QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward,
                                                     QStyle::SP_MediaPlay};
    for (int i = 0; i < 5; ++i) {
        cmdRSNav_[i] = new QPushButton(style()->standardIcon(kBilder[i]), QString(), this);
        cmdRSNav_[i]->setObjectName(QStringLiteral("cmdRSNav"));
        cmdRSNav_[i]->setProperty("ControlIndex", i);
        if (i < 4)
            connect(cmdRSNav_[i], &QPushButton::clicked, this, [this, i] {
                Prozedurgrenze(this, QStringLiteral("cmdRSNav_Click"),
                               [this, i] { Navigiere(static_cast<grids::Titelgang::Schritt>(i)); });
            });
    }
    connect(cmdRSNav_[4], &QPushButton::clicked, this,
            [this] { Prozedurgrenze(this, QStringLiteral("cmdRSNav_Click"), [this] { Spielen(); }); });
    cmdRSNav_[4]->setToolTip(QStringLiteral("Song anhören..."));
    // Normally shows the position text and is read-only; a double-click (see eventFilter) turns it
    // into a title search box.
    txtRecInfo_ = new QLineEdit(this);
    txtRecInfo_->setObjectName(QStringLiteral("txtRecInfo"));
    txtRecInfo_->setReadOnly(true);
    txtRecInfo_->setAlignment(Qt::AlignCenter);
    txtRecInfo_->setToolTip(QStringLiteral("Doppelklick zur Titelsuche..."));
    txtRecInfo_->installEventFilter(this);
    // textEdited fires only for user typing, not for the setText in eventFilter, so a title that
    // was only prefilled and never edited starts no search.
    connect(txtRecInfo_, &QLineEdit::textEdited, this, [this] { suchtextGetippt_ = true; });
    // In its normal read-only state the field's editingFinished is ignored.
    connect(txtRecInfo_, &QLineEdit::editingFinished, this, [this] {
        if (txtRecInfo_->isReadOnly())
            return;
        const bool getippt = suchtextGetippt_;
        suchtextGetippt_ = false;
        // Read-only is set back before the search runs, so a second editingFinished (for example
        // when a message box from the save or search takes the focus) returns at the check above.
        txtRecInfo_->setReadOnly(true);
        if (getippt && !txtRecInfo_->text().isEmpty())
            SucheTitel(txtRecInfo_->text());
        txtRecInfo_->setText(Positionstext());
    });
    butOkay_ = new QPushButton(QStringLiteral("OK"), this);
    butOkay_->setObjectName(QStringLiteral("butOkay"));
    butOkay_->setToolTip(QStringLiteral("Änderungen übernehmen..."));
    // Shown only when a single title is edited (see Starte).
    butOkay_->hide();
    connect(butOkay_, &QPushButton::clicked, this, &frmTitelBearbeiten::Ok);
    leiste->addWidget(cmdRSNav_[0]);
    leiste->addWidget(cmdRSNav_[1]);
    leiste->addWidget(txtRecInfo_, 1);
    leiste->addWidget(cmdRSNav_[4]);
    leiste->addWidget(cmdRSNav_[2]);
    leiste->addWidget(cmdRSNav_[3]);
    leiste->addWidget(butOkay_);
    raster->addLayout(leiste, zeile, 0, 1, 4);


    basTools::SetzeFormTexte(this, texte_);
    // Category names are set again after SetzeFormTexte, so a name from HoleKatNamen overrides
    // what that call put on the rating label, for each index the name list has.
    for (int i = 0; i < 5; ++i)
        if (!namen.value(i).isEmpty() || i < namen.size())
            lblBewertungen_[i]->setText(namen.value(i));
    setWindowTitle(QApplication::applicationName() + T(3, " - Titel bearbeiten"));
}

frmTitelBearbeiten::~frmTitelBearbeiten()
{
    // QWidget's destructor hides the window, which takes the focus from a field; the field then
    // reports editingFinished while this window's own members are already gone.
    txtRecInfo_->removeEventFilter(this);
    // Cuts the connections from every child to this window, including the lambdas above, which use
    // this window as their context.
    for (QObject* kind : findChildren<QObject*>())
        disconnect(kind, nullptr, this, nullptr);
}

// Looks up text number n in texte_; a missing or empty entry yields the given German text, so T(8,
// "Titel nicht gefunden") returns texte_[8] only when that entry is set.
QString frmTitelBearbeiten::T(int n, const char* ersatz) const
{
    const QString t = texte_.value(n);
    return t.isEmpty() ? QString::fromUtf8(ersatz) : t;
}

// Must come before the first show: Starte then loads only this ID and keeps this mode even when a
// grid is found.
void frmTitelBearbeiten::SetzeTitelID(qlonglong id)
{
    titelID_ = id;
    modus_ = Modus::EinTitel;
}

bool frmTitelBearbeiten::event(QEvent* e)
{
    grids::DialograhmenEreignis(this, e);
    return QWidget::event(e);
}

void frmTitelBearbeiten::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The flag is set before Starte, so a later show, such as one during Starte's message box,
    // does not start a second time.
    if (!gestartet_) {
        gestartet_ = true;
        if (!Starte()) {
            // A failed start closes the window through a queued call, so the close happens after
            // showEvent has returned.
            QMetaObject::invokeMethod(this, [this] { Fensterrahmen::SchliesseMitRahmen(this); }, Qt::QueuedConnection);
            return;
        }
    }
    grids::ZeigeDialograhmen(this);
}

// Chooses the title list by mode. A found ITitelAuswahl switches any mode but EinTitel to Gitter;
// EinTitel checks that its ID still exists; any other mode lists every title ordered by TagTitel
// and then TitelID. Returns false when reading fails or the list is empty, and showEvent then
// closes the window.
bool frmTitelBearbeiten::Starte()
{
    gestartet_ = true;
    ITitelAuswahl* auswahl = AuswahlVon(this);
    if (auswahl && modus_ != Modus::EinTitel)
        modus_ = Modus::Gitter;
    bool mitAuswahl = false;
    titel_.clear();
    try {
        FuelleKombis();
        if (modus_ == Modus::Gitter) {
            titel_ = auswahl->AusgewaehlteTitel();
            // mitAuswahl is true only when the user had selected titles; without a selection, a
            // clsDataGrids supplies all its titles in recordset order.
            mitAuswahl = !titel_.isEmpty();
            if (!mitAuswahl)
                if (auto* grid = dynamic_cast<clsDataGrids*>(auswahl))
                    titel_ = grid->TitelInRecordsetFolge();
        } else if (modus_ == Modus::EinTitel) {
            if (titelID_ > 0) {
                jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT TitelID FROM tblTitel WHERE TitelID = ?",
                                                                {static_cast<long long>(titelID_)});
                if (!rs.Eof())
                    titel_ << titelID_;
            }
        } else {
            jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT TitelID FROM tblTitel ORDER BY TagTitel, TitelID");
            for (; !rs.Eof(); rs.MoveNext())
                titel_ << rs.GetValue("TitelID").AsInt();
        }
    } catch (const std::exception& e) {
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), windowTitle(), 3);
        return false;
    }
    // In single-title mode every navigation button and the search box are disabled, and OK is
    // shown instead.
    const bool ein = modus_ == Modus::EinTitel;
    for (QPushButton* k : cmdRSNav_)
        k->setEnabled(!ein);
    txtRecInfo_->setEnabled(!ein);
    butOkay_->setVisible(ein);
    if (titel_.isEmpty()) {
        basTools::ZeigeMsgBox(T(8, "Titel nicht gefunden"), windowTitle(), 1);
        return false;
    }
    gang_ = grids::Titelgang(titel_.size(), mitAuswahl);
    try {
        Lade(0);
    } catch (const std::exception& e) {
        // No fields that belong to no title: the editor says why and closes.
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), windowTitle(), 3);
        return false;
    }
    return true;
}

// Refills the four combos from their tables in dcbVTabs_ order. Clearing an editable combo resets
// its text, so the text in place beforehand is put back. Runs at start and after a save that
// created a lookup entry.
void frmTitelBearbeiten::FuelleKombis()
{
    static const char* const kSql[] = {
        "SELECT Interpret AS n FROM tblInterpreten ORDER BY Interpret",
        "SELECT AlbumName AS n FROM tblAlben ORDER BY AlbumName",
        "SELECT Komponist AS n FROM tblKomponisten ORDER BY Komponist",
        "SELECT Genre AS n FROM tblID3Genres ORDER BY Genre",
    };
    for (int i = 0; i < 4; ++i) {
        QStringList namen;
        jet::Recordset rs = DB().TitelDB.OpenRecordset(kSql[i]);
        for (; !rs.Eof(); rs.MoveNext())
            namen << jet::ToQString(rs.GetValue("n"));
        const QString jetzt = dcbVTabs_[i]->currentText();
        dcbVTabs_[i]->clear();
        dcbVTabs_[i]->addItems(namen);
        dcbVTabs_[i]->setCurrentText(jetzt);
    }
}

// Reads the title at position pos; a position outside the list gives ID -1, finds no row and shows
// the title as missing. The LEFT JOINs turn lookup IDs into names, so a dangling ID shows an empty
// name.
void frmTitelBearbeiten::Lade(int pos)
{
    const qint64 id = titel_.value(pos, -1);
    jet::Recordset rs = DB().TitelDB.OpenRecordset(
        "SELECT t.*, i.Interpret AS IName, a.AlbumName AS AName, k.Komponist AS KName, g.Genre AS GName "
        "FROM tblTitel t LEFT JOIN tblInterpreten i ON i.InterpretID = t.InterpretID "
        "LEFT JOIN tblAlben a ON a.AlbumID = t.AlbumID LEFT JOIN tblKomponisten k ON k.KomponistID = t.KomponistID "
        "LEFT JOIN tblID3Genres g ON g.GenreID = t.GenreID WHERE t.TitelID = ?",
        {static_cast<long long>(id)});
    if (rs.Eof()) {
        ZeigeKeinenTitel(pos);
        basTools::ZeigeMsgBox(T(14, "Den Titel gibt es nicht mehr in der Datenbank."), windowTitle(), 1);
        return;
    }
    // wert gives a field as a QVariant and text as a string; both read from the current row of rs.
    const auto wert = [&](const char* f) { return jet::ToVariant(rs.GetValue(f)); };
    const auto text = [&](const char* f) { return jet::ToQString(rs.GetValue(f)); };
    const QString pfad = text("VollerPfad");
    QVector<QVariant> werte(AnzahlSpalten);
    werte[TagTitel] = text("TagTitel");
    werte[BPM] = text("BPM");
    werte[TagJahr] = text("TagJahr");
    // Length is shown through StundenMinSek and the folder through OrdnerMitTrenner; Speichere
    // turns both back with SekundenAusText and PfadInOrdner.
    werte[Dauer] = grids::StundenMinSek(wert("DauerInSeks"));
    werte[Ordner] = grids::OrdnerMitTrenner(pfad);
    werte[Kommentar] = text("TagKommentar");
    werte[Interpret] = text("IName");
    werte[Album] = text("AName");
    werte[Komponist] = text("KName");
    werte[Genre] = text("GName");
    static const char* const kBew[] = {"Vorrang", "Def2", "Def3", "Def4", "Def5"};
    for (int i = 0; i < 5; ++i) {
        bool gut = false;
        const int v = text(kBew[i]).toInt(&gut);
        // A rating that does not read as a number leaves its slider at the value it already has.
        werte[Vorrang + i] = gut ? v : sldBewertung_[i]->value();
    }
    static const char* const kFest[] = {"TitelID", "Dateiname", "EingelesenAm", "GeändertAm", nullptr,
                                        "LetztesAbspiel", "ErzeugtDatum", "LetzteAenderung", "TitelGruppenID"};
    QString fest[9];
    for (int i = 0; i < 9; ++i) {
        if (!kFest[i])
            continue;
        const QVariant v = wert(kFest[i]);
        const QDateTime d = jet::ToDateTime(rs.GetValue(kFest[i]));
        // From index 2 on, a valid date is shown in the locale's short format; every other value
        // is shown as its plain string. Index 4 has no column here and gets the size in megabytes.
        fest[i] = i >= 2 && d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : v.toString();
    }
    fest[4] = grids::MegaByteEinheit(wert("Größe"));
    const QString dateiname = text("Dateiname");

    // Read whole: from here on the walk and the fields move together.
    gang_.Setze(pos);
    vollerPfad_ = pfad;
    SetzeBearbeitbar(true);
    // Setting the model and then calling revert() copies the model's values into the bound
    // widgets.
    for (int s = 0; s < AnzahlSpalten; ++s)
        modell_.setData(modell_.index(0, s), werte[s], Qt::EditRole);
    mapper_->setCurrentIndex(0);
    mapper_->revert();
    // A change is what the user did to the fields, so the fields as loaded are the measure: some
    // cannot show a stored value as it is (the comment shows CR LF and a lone CR as line breaks,
    // a slider holds 0 to 10, an unreadable rating leaves its slider as it was). What the user
    // leaves alone is then neither asked about nor written back.
    MerkeAlsGespeichert();
    for (int i = 0; i < 9; ++i)
        lblFesteWerte_[i]->setText(fest[i]);
    txtDatNam_->setText(dateiname);
    txtRecInfo_->setText(Positionstext());
}

// Shows the position of a title that no longer exists with every field empty and disabled.
// Clearing original_ makes HatAenderung false, so nothing is asked about or written for it, while
// navigation still goes on from this position.
void frmTitelBearbeiten::ZeigeKeinenTitel(int pos)
{
    gang_.Setze(pos);
    vollerPfad_.clear();
    for (int s = 0; s < AnzahlSpalten; ++s)
        modell_.setData(modell_.index(0, s), s >= Vorrang ? QVariant(0) : QVariant(QString()), Qt::EditRole);
    mapper_->setCurrentIndex(0);
    mapper_->revert();
    original_.clear();
    SetzeBearbeitbar(false);
    for (QLabel* l : lblFesteWerte_)
        l->clear();
    txtDatNam_->clear();
    txtRecInfo_->setText(Positionstext());
}

void frmTitelBearbeiten::SetzeBearbeitbar(bool an)
{
    for (QLineEdit* f : txtTitelFeld_)
        f->setEnabled(an);
    txtKommentar_->setEnabled(an);
    for (QComboBox* k : dcbVTabs_)
        k->setEnabled(an);
    for (QSlider* r : sldBewertung_)
        r->setEnabled(an);
    // The play button is enabled only when a title is loaded and the window is not in single-title
    // mode.
    cmdRSNav_[4]->setEnabled(an && modus_ != Modus::EinTitel);
}

// submit() first copies the widgets into the model, so the snapshot holds what the fields actually
// show, not the raw stored values.
void frmTitelBearbeiten::MerkeAlsGespeichert()
{
    mapper_->submit();
    original_ = QVector<QVariant>(AnzahlSpalten);
    for (int s = 0; s < AnzahlSpalten; ++s)
        original_[s] = modell_.data(modell_.index(0, s), Qt::EditRole);
}

QString frmTitelBearbeiten::Positionstext() const { return gang_.Text(); }

// Only columns up to Ordner have a line edit; any other column gives null, and Kombi likewise
// gives null outside Interpret to Genre.
QLineEdit* frmTitelBearbeiten::Feld(Spalte s) const { return s <= Ordner ? txtTitelFeld_[s] : nullptr; }

QComboBox* frmTitelBearbeiten::Kombi(Spalte s) const
{
    return s >= Interpret && s <= Genre ? dcbVTabs_[s - Interpret] : nullptr;
}

// Compares the widgets themselves against the snapshot, so it works without a submit. Texts are
// compared for columns 0 to Genre and integers for the sliders; an empty snapshot (no title, or
// after OK or close) counts as no change.
bool frmTitelBearbeiten::HatAenderung() const
{
    if (original_.isEmpty())
        return false;
    const QVariant jetzt[] = {txtTitelFeld_[0]->text(), txtTitelFeld_[1]->text(), txtTitelFeld_[2]->text(),
                              txtTitelFeld_[3]->text(), txtTitelFeld_[4]->text(), txtKommentar_->toPlainText(),
                              dcbVTabs_[0]->currentText(), dcbVTabs_[1]->currentText(), dcbVTabs_[2]->currentText(),
                              dcbVTabs_[3]->currentText()};
    for (int s = 0; s <= Genre; ++s)
        if (jetzt[s].toString() != original_[s].toString())
            return true;
    for (int i = 0; i < 5; ++i)
        if (sldBewertung_[i]->value() != original_[Vorrang + i].toInt())
            return true;
    return false;
}

grids::LookupService::Entscheidung frmTitelBearbeiten::LookupEntscheidung(grids::LookupService& dienst, Spalte s,
                                                                         const QString& text)
{
    grids::LookupService::Regeln regeln;
    // An empty text is decided without asking the user.
    regeln.leererTextOhneFrage = true;
    static const int kName[] = {7, 6, 5, 4};   // interpreter, album, composer, genre
    static const char* const kErsatz[] = {"Interpret", "Album", "Komponist", "Genre"};
    const auto frage = [&](grids::LookupService::Art, const std::string& t, bool) {
        const QString feld = T(kName[s - Interpret], kErsatz[s - Interpret]);
        const int a = basTools::ZeigeMsgBox(
            feld + QStringLiteral(" <") + QString::fromStdString(t).toUpper() +
                T(2, "> gibt es noch nicht. Neu anlegen oder den bisherigen Eintrag behalten?"),
            windowTitle(), 2, QStringList{T(1, "Neu anlegen"), T(0, "Behalten")}, 0);
        // Any answer other than the second button ("Behalten") creates the entry; "Behalten"
        // cancels only this column.
        return a == 1 ? grids::LookupService::Antwort::Abbruch : grids::LookupService::Antwort::Anlegen;
    };
    const grids::LookupService::Entscheidung e = dienst.Entscheide(ArtVon(s), text.toStdString(), regeln, frage, std::nullopt);
    if (e.was == grids::LookupService::Entscheidung::Abbruch)
        // Keeps the title's present entry.
        dcbVTabs_[s - Interpret]->setCurrentText(original_[s].toString());
    return e;
}

// Returns true when there was nothing to save or the write succeeded. Each check runs before
// anything is written: a bad BPM, year or length beeps and selects its field, and a folder without
// the file shows a message. Any of these returns false with nothing written.
bool frmTitelBearbeiten::Speichere()
{
    if (!HatAenderung())
        return true;
    mapper_->submit();
    const auto jetzt = [&](int s) { return modell_.data(modell_.index(0, s), Qt::EditRole); };
    std::string sql = "UPDATE tblTitel SET ";
    std::vector<jet::Value> werte;
    const auto setze = [&](int s, jet::Value v) {
        sql += std::string(kFelder[s]) + " = ?, ";
        werte.push_back(std::move(v));
    };
    const auto fehler = [&](QLineEdit* feld) {
        Piep();
        feld->setFocus();
        feld->selectAll();
        return false;
    };
    jet::Connection& db = DB().TitelDB;
    const int pos = gang_.Position();
    bool neu = false;
    std::int64_t geschrieben = 0;
    try {
        // Only columns whose model value differs from the snapshot go into the SET clause, one
        // placeholder each, with values kept in the same order.
        if (jetzt(TagTitel) != original_[TagTitel])
            setze(TagTitel, jet::FromVariant(jetzt(TagTitel).toString()));
        if (jetzt(BPM) != original_[BPM]) {
            const QString t = jetzt(BPM).toString().trimmed();
            // An empty BPM is written as 0; for example "12a" or "1000" is refused.
            bool gut = t.isEmpty();
            const int v = gut ? 0 : t.toInt(&gut);
            if (!gut || v < 0 || v > 999)
                return fehler(txtTitelFeld_[1]);
            setze(BPM, v);
        }
        if (jetzt(TagJahr) != original_[TagJahr]) {
            // The completed year goes back into the field so the field matches what is stored; "0"
            // is accepted without the DarfUebernehmen check.
            const QString j = grids::JahrVervollstaendigt(jetzt(TagJahr).toString(), QDate::currentDate().year());
            if (j != QLatin1String("0") && !grids::DarfUebernehmen(QStringLiteral("TagJahr"), j, QDate::currentDate().year()))
                return fehler(txtTitelFeld_[2]);
            txtTitelFeld_[2]->setText(j);
            setze(TagJahr, j.toStdString());
        }
        if (jetzt(Dauer) != original_[Dauer]) {
            const auto s = grids::SekundenAusText(jetzt(Dauer).toString());
            if (!s)
                return fehler(txtTitelFeld_[3]);
            setze(Dauer, static_cast<long long>(*s));
        }
        if (jetzt(Ordner) != original_[Ordner]) {
            // The path PfadInOrdner builds from the typed folder and the current full path must
            // name an existing file.
            const QString pfad = grids::PfadInOrdner(jetzt(Ordner).toString(), vollerPfad_);
            if (!QFileInfo::exists(pfad)) {
                basTools::ZeigeMsgBox(T(9, "Im Ordner liegt die Datei nicht: ") + pfad, windowTitle(), 1);
                txtTitelFeld_[4]->setFocus();
                return false;
            }
            setze(Ordner, pfad.toStdString());
        }
        if (jetzt(Kommentar) != original_[Kommentar])
            setze(Kommentar, jet::FromVariant(jetzt(Kommentar).toString()));
        // Ratings are compared as integers, matching HatAenderung.
        for (int i = 0; i < 5; ++i)
            if (jetzt(Vorrang + i).toInt() != original_[Vorrang + i].toInt())
                setze(Vorrang + i, jetzt(Vorrang + i).toInt());

        // Every lookup question is asked before anything is written, and no transaction is open
        // while one is up. Meanwhile a close of this window waits for the answers.
        grids::LookupService dienst(db);
        QVector<QPair<Spalte, grids::LookupService::Entscheidung>> nachschlaege;
        {
            const QScopedValueRollback<bool> fragend(fragt_, true);
            for (int s = Interpret; s <= Genre; ++s) {
                const QString text = jetzt(s).toString();
                if (text == original_[s].toString())
                    continue;
                const grids::LookupService::Entscheidung e = LookupEntscheidung(dienst, static_cast<Spalte>(s), text);
                if (e.was != grids::LookupService::Entscheidung::Abbruch)
                    nachschlaege.append({static_cast<Spalte>(s), e});
            }
        }
        // Nothing is left to write, for example when the only change was a new interpreter the
        // user chose to keep as it was: the title is reloaded and counts as saved.
        if (werte.empty() && nachschlaege.isEmpty()) {
            Lade(pos);
            return true;
        }

        // The new lookup entries and the title's update stand or fall together.
        db.BeginTrans();
        try {
            for (const auto& [s, e] : nachschlaege) {
                // Fuehre gives the ID to write; an entry that was not found already counts as new,
                // so the combos are refilled after the commit.
                setze(s, static_cast<long long>(dienst.Fuehre(ArtVon(s), jetzt(s).toString().toStdString(), e)));
                neu = neu || e.was != grids::LookupService::Entscheidung::Gefunden;
            }
            sql += "GeändertAm = ?, GeändertVon = ? WHERE TitelID = ?";
            werte.emplace_back(basGlobal::JetztAlsText().toStdString());
            werte.emplace_back(basGlobal::DBBenutzer.toStdString());
            werte.emplace_back(static_cast<long long>(titel_.value(pos, -1)));
            // Execute gives the number of rows changed; when it is zero the title is gone, and the
            // rollback also discards lookup entries created for it.
            geschrieben = db.Execute(sql, werte);
            if (geschrieben > 0)
                db.CommitTrans();
            else
                db.RollbackTrans();
        } catch (...) {
            db.RollbackTrans();
            // Rethrown after the rollback, so the outer handler shows the error and returns false.
            throw;
        }
    } catch (const std::exception& e) {
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), windowTitle(), 3);
        return false;
    }
    if (geschrieben == 0) {
        // The title is gone from the database (another window or program deleted it): the
        // change has nowhere to go, and saying so keeps it from passing as saved.
        ZeigeKeinenTitel(pos);
        basTools::ZeigeMsgBox(T(14, "Den Titel gibt es nicht mehr in der Datenbank.") + QLatin1Char(' ') +
                                  T(15, "Die Änderung wurde nicht gespeichert."),
                              windowTitle(), 1);
        return false;
    }
    // The grid that opened the window is refreshed before the fields are read back.
    if (ITitelAuswahl* auswahl = AuswahlVon(this))
        auswahl->AktualisiereGitter();
    try {
        if (neu)
            FuelleKombis();
        Lade(pos);
    } catch (const std::exception& e) {
        // Written, but not read back: the fields show what was written and are not written
        // again; the step that saved stops here.
        MerkeAlsGespeichert();
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), windowTitle(), 3);
        return false;
    }
    return true;
}

// A failed save keeps the window on the current title. The step is taken on a copy, because Lade
// sets gang_ only after it has read the target. A step that cannot move (such as next on the last
// title) beeps but still reloads its position.
void frmTitelBearbeiten::Navigiere(grids::Titelgang::Schritt schritt)
{
    if (!Speichere())
        return;
    grids::Titelgang ziel = gang_;
    if (!ziel.Gehe(schritt))
        Piep();
    Lade(ziel.Position());
}

void frmTitelBearbeiten::Spielen()
{
    // Sets flag 16 before playing the title's full path.
    basGlobal::SetzeFlag(16, true);
    if (SpielZiel())
        SpielZiel()(vollerPfad_);
    else
        planung::WinampSpieleDatei(vollerPfad_, false);
}

void frmTitelBearbeiten::Ok()
{
    // Clearing the snapshot makes HatAenderung false, so closing does not ask again; a failed save
    // leaves the window open.
    if (Speichere()) {
        original_.clear();
        Fensterrahmen::SchliesseMitRahmen(this);
    }
}

void frmTitelBearbeiten::SucheTitel(const QString& text)
{
    if (!Speichere())
        return;
    try {
        QString muster = text;
        // Backslash, % and _ are escaped so the text matches literally; for example 50%_off
        // becomes 50\%\_off, wrapped in % for a substring match.
        muster.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        jet::Recordset rs = DB().TitelDB.OpenRecordset(
            "SELECT TitelID FROM tblTitel WHERE TagTitel LIKE ? ESCAPE '\\'",
            {(QStringLiteral("%") + muster + QStringLiteral("%")).toStdString()});
        QSet<qint64> treffer;
        for (; !rs.Eof(); rs.MoveNext())
            treffer.insert(rs.GetValue("TitelID").AsInt());
        // Loads the first position in the walk's own order whose ID is a hit; hits outside the
        // walk are ignored, and no hit at all beeps.
        for (int i = 0; i < titel_.size(); ++i)
            if (treffer.contains(titel_[i])) {
                Lade(i);
                return;
            }
    } catch (const std::exception& e) {
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), windowTitle(), 3);
        return;
    }
    Piep();
}

bool frmTitelBearbeiten::eventFilter(QObject* o, QEvent* e)
{
    // A double-click on the enabled position box opens it for a search, prefilled with the current
    // title and selected. Returning true keeps QLineEdit's own double-click word selection from
    // replacing that selection.
    if (o == txtRecInfo_ && e->type() == QEvent::MouseButtonDblClick && txtRecInfo_->isEnabled()) {
        suchtextGetippt_ = false;
        txtRecInfo_->setReadOnly(false);
        txtRecInfo_->setText(txtTitelFeld_[0]->text());
        txtRecInfo_->selectAll();
        txtRecInfo_->setFocus();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Returns whether the window may close. fragt_ is also set by Speichere while lookup questions are
// open. The first button saves and closes only when the save succeeds; the second discards;
// anything else keeps the window open.
bool frmTitelBearbeiten::DarfSchliessen()
{
    // A second close that comes while the question is up (the main window's inside this window's
    // own) does not ask again: the window stays for the answer.
    if (fragt_)
        return false;
    if (!HatAenderung())
        return true;
    fragt_ = true;
    const int a = basTools::ZeigeMsgBox(T(10, "Die Änderung am Titel speichern?"), windowTitle(), 2,
                                        QStringList{T(11, "Speichern"), T(12, "Verwerfen"), T(13, "Abbrechen")}, 0);
    fragt_ = false;
    if (a == 0)
        return Speichere();
    if (a != 1)
        return false;
    // Dropped: should the close not come after all (another window keeps the program open), the
    // window shows the title as it is stored.
    for (int s = 0; s < AnzahlSpalten; ++s)
        modell_.setData(modell_.index(0, s), original_[s], Qt::EditRole);
    mapper_->revert();
    return true;
}

void frmTitelBearbeiten::closeEvent(QCloseEvent* e)
{
    if (!DarfSchliessen()) {
        e->ignore();
        return;
    }
    // With the snapshot cleared, HatAenderung is false, so any further close request passes
    // without a question.
    original_.clear();
    QWidget::closeEvent(e);
}
