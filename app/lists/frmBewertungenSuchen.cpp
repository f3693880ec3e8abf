/*
 * Builds a search over five rating columns and the genre, turns the form into a WHERE clause for
 * tblTitel, and saves searches by name in tblCrossquery. Each of the five rows has a toggle, an
 * =/<> operator, a range slider and an AND/OR joiner; the genre block has its own toggle,
 * operator, joiner and a multi-select list. While the window is visible, a 100 ms timer rebuilds
 * the clause and, when it changed, counts the matching titles into the caption. OK saves pending
 * changes on request, hides the window and opens the result as a title list. The state text from
 * GibFormZustand is stored both with a saved search and as the window's value at close.
 */
#include "lists/frmBewertungenSuchen.h"
#include "core/Taktgrenze.h"
#include "core/db/Takt.h"
#include "core/mainwindow/Fensterrahmen.h"

#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "lists/Suchfensterbilder.h"
#include "lists/frmExplorer.h"
#include "planning/Bereichsregler.h"

#include "common/FuelleParameter.h"
#include "jet/QtValue.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace bewertungen {

const QStringList& Spalten()
{
    // The rating columns in row order; row i of the window filters column i.
    static const QStringList s = {QStringLiteral("Vorrang"), QStringLiteral("Def2"), QStringLiteral("Def3"),
                                  QStringLiteral("Def4"), QStringLiteral("Def5")};
    return s;
}

// Returns an empty string when the genre toggle is off or nothing is selected. Otherwise it ORs
// the selected GenreIDs inside brackets, or inside NOT(...) for op 1, and adds an AND or OR prefix
// only when there is a rating part to join. Example: ids 3 and 7, op 0, undOder 1 after a rating
// part give " OR ( tblTitel.GenreID=3 OR  tblTitel.GenreID=7)".
QString MachGenreString(const QString& bewertungsTeil, const Genres& genres)
{
    if (!genres.an || genres.ids.isEmpty())
        return {};
    QString s;
    if (!bewertungsTeil.isEmpty())
        s = genres.undOder == 0 ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    s += genres.op == 0 ? QStringLiteral("(") : QStringLiteral("NOT(");
    for (qint64 id : genres.ids)
        s += QStringLiteral(" tblTitel.GenreID=") + QString::number(id) + QStringLiteral(" OR ");
    // Removes the trailing " OR " (four characters) left by the last loop step.
    s.chop(4);
    return s + QLatin1Char(')');
}

QString MachWhereString(const std::array<Zeile, 5>& zeilen, const Genres& genres)
{
    struct Teil {
        QString bedingung;
        bool oder;
    };
    QVector<Teil> teile;
    for (int i = 0; i < 5; ++i) {
        const Zeile& z = zeilen[i];
        if (!z.an)
            continue;
        const QString& f = Spalten().at(i);
        QString b;
        // A nonzero length gives an inclusive range from start to start+laenge, negated with NOT
        // for op 1; a zero length compares with the single value. Example: Def2, start 3, length
        // 2, op 0 give "(Def2>=3 AND Def2<=5)", and length 0 gives "Def2=3".
        if (z.laenge != 0)
            b = (z.op == 1 ? QStringLiteral(" NOT") : QString()) + QLatin1Char('(') + f + QStringLiteral(">=") +
                QString::number(z.start) + QStringLiteral(" AND ") + f + QStringLiteral("<=") +
                QString::number(z.start + z.laenge) + QLatin1Char(')');
        else
            b = f + (z.op == 1 ? QStringLiteral("<>") : QStringLiteral("=")) + QString::number(z.start);
        // Each part carries its own row's joiner, which links it to the next enabled part. Row 4
        // is always the last part when it is on, so its joiner is never read here; cmbUndOder_[4]
        // joins the genre part instead.
        teile.push_back({b, z.undOder != 0});
    }
    // OR binds tighter than AND: a run of rows joined by OR stands in brackets.
    QString bewertung;
    bool offen = false;
    // Example: parts A (OR), B (AND), C give "(A OR B) AND C", and A (AND), B (OR), C give "A AND
    // (B OR C)".
    for (int i = 0; i < teile.size(); ++i) {
        const Teil& t = teile.at(i);
        if (i == teile.size() - 1) {
            bewertung += t.bedingung;
            if (offen)
                bewertung += QLatin1Char(')');
            break;
        }
        if (t.oder && !offen) {
            bewertung += QLatin1Char('(');
            offen = true;
        }
        bewertung += t.bedingung;
        if (!t.oder && offen) {
            bewertung += QLatin1Char(')');
            offen = false;
        }
        bewertung += t.oder ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
    }
    const QString genre = MachGenreString(bewertung, genres);
    // With no enabled row and no genre the result is empty, which the timer and the toolbar treat
    // as no search.
    if (bewertung.isEmpty() && genre.isEmpty())
        return {};
    // Example: one row Vorrang=2 and no genre yield "WHERE Vorrang=2".
    return QStringLiteral("WHERE ") + bewertung + genre;
}

} // namespace bewertungen

namespace {

const QChar kTab(9);
const QChar kCR(13);
const QString kCRLF = QStringLiteral("\r\n");
// The category under which this window lists its saved searches; the INSERT below writes the same
// value as a literal 2.
const QString kKategorie = QStringLiteral("2");

// Background of a joiner combo by its index: AND and OR each get their own colour, and any other
// index a third one.
QColor UndOderFarbe(int index)
{
    switch (index) {
    case 0: return QColor(0xF4, 0xC1, 0x93);
    case 1: return QColor(0xCD, 0xFC, 0xC7);
    default: return QColor(0xE0, 0xE0, 0xE0);
    }
}

} // namespace

// anker_ is one int shared by all five sliders through SetzeGeteiltenAnker; Ziehe writes the drag
// start into it.
frmBewertungenSuchen::frmBewertungenSuchen(QWidget* parent) : QWidget(parent), anker_(std::make_shared<int>(0))
{
    setObjectName(QStringLiteral("frmBewertungenSuchen"));
    auto* haupt = new QVBoxLayout(this);
    toolbar1_ = new QToolBar(this);
    toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    txtLabel_ = new QLabel(QStringLiteral("Suche:"), this);
    txtLabel_->setObjectName(QStringLiteral("txtLabel"));
    cmbSuchen_ = new QComboBox(this);
    cmbSuchen_->setObjectName(QStringLiteral("cmbSuchen"));
    cmbSuchen_->setEditable(true);
    cmbSuchen_->setInsertPolicy(QComboBox::NoInsert);
    cmbSuchen_->setMinimumWidth(200);
    // The filter catches Enter in the name field (see eventFilter); the destructor removes it
    // again.
    cmbSuchen_->lineEdit()->installEventFilter(this);
    toolbar1_->addWidget(txtLabel_);
    toolbar1_->addWidget(cmbSuchen_);
    toolbar1_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar1_->setIconSize(QSize(16, 16));
    const std::pair<const char*, QStyle::StandardPixmap> keys[] = {
        {"Neu", QStyle::SP_FileIcon},
        {"Laden", QStyle::SP_DialogOpenButton},
        {"Speichern", QStyle::SP_DialogSaveButton},
        {"Löschen", QStyle::SP_TrashIcon},
        {"Sammelliste", QStyle::SP_FileDialogDetailedView}};
    for (const auto& [k, bild] : keys) {
        // Each action's object name is its key, which Taste and Toolbar1_ButtonClick use to find
        // it.
        QAction* a = toolbar1_->addAction(style()->standardIcon(bild), QString::fromUtf8(k));
        a->setObjectName(QString::fromUtf8(k));
        connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a->objectName()); });
    }
    Taste(QStringLiteral("Sammelliste"))->setEnabled(false);
    haupt->addWidget(toolbar1_);

    auto* mitte = new QHBoxLayout;
    auto* raster = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        // Rating rows take the even grid rows, and joiner i goes into grid row 2i+1, between
        // rating rows i and i+1.
        const int r = 2 * i;
        chkBewertung_[i] = new QPushButton(bewertungen::Spalten().at(i), this);
        chkBewertung_[i]->setObjectName(QStringLiteral("chkBewertung"));
        chkBewertung_[i]->setProperty("ControlIndex", i);
        chkBewertung_[i]->setCheckable(true);
        chkBewertung_[i]->setAutoFillBackground(true);
        cmbOp_[i] = new QComboBox(this);
        lblLow_[i] = new QLabel(QStringLiteral("0"), this);
        lblLow_[i]->setObjectName(QStringLiteral("lblLow"));
        lblLow_[i]->setProperty("ControlIndex", i);
        sldWerte_[i] = new Bereichsregler(0, 10, this);
        sldWerte_[i]->setObjectName(QStringLiteral("sldWerte"));
        sldWerte_[i]->setProperty("ControlIndex", i);
        sldWerte_[i]->SetzeGeteiltenAnker(anker_);
        lblHigh_[i] = new QLabel(QStringLiteral("0"), this);
        lblHigh_[i]->setObjectName(QStringLiteral("lblHigh"));
        lblHigh_[i]->setProperty("ControlIndex", i);
        raster->addWidget(chkBewertung_[i], r, 0);
        raster->addWidget(cmbOp_[i], r, 1);
        raster->addWidget(lblLow_[i], r, 2);
        raster->addWidget(sldWerte_[i], r, 3);
        raster->addWidget(lblHigh_[i], r, 4);
        connect(chkBewertung_[i], &QPushButton::toggled, this, [this, i](bool an) { SetzeZeileAn(i, an); });
        connect(sldWerte_[i], &Bereichsregler::AuswahlGeaendert, this, [this, i](int start, int laenge) {
            // The labels show the selection's ends; start 2 with length 3 shows 2 and 5.
            lblLow_[i]->setText(QString::number(start));
            lblHigh_[i]->setText(QString::number(start + laenge));
        });
    }
    for (int i = 0; i < 5; ++i) {
        cmbUndOder_[i] = new QComboBox(this);
        cmbUndOder_[i]->setObjectName(QStringLiteral("cmbUndOder"));
        cmbUndOder_[i]->setProperty("ControlIndex", i);
        cmbUndOder_[i]->setAutoFillBackground(true);
        // Joiner 4 stays out of the grid; it goes above the genre block.
        if (i < 4)
            raster->addWidget(cmbUndOder_[i], 2 * i + 1, 0);
        connect(cmbUndOder_[i], &QComboBox::currentIndexChanged, this, [this, i] { FaerbeUndOder(i); });
    }
    // A sixth operator combo serves the genre block. It joins the loop below for its object name,
    // properties and items, but has no slider to focus.
    cmbOp_[5] = new QComboBox(this);
    for (int i = 0; i < 6; ++i) {
        cmbOp_[i]->setObjectName(QStringLiteral("cmbOp"));
        cmbOp_[i]->setProperty("ControlIndex", i);
        cmbOp_[i]->addItems({QStringLiteral("="), QStringLiteral("<>")});
        if (i < 5)
            connect(cmbOp_[i], &QComboBox::activated, this, [this, i] { sldWerte_[i]->setFocus(); });
    }
    for (QComboBox* c : cmbUndOder_)
        c->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
    mitte->addLayout(raster, 3);

    auto* genreSpalte = new QVBoxLayout;
    genreSpalte->addWidget(cmbUndOder_[4]);
    auto* genreKopf = new QHBoxLayout;
    chkGenre_ = new QPushButton(QStringLiteral("Genre"), this);
    chkGenre_->setObjectName(QStringLiteral("chkGenre"));
    chkGenre_->setCheckable(true);
    chkGenre_->setAutoFillBackground(true);
    genreKopf->addWidget(chkGenre_);
    genreKopf->addWidget(cmbOp_[5]);
    genreSpalte->addLayout(genreKopf);
    lstGenre_ = new QListWidget(this);
    lstGenre_->setObjectName(QStringLiteral("lstGenre"));
    lstGenre_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    genreSpalte->addWidget(lstGenre_);
    connect(chkGenre_, &QPushButton::toggled, this, &frmBewertungenSuchen::SetzeGenreAn);
    mitte->addLayout(genreSpalte, 1);
    haupt->addLayout(mitte);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    const char* knopfTexte[] = {"Abbrechen", "OK"};
    for (int i = 0; i < 2; ++i) {
        cmdAktion_[i] = new QPushButton(QString::fromUtf8(knopfTexte[i]), this);
        cmdAktion_[i]->setObjectName(QStringLiteral("cmdAktion"));
        cmdAktion_[i]->setProperty("ControlIndex", i);
        knoepfe->addWidget(cmdAktion_[i]);
    }
    suchfenster::Knopfbilder(cmdAktion_[0], cmdAktion_[1], false);
    cmdAktion_[1]->setDefault(true);
    cmdAktion_[1]->setEnabled(false);
    haupt->addLayout(knoepfe);
    connect(cmdAktion_[0], &QPushButton::clicked, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
    connect(cmdAktion_[1], &QPushButton::clicked, this, &frmBewertungenSuchen::OK);
    connect(cmbSuchen_, &QComboBox::activated, this, &frmBewertungenSuchen::cmbSuchen_Click);
    connect(cmbSuchen_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // editingFinished is ignored while the drop-down list is open, so a pick from the list is
        // handled by cmbSuchen_Click alone.
        if (!cmbSuchen_->view()->isVisible())
            cmbSuchen_Validate();
    });

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(100);
    // The timer is not started here: showEvent starts it and hideEvent and closeEvent stop it, so
    // counting only runs while the window is shown.
    connect(timer1_, &QTimer::timeout, this, [this] { OhneAusnahme([this] { Timer1_Timer(); }); });

    basTools::ErfasseFormTexte(this);
    basTools::SetzeFormTexte(this, texte_);
    setWindowIcon(frmExplorer::ImageList1(QStringLiteral("Suchlisten")));
    setWindowTitle(QApplication::applicationDisplayName() + Text(2));
    try {
        // Category names replace the column names on the row toggles; an empty name, or a read
        // that throws, keeps the column name.
        const QStringList namen = basTools::HoleKatNamen();
        for (int i = 0; i < namen.size() && i < 5; ++i)
            if (!namen.at(i).isEmpty())
                chkBewertung_[i]->setText(namen.at(i));
    } catch (...) {
    }
    // Puts every row and the genre block into the off look before a stored state is applied.
    for (int i = 0; i < 5; ++i)
        SetzeZeileAn(i, false);
    SetzeGenreAn(false);
    for (int i = 0; i < 5; ++i)
        FaerbeUndOder(i);
    try {
        basTools::FuelleGenreListe(lstGenre_);
        FuelleSuchCombo();
        // Restores the state that closeEvent stored; an empty text leaves the fresh form
        // unchanged.
        SetzeFormZustand(basTools::HoleFormWert(this, -1, QString()));
    } catch (...) {
        ZeigeFehler();
    }
    setFixedSize(sizeHint().expandedTo(QSize(640, 320)));
}

frmBewertungenSuchen::~frmBewertungenSuchen()
{
    // QWidget's destructor hides the window, which takes the focus from the name field; the field
    // then reports editingFinished while this window's own members are already gone.
    cmbSuchen_->lineEdit()->removeEventFilter(this);
    // Every connection from a child to this window is cut too, so no lambda or slot reaches a
    // half-destroyed object.
    for (QObject* kind : findChildren<QObject*>())
        disconnect(kind, nullptr, this, nullptr);
}

// Finds a toolbar action by its key; an unknown key gives null.
QAction* frmBewertungenSuchen::Taste(const QString& key) const
{
    for (QAction* a : toolbar1_->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

void frmBewertungenSuchen::ZeigeFehler()
{
    basTools::ZeigeMsgBox(Systemmeldung::AktuelleFehlerbeschreibung(), QApplication::applicationDisplayName(), 0);
}

void frmBewertungenSuchen::SetzeZeileAn(int i, bool an)
{
    // An on row gets a green toggle and enabled controls; an off row keeps the application's
    // button colour and greys out its controls, including the joiner below it. For row 4 that
    // joiner is cmbUndOder_[4], which SetzeGenreAn also switches, so whichever call runs last
    // decides.
    QPalette p = chkBewertung_[i]->palette();
    p.setColor(QPalette::Button, an ? QColor(0, 0xFF, 0) : QApplication::palette().color(QPalette::Button));
    chkBewertung_[i]->setPalette(p);
    for (QWidget* w : {static_cast<QWidget*>(lblLow_[i]), static_cast<QWidget*>(lblHigh_[i]),
                       static_cast<QWidget*>(sldWerte_[i]), static_cast<QWidget*>(cmbOp_[i]),
                       static_cast<QWidget*>(cmbUndOder_[i])})
        w->setEnabled(an);
}

void frmBewertungenSuchen::SetzeGenreAn(bool an)
{
    QPalette p = chkGenre_->palette();
    p.setColor(QPalette::Button, an ? QColor(0, 0xFF, 0) : QApplication::palette().color(QPalette::Button));
    chkGenre_->setPalette(p);
    lstGenre_->setEnabled(an);
    cmbOp_[5]->setEnabled(an);
    cmbUndOder_[4]->setEnabled(an);
}

// Runs on every index change of joiner i, so the colour always matches the current choice.
void frmBewertungenSuchen::FaerbeUndOder(int i)
{
    QPalette p = cmbUndOder_[i]->palette();
    p.setColor(QPalette::Button, UndOderFarbe(cmbUndOder_[i]->currentIndex()));
    p.setColor(QPalette::Base, UndOderFarbe(cmbUndOder_[i]->currentIndex()));
    cmbUndOder_[i]->setPalette(p);
}

// Sets the shared anchor to where the drag began. It then moves slider i's position to the end and
// its selection to the span between the two values, and writes the span's ends to the labels.
void frmBewertungenSuchen::Ziehe(int i, int von, int bis)
{
    *anker_ = von;
    const planung::Bereich b = planung::Spanne(von, bis);
    sldWerte_[i]->SetzePosition(bis);
    sldWerte_[i]->SetzeAuswahl(b);
    lblLow_[i]->setText(QString::number(b.start));
    lblHigh_[i]->setText(QString::number(b.Ende()));
}

std::array<bewertungen::Zeile, 5> frmBewertungenSuchen::Zeilen() const
{
    // A snapshot of all five rows whatever their toggles; MachWhereString skips the rows that are
    // off.
    std::array<bewertungen::Zeile, 5> z;
    for (int i = 0; i < 5; ++i) {
        z[i].an = chkBewertung_[i]->isChecked();
        z[i].op = cmbOp_[i]->currentIndex();
        z[i].start = sldWerte_[i]->Auswahl().start;
        z[i].laenge = sldWerte_[i]->Auswahl().laenge;
        z[i].undOder = cmbUndOder_[i]->currentIndex();
    }
    return z;
}

bewertungen::Genres frmBewertungenSuchen::GewaehlteGenres() const
{
    bewertungen::Genres g;
    g.an = chkGenre_->isChecked();
    g.op = cmbOp_[5]->currentIndex();
    g.undOder = cmbUndOder_[4]->currentIndex();
    // The GenreIDs come from the user data of the selected list items.
    for (int i = 0; i < lstGenre_->count(); ++i)
        if (lstGenre_->item(i)->isSelected())
            g.ids << lstGenre_->item(i)->data(Qt::UserRole).toLongLong();
    return g;
}

QString frmBewertungenSuchen::MachWhereString() const { return bewertungen::MachWhereString(Zeilen(), GewaehlteGenres()); }

// An exact, case-sensitive match of item texts; -1 when no item matches.
int frmBewertungenSuchen::EintragInSuchCombo(const QString& name) const
{
    for (int i = 0; i < cmbSuchen_->count(); ++i)
        if (cmbSuchen_->itemText(i) == name)
            return i;
    return -1;
}

// ---- Live count and result ---------------------------------------------------------------

void frmBewertungenSuchen::Timer1_Timer()
{
    // Every tick refreshes the Save and Delete buttons. The count query runs only when the clause
    // differs from the last counted one, so an unchanged form costs no database access.
    const QString w = MachWhereString();
    const bool name = !cmbSuchen_->currentText().isEmpty();
    // Save needs a name and unsaved changes; Delete needs the typed name to be an existing entry.
    Taste(QStringLiteral("Speichern"))->setEnabled(name && geaendert_);
    Taste(QStringLiteral("Löschen"))->setEnabled(EintragInSuchCombo(cmbSuchen_->currentText()) >= 0);
    // An empty or unchanged clause keeps the current caption and OK state.
    if (w.isEmpty() || w == letzteBedingung_)
        return;
    letzteBedingung_ = w;
    // Any clause change marks the search as changed. SetzeFormZustand presets letzteBedingung_, so
    // applying a stored state does not count as a change.
    geaendert_ = true;
    const Takt takt;   // a held database is counted at the first tick after the hold
    try {
        jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT COUNT(*) FROM tblTitel " + w.toStdString());
        // No row counts as zero.
        const qint64 n = rs.Eof() ? 0 : rs.Fields(0).GetValue().AsInt();
        setWindowTitle(QApplication::applicationDisplayName() + Text(1) + QString::number(n) + QLatin1Char(']'));
        // OK is enabled only for a search that finds titles.
        cmdAktion_[1]->setEnabled(n != 0);
    } catch (...) {
        // When Takt reports the database as held back, the clause is forgotten so the next tick
        // counts again. Any other error stops the timer and is shown once.
        if (Takt::Zurueckgestellt()) {
            letzteBedingung_.clear();
            return;
        }
        timer1_->stop();
        ZeigeFehler();
    }
}

void frmBewertungenSuchen::ZeigeSuchErgebnis()
{
    const QString w = MachWhereString();
    frmMain* haupt = frmMain::Instanz();
    // When the clause matches the last result and ergebnis_ still points to a window, that window
    // is restored and raised instead of opening a second list.
    if (w == letzteErgebnisBedingung_ && ergebnis_) {
        // The frame is the MDI subwindow when the result sits in one, otherwise the result window
        // itself.
        QWidget* rahmen = qobject_cast<QMdiSubWindow*>(ergebnis_->parentWidget()) ? ergebnis_->parentWidget() : ergebnis_.data();
        rahmen->setWindowState(rahmen->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        rahmen->show();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(rahmen); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        rahmen->raise();
        return;
    }
    if (!haupt)
        return;
    const QString name = cmbSuchen_->currentText();
    // The new list's caption is the application name plus the search name, or plus Text(0) when
    // the search has no name.
    const QString kopf = QApplication::applicationDisplayName() + QStringLiteral(" - ") + (name.isEmpty() ? Text(0) : name);
    letzteErgebnisBedingung_ = w;
    ergebnis_ = haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                                  {{QStringLiteral("Ueberschrift"), kopf}, {QStringLiteral("Filter"), w}});
}

void frmBewertungenSuchen::OK()
{
    try {
        const QString name = cmbSuchen_->currentText();
        if (!name.isEmpty()) {
            // An unsaved name is inserted as a new search through validation. A known name with
            // changes asks the user: answer 0 saves, and stops here if saving fails; 1 goes on
            // unsaved; any other answer stays in the window.
            if (EintragInSuchCombo(name) < 0) {
                cmbSuchen_Validate();
            } else if (geaendert_) {
                const int a = basTools::ZeigeMsgBox(FuelleParameter(Text(3), QStringList{name.trimmed()}),
                                                    QApplication::applicationDisplayName(), 2,
                                                    QStringList{Text(6), Text(7), Text(8)}, 0);
                if (a == 0) {
                    if (!SpeichereSuche())
                        return;
                } else if (a != 1) {
                    return;
                }
            }
        }
        // The window (or its MDI frame) is hidden, not closed, so it can come back with its
        // settings.
        QWidget* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        rahmen->hide();
        ZeigeSuchErgebnis();
    } catch (...) {
        ZeigeFehler();
    }
}

// ---- State text --------------------------------------------------------------------------

QString frmBewertungenSuchen::GibFormZustand() const
{
    // Format: five rows "on;op;low label;start;length;high label;joiner" joined by tabs, then a CR
    // and the genre part "on;op;count;id;id…", then a CR, the name, a tab, and 1 or 0 for changed.
    QStringList zeilen;
    for (int i = 0; i < 5; ++i)
        zeilen << FuelleParameter(QStringLiteral("@1;@2;@3;@4;@5;@6;@7"),
                                  QStringList{QString::number(chkBewertung_[i]->isChecked() ? 1 : 0),
                                              QString::number(cmbOp_[i]->currentIndex()), lblLow_[i]->text(),
                                              QString::number(sldWerte_[i]->Auswahl().start),
                                              QString::number(sldWerte_[i]->Auswahl().laenge), lblHigh_[i]->text(),
                                              QString::number(cmbUndOder_[i]->currentIndex())});
    int gewaehlt = 0;
    QString ids;
    for (int i = 0; i < lstGenre_->count(); ++i)
        if (lstGenre_->item(i)->isSelected()) {
            ++gewaehlt;
            ids += QLatin1Char(';') + QString::number(lstGenre_->item(i)->data(Qt::UserRole).toLongLong());
        }
    // When every genre is selected only the count is kept, without IDs: 4 of 4 give "1;0;4", while
    // 2 of 4 with IDs 3 and 7 give "1;0;2;3;7".
    if (gewaehlt == lstGenre_->count())
        ids.clear();
    const QString genre = FuelleParameter(QStringLiteral("@1;@2;@3@4"),
                                          QStringList{QString::number(chkGenre_->isChecked() ? 1 : 0),
                                                      QString::number(cmbOp_[5]->currentIndex()),
                                                      QString::number(gewaehlt), ids});
    return zeilen.join(kTab) + kCR + genre + kCR + cmbSuchen_->currentText() + kTab + (geaendert_ ? QStringLiteral("1") : QStringLiteral("0"));
}

// Applies a state text in the GibFormZustand format; missing fields read as 0 or empty, so a short
// text still yields a usable form.
void frmBewertungenSuchen::SetzeFormZustand(const QString& text)
{
    if (text.isEmpty())
        return;
    // The timer is paused so no tick counts a half-applied state. It resumes when it was running
    // before or the window is visible.
    const bool lief = timer1_->isActive();
    timer1_->stop();
    const QStringList teile = text.split(kCR);
    const QStringList zeilen = teile.value(0).split(kTab);
    for (int i = 0; i < zeilen.size() && i < 5; ++i) {
        const QStringList w = zeilen.at(i).split(QLatin1Char(';'));
        // Each field is read with basTools::Val and cut to int; op and joiner become 0 unless the
        // field is exactly 1.
        auto zahl = [&](int k) { return static_cast<int>(basTools::Val(w.value(k))); };
        chkBewertung_[i]->setChecked(zahl(0) == 1);
        SetzeZeileAn(i, zahl(0) == 1);
        cmbOp_[i]->setCurrentIndex(zahl(1) == 1 ? 1 : 0);
        lblLow_[i]->setText(w.value(2));
        sldWerte_[i]->SetzePosition(zahl(3));
        sldWerte_[i]->SetzeAuswahl({zahl(3), zahl(4)});
        lblHigh_[i]->setText(w.value(5));
        cmbUndOder_[i]->setCurrentIndex(zahl(6) == 1 ? 1 : 0);
    }
    const QStringList g = teile.value(1).split(QLatin1Char(';'));
    // The genre block is touched only when the text has a genre part; a text with rows alone
    // leaves it as it was.
    if (teile.size() > 1) {
        const bool an = basTools::Val(g.value(0)) == 1;
        chkGenre_->setChecked(an);
        SetzeGenreAn(an);
        cmbOp_[5]->setCurrentIndex(basTools::Val(g.value(1)) == 1 ? 1 : 0);
        // The genres chosen when the state was written: none, these, or (count without ids) all.
        const int anzahl = static_cast<int>(basTools::Val(g.value(2)));
        lstGenre_->clearSelection();
        // Three fields or fewer means no IDs followed the count. Otherwise each stored ID selects
        // its entry, and IDs no longer in the list are passed over.
        if (anzahl > 0 && g.size() <= 3) {
            lstGenre_->selectAll();
        } else {
            for (int k = 3; k < g.size(); ++k) {
                const qint64 id = static_cast<qint64>(basTools::Val(g.at(k)));
                for (int j = 0; j < lstGenre_->count(); ++j)
                    if (lstGenre_->item(j)->data(Qt::UserRole).toLongLong() == id) {
                        lstGenre_->item(j)->setSelected(true);
                        break;
                    }
            }
        }
    }
    const QStringList name = teile.value(2).split(kTab);
    cmbSuchen_->setEditText(name.value(0));
    geaendert_ = name.value(1) == QLatin1String("1");
    // The restored clause counts as already seen, so the next tick neither marks the search
    // changed nor counts it again.
    letzteBedingung_ = MachWhereString();
    if (lief || isVisible())
        timer1_->start();
}

// ---- Saved searches ----------------------------------------------------------------------

void frmBewertungenSuchen::FuelleSuchCombo()
{
    // Reloads the category's saved searches, sorted by locale-aware name, with each item carrying
    // its CrossqueryID as data. The typed text survives the refill, and no entry stays selected.
    const QString text = cmbSuchen_->currentText();
    // The shared recordset is closed first if it is still open, and closed again once read.
    if (DB().rsSuchenAuswahl.IsOpen())
        DB().rsSuchenAuswahl.Close();
    DB().SuchenAuswahl(jet::Value(kKategorie.toStdString()));
    QList<QPair<QString, qint64>> eintraege;
    for (jet::Recordset& rs = DB().rsSuchenAuswahl; !rs.Eof(); rs.MoveNext())
        eintraege.push_back({jet::ToQString(rs.Fields("SuchName").GetValue()), rs.Fields("CrossqueryID").GetValue().AsInt()});
    DB().rsSuchenAuswahl.Close();
    std::sort(eintraege.begin(), eintraege.end(),
              [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    cmbSuchen_->clear();
    for (const auto& [name, id] : eintraege)
        cmbSuchen_->addItem(name, id);
    cmbSuchen_->setCurrentIndex(-1);
    cmbSuchen_->setEditText(text);
}

void frmBewertungenSuchen::cmbSuchen_Validate()
{
    const QString text = cmbSuchen_->currentText();
    // Does nothing for an empty name, or while sperre_ is set during this window's own combo
    // updates.
    if (text.isEmpty() || sperre_)
        return;
    try {
        const QString n = text.trimmed();
        const int da = EintragInSuchCombo(n);
        if (da >= 0) {
            // An existing name is chosen, neither loaded nor overwritten.
            sperre_ = true;
            cmbSuchen_->setCurrentIndex(da);
            sperre_ = false;
            return;
        }
        // The stored data is the state text, CRLF, then the WHERE clause; cmbSuchen_Click reads
        // back only the part before the CRLF.
        const QString daten = GibFormZustand() + kCRLF + MachWhereString();
        DB().TitelDB.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES (?, ?, 2)",
                             {jet::Value(n.toStdString()), jet::Value(daten.toStdString())});
        // sperre_ keeps the index and text changes of the refill from reaching cmbSuchen_Click or
        // this method again.
        sperre_ = true;
        FuelleSuchCombo();
        cmbSuchen_->setCurrentIndex(EintragInSuchCombo(n));
        cmbSuchen_->setEditText(n);
        sperre_ = false;
        // A freshly inserted search holds the current form, so it counts as saved.
        geaendert_ = false;
    } catch (...) {
        // The lock is released on failure too, so it never stays set.
        sperre_ = false;
        ZeigeFehler();
    }
}

void frmBewertungenSuchen::cmbSuchen_Click(int index)
{
    // Ignored during this window's own updates and for the -1 index of an empty choice.
    if (sperre_ || index < 0)
        return;
    try {
        jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT SuchDaten FROM tblCrossquery WHERE CrossqueryID = ?",
                                                       {jet::Value(cmbSuchen_->itemData(index).toLongLong())});
        // An ID with no row left loads nothing.
        if (rs.Eof())
            return;
        const QString daten = jet::ToQString(rs.Fields(0).GetValue());
        sperre_ = true;
        // Only the state text before the first CRLF is applied; a text without CRLF is applied
        // whole.
        SetzeFormZustand(daten.left(daten.indexOf(kCRLF) < 0 ? daten.size() : daten.indexOf(kCRLF)));
        sperre_ = false;
    } catch (...) {
        sperre_ = false;
        ZeigeFehler();
    }
}

bool frmBewertungenSuchen::SpeichereSuche()
{
    // Returns whether the search ended up stored. A new name goes through cmbSuchen_Validate,
    // which clears geaendert_ only on success; a known name is updated by its CrossqueryID.
    const QString name = cmbSuchen_->currentText();
    if (name.isEmpty())
        return false;
    const int i = EintragInSuchCombo(name);
    if (i < 0) {
        // A name that is no entry yet becomes a new saved search.
        cmbSuchen_Validate();
        return !geaendert_;
    }
    const QString daten = GibFormZustand() + kCRLF + MachWhereString();
    const std::int64_t n = DB().TitelDB.Execute("UPDATE tblCrossquery SET SuchDaten = ? WHERE CrossqueryID = ?",
                                                {jet::Value(daten.toStdString()),
                                                 jet::Value(cmbSuchen_->itemData(i).toLongLong())});
    // Anything other than exactly one updated row is reported with the name and counts as not
    // saved.
    if (n != 1) {
        basTools::ZeigeMsgBox(FuelleParameter(Text(5), QStringList{name}), QApplication::applicationDisplayName(), 0);
        return false;
    }
    geaendert_ = false;
    return true;
}

void frmBewertungenSuchen::Loeschen()
{
    const int i = EintragInSuchCombo(cmbSuchen_->currentText());
    if (i < 0)
        return;
    const QString name = cmbSuchen_->itemText(i);
    // Only answer 0 deletes; then the combo is refilled empty under sperre_ and the form starts
    // over.
    if (basTools::ZeigeMsgBox(FuelleParameter(Text(4), QStringList{name}), QApplication::applicationDisplayName(), 2,
                              QStringList{Text(6), Text(7)}, 1) != 0)
        return;
    DB().TitelDB.Execute("DELETE FROM tblCrossquery WHERE CrossqueryID = ?", {jet::Value(cmbSuchen_->itemData(i).toLongLong())});
    sperre_ = true;
    cmbSuchen_->setEditText(QString());
    FuelleSuchCombo();
    sperre_ = false;
    NeueSuche();
}

void frmBewertungenSuchen::NeueSuche()
{
    // Empties the name, fills the genre list again, and resets every row, the genre toggle and all
    // combos to index 0.
    cmbSuchen_->setCurrentIndex(-1);
    cmbSuchen_->setEditText(QString());
    basTools::FuelleGenreListe(lstGenre_);
    for (int i = 0; i < 5; ++i) {
        chkBewertung_[i]->setChecked(false);
        SetzeZeileAn(i, false);
        sldWerte_[i]->SetzeAuswahl({0, 0});
        lblLow_[i]->setText(QStringLiteral("0"));
        lblHigh_[i]->setText(QStringLiteral("0"));
    }
    chkGenre_->setChecked(false);
    SetzeGenreAn(false);
    for (QComboBox* c : cmbOp_)
        c->setCurrentIndex(0);
    for (QComboBox* c : cmbUndOder_)
        c->setCurrentIndex(0);
}

void frmBewertungenSuchen::Toolbar1_ButtonClick(const QString& key)
{
    try {
        // Sammelliste opens the result only when the form yields a clause.
        if (key == QLatin1String("Neu"))
            NeueSuche();
        else if (key == QLatin1String("Speichern"))
            SpeichereSuche();
        else if (key == QStringLiteral("Löschen"))
            Loeschen();
        else if (key == QLatin1String("Sammelliste") && !MachWhereString().isEmpty())
            ZeigeSuchErgebnis();
    } catch (...) {
        ZeigeFehler();
    }
}

// ---- Life --------------------------------------------------------------------------------

bool frmBewertungenSuchen::eventFilter(QObject* o, QEvent* e)
{
    // Enter in the name box confirms the name; it never loads an entry.
    if (o == cmbSuchen_->lineEdit() && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            cmbSuchen_Validate();
            // Returning true consumes the key, so the combo does not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void frmBewertungenSuchen::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The stored place is the frame's, which the window has only once it is shown in it.
    if (!platzGeladen_) {
        platzGeladen_ = true;
        Fensterrahmen::LadeRahmenPos(this, false);
    }
    // Counting resumes on every showing, after hideEvent stopped it.
    timer1_->start();
}

void frmBewertungenSuchen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The background is tiled again for the new size.
    suchfenster::Hintergrund(this);
}

void frmBewertungenSuchen::hideEvent(QHideEvent* e)
{
    timer1_->stop();
    QWidget::hideEvent(e);
}

void frmBewertungenSuchen::closeEvent(QCloseEvent* e)
{
    timer1_->stop();
    // The frame's position and the form state are stored at close; the constructor reads the state
    // back through HoleFormWert.
    Fensterrahmen::SpeichereRahmenPos(this);
    basTools::SetzeFormWert(this, GibFormZustand());
    QWidget::closeEvent(e);
}
