/*
 * Edits one lookup table in a tree view with a toolbar, a search combo and one line edit that
 * floats over the tree's viewport as a cell editor. InitTab checks the table and key column, loads
 * a VTabsDaten, wraps it in a VTabsModell and fills the grid. Typing, Enter or a double click
 * opens the cell editor, Enter commits through SpeichereZelle, and a merge there fills the grid
 * again. The clean-up deletes unused entries and reloads. Message boxes let the event loop run, so
 * speichert_ and loescht_ mark a running save or clean-up and block the handlers that would
 * interfere.
 */
#include "grids/frmVTabsBearbeiten.h"
#include "core/mainwindow/Fensterrahmen.h"
#include "core/Fensterlauf.h"

#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmMsgBox.h"

#include "common/clsMousePointer.h"
#include "jet/Error.h"
#include "jet/Recordset.h"
#include "jet/QtValue.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Sizes given in twips are divided by this to get pixels, e.g. 9600 / 15 = 640 and 7050 / 15 = 470
// for the starting window size.
constexpr int kTwips = 15;
// Most words the search history holds; NimmInVerlauf drops the oldest, at index 0, before adding
// past this count.
constexpr int kVerlauf = 10;

// A function-local static, so every window shares one replaceable beep target, and it exists
// before any window does.
std::function<void()>& PiepZiel()
{
    static std::function<void()> ziel;
    return ziel;
}

} // namespace

void frmVTabsBearbeiten::SetzePiep(std::function<void()> piep) { PiepZiel() = std::move(piep); }

// An empty target falls back to the system beep.
void frmVTabsBearbeiten::Piep()
{
    if (PiepZiel())
        PiepZiel()();
    else
        QApplication::beep();
}

frmVTabsBearbeiten::frmVTabsBearbeiten(QWidget* parent)
    : QWidget(parent),
      tbr_(new QToolBar(this)),
      cmbSuchen_(new QComboBox(this)),
      flxGrid_(new QTreeView(this)),
      txtCellEditor_(nullptr)
{
    clsMousePointer zeiger;
    zeiger.SetPointer(11);
    setObjectName(QStringLiteral("frmVTabsBearbeiten"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(9600 / kTwips, 7050 / kTwips);

    tbr_->setObjectName(QStringLiteral("TBR"));
    tbr_->setIconSize(QSize(16, 16));
    // Makes one toolbar action whose object name is its key; Taste later finds actions by that
    // name.
    const auto taste = [&](const char* schluessel, const QString& tipp, QStyle::StandardPixmap bild) {
        QAction* a = tbr_->addAction(style()->standardIcon(bild), QString());
        a->setObjectName(QString::fromUtf8(schluessel));
        a->setToolTip(tipp);
        return a;
    };
    connect(taste("AlleAuf", QStringLiteral("alle aufklappen"), QStyle::SP_ArrowDown), &QAction::triggered, this,
            &frmVTabsBearbeiten::AlleAuf);
    connect(taste("AlleZu", QStringLiteral("alle zuklappen"), QStyle::SP_ArrowUp), &QAction::triggered, this,
            &frmVTabsBearbeiten::AlleZu);
    connect(taste("AlleOhneTitelLöschen", QString(), QStyle::SP_TrashIcon), &QAction::triggered, this,
            &frmVTabsBearbeiten::LoescheAlleOhneTitel);
    connect(taste("Suchen", QString(), QStyle::SP_FileDialogContentsView), &QAction::triggered, this,
            &frmVTabsBearbeiten::Suchen);

    cmbSuchen_->setObjectName(QStringLiteral("cmbSuchen"));
    cmbSuchen_->setEditable(true);
    cmbSuchen_->setInsertPolicy(QComboBox::NoInsert);
    cmbSuchen_->setFixedWidth(4695 / kTwips);
    // The filter on the combo's line edit is what lets Return, Enter and Tab start a search and
    // focus changes update the history.
    cmbSuchen_->lineEdit()->installEventFilter(this);
    tbr_->addWidget(cmbSuchen_);
    connect(cmbSuchen_, &QComboBox::editTextChanged, this, &frmVTabsBearbeiten::SucheNeu);
    connect(cmbSuchen_, &QComboBox::activated, this, &frmVTabsBearbeiten::SucheNeu);

    flxGrid_->setObjectName(QStringLiteral("flxGrid"));
    flxGrid_->setExpandsOnDoubleClick(false);
    // No built-in editing: the grid's cells are only edited through txtCellEditor_, which
    // eventFilter and the double click open.
    flxGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxGrid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    flxGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    flxGrid_->setUniformRowHeights(true);
    flxGrid_->header()->setStretchLastSection(false);
    flxGrid_->setAllColumnsShowFocus(false);
    flxGrid_->installEventFilter(this);
    connect(flxGrid_, &QTreeView::doubleClicked, this, [this] { ShowCellEditor(); });

    // A child of the viewport, so the viewport-relative rectangles from visualRect place it
    // straight over a cell.
    txtCellEditor_ = new QLineEdit(flxGrid_->viewport());
    txtCellEditor_->setObjectName(QStringLiteral("txtCellEditor"));
    txtCellEditor_->setFrame(false);
    txtCellEditor_->setStyleSheet(QStringLiteral("background-color: rgb(250, 230, 186);"));
    txtCellEditor_->hide();
    txtCellEditor_->installEventFilter(this);
    // A scroll keeps the open editor over its cell.
    const auto folgen = [this] {
        if (txtCellEditor_->isVisible())
            PlatziereEditor();
    };
    connect(flxGrid_->verticalScrollBar(), &QScrollBar::valueChanged, this, folgen);
    connect(flxGrid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, folgen);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbr_);
    layout->addWidget(flxGrid_, 1);

    basTools::SetzeFormTexte(this, texte_);
    basTools::ErfasseFormTexte(this);
    // Pads the texts with empty strings up to at least 34 entries, the highest index used being
    // 33.
    texte_.resize(std::max<qsizetype>(texte_.size(), 34));
    setWindowTitle(QApplication::applicationName() + Text(14));
    cmbSuchen_->lineEdit()->setPlaceholderText(Text(33));
    // Stays off until the search box has text; SucheNeu switches it with every edit.
    Taste(QStringLiteral("Suchen"))->setEnabled(false);
    ZeigeSuchzustand();
}

void frmVTabsBearbeiten::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The stored place is the frame's, which the window has only once it is shown in it.
    if (!platzGeladen_) {
        platzGeladen_ = true;
        Fensterrahmen::LadeRahmenPos(this, true);
    }
}

frmVTabsBearbeiten::~frmVTabsBearbeiten()
{
    // The model reads the data: it goes first.
    flxGrid_->setModel(nullptr);
}

// Linear search of the toolbar's actions by object name; nullptr when no action has it. The
// callers use "Suchen" directly, which the constructor always creates.
QAction* frmVTabsBearbeiten::Taste(const QString& schluessel) const
{
    for (QAction* a : tbr_->actions())
        if (a->objectName() == schluessel)
            return a;
    return nullptr;
}

// Shows the number and description that Systemmeldung holds as the current error, separated by a
// carriage return.
void frmVTabsBearbeiten::ZeigeFehler()
{
    basTools::ZeigeMsgBox(QStringLiteral("Nr: %1\r%2")
                              .arg(Systemmeldung::AktuelleFehlernummer())
                              .arg(Systemmeldung::AktuelleFehlerbeschreibung()),
                          windowTitle(), 4);
}

void frmVTabsBearbeiten::Schliessen()
{
    Fensterrahmen::SchliesseMitRahmen(this);
}

void frmVTabsBearbeiten::InitTab(QString vTab, QString vID, QString vAnzgFelder)
{
    try {
        tabelle_ = vTab;
        // The window's caption suffix per table; a table not listed here adds nothing to the
        // title.
        static const struct {
            const char* tabelle;
            int text;
        } kCaptions[] = {{"tblAlben", 22}, {"tblID3Genres", 21}, {"tblInterpreten", 20}, {"tblKomponisten", 19}};
        for (const auto& c : kCaptions)
            if (vTab == QLatin1String(c.tabelle)) {
                tabCaption_ = Text(c.text);
                setWindowTitle(windowTitle() + QLatin1Char(' ') + tabCaption_);
            }
        const auto art = grids::VTabsDaten::ArtVonTabelle(vTab);
        // Rejects a table that is not a lookup type, or a key column that is not that type's key.
        // The throw lands in the catch below and shows the error box.
        if (!art || vID != QLatin1String(grids::LookupService::TabelleVon(*art).schluessel))
            throw std::invalid_argument("not a lookup table: " + vTab.toStdString());
        bool leer = false;
        {
            // The view has no model yet: the windows can be drawn as the pointer goes up. It stays
            // up until the grid is filled.
            clsMousePointer zeiger;
            zeiger.SetPointer(11);
            daten_ = std::make_unique<grids::VTabsDaten>(DB().TitelDB, *art, vAnzgFelder.split(QLatin1Char(',')));
            daten_->Lade();
            modell_ = std::make_unique<grids::VTabsModell>(*daten_);
            flxGrid_->setModel(modell_.get());
            // Moving the current cell cancels the open editor, except while a save refills the
            // grid and moves the current cell itself.
            connect(flxGrid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
                if (!speichert_)
                    HideCellEditor(true);
            });
            leer = daten_->Eintraege().isEmpty();
            if (!leer)
                FuelleVTabGrid();
        }
        // An empty table is reported, and the close is queued so it runs after InitTab has
        // returned to its caller.
        if (leer) {
            basTools::ZeigeMsgBox(vTab + Text(18), QApplication::applicationName() + Text(17), 4, std::nullopt, -1);
            QTimer::singleShot(0, this, &frmVTabsBearbeiten::Schliessen);
            return;
        }
    } catch (...) {
        ZeigeFehler();
    }
}

void frmVTabsBearbeiten::FuelleVTabGrid()
{
    // Repaints stay off while the model is renewed and sized; they come back on at the end.
    flxGrid_->setUpdatesEnabled(false);
    modell_->Neu();

    static const QHash<QString, int> kFeldCaptions = {
        {QStringLiteral("AlbumName"), 29}, {QStringLiteral("IndustrieNummer"), 28}, {QStringLiteral("Label"), 27},
        {QStringLiteral("LCNR"), 26},      {QStringLiteral("Genre"), 25},           {QStringLiteral("Interpret"), 24},
        {QStringLiteral("Komponist"), 23}};
    // Column 0 holds the tree's expander and gets no heading. A field missing from kFeldCaptions
    // asks for Text(-1) and so gets an empty heading.
    QStringList ueberschriften{QString()};
    for (const QString& f : daten_->Felder())
        ueberschriften << Text(kFeldCaptions.value(f, -1));
    // The priority's caption is the user's name of the first rating: header data only.
    ueberschriften << Text(31) << Text(30) << basTools::HoleKatNamen().value(0);
    modell_->SetzeUeberschriften(ueberschriften);
    // Widths and collapsing come after the headings, because SetzeBreiten measures the header
    // texts.
    SetzeBreiten();
    AlleZu();
    flxGrid_->setToolTip(Text(daten_->Art() == grids::LookupService::Art::Genre ? 16 : 15));
    // Not before the headings and widths: the windows are drawn as the pointer goes up, and the
    // view would show its entries under an empty header until the work ends. The openings and
    // the clean-up have the pointer up already.
    clsMousePointer zeiger;
    zeiger.SetPointer(11);
    flxGrid_->setUpdatesEnabled(true);
}

void frmVTabsBearbeiten::SetzeBreiten()
{
    const QFontMetrics fm(flxGrid_->font());
    const int rand = 2 * flxGrid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    const auto breite = [&](const QString& t) { return fm.horizontalAdvance(t) + rand; };
    const int n = modell_->FeldSpalten();
    flxGrid_->setColumnWidth(0, 300 / kTwips + flxGrid_->indentation());
    for (int i = 0; i < n; ++i) {
        // Each field column is as wide as the widest of its field name, its heading and every
        // entry's value, plus the focus margin on both sides and 8 pixels.
        int b = std::max(breite(daten_->Felder()[i]), breite(modell_->headerData(i + 1, Qt::Horizontal).toString()));
        for (const auto& e : daten_->Eintraege())
            b = std::max(b, breite(e.werte[i]));
        flxGrid_->setColumnWidth(i + 1, b);
    }
    // The title column over the first 200 titles of the table: opening stays fast on a large
    // database, and a longer title is still readable in its tool tip-free cell by widening.
    int titel = breite(modell_->headerData(n + 1, Qt::Horizontal).toString());
    // Only the first 200 titles by TitelID are measured.
    jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT TagTitel FROM tblTitel ORDER BY TitelID LIMIT 200", {},
                                                   jet::LockType::ReadOnly);
    for (; !rs.Eof(); rs.MoveNext())
        titel = std::max(titel, breite(jet::ToQString(rs.Fields(0).GetValue())));
    flxGrid_->setColumnWidth(n + 1, titel);
    // Column layout with n fields: 0 expander, 1..n fields, n+1 title, n+2 a number column sized
    // for " 9999 ", n+3 the priority.
    flxGrid_->setColumnWidth(n + 2, breite(QStringLiteral(" 9999 ")));
    flxGrid_->setColumnWidth(n + 3, std::max(breite(QStringLiteral(" Vorrang ")),
                                             breite(modell_->headerData(n + 3, Qt::Horizontal).toString())));
}

void frmVTabsBearbeiten::AlleAuf()
{
    if (modell_)
        flxGrid_->expandAll();
}

void frmVTabsBearbeiten::AlleZu()
{
    if (!modell_)
        return;
    // The current entry's row is kept, and on a title row column 1 is used, because only entry
    // rows remain once the tree is collapsed.
    const QModelIndex i = flxGrid_->currentIndex();
    const int zeile = grids::VTabsModell::EintragZeile(i);
    const int spalte = grids::VTabsModell::IstTitel(i) ? 1 : i.column();
    HideCellEditor(true);
    // The widths are read before Zuklappen and set again afterwards, so the columns keep the
    // widths they had.
    QVector<int> breiten;
    for (int c = 0; c < modell_->columnCount(); ++c)
        breiten << flxGrid_->columnWidth(c);
    modell_->Zuklappen();
    for (int c = 0; c < breiten.size(); ++c)
        flxGrid_->setColumnWidth(c, breiten[c]);
    if (zeile >= 0)
        flxGrid_->setCurrentIndex(modell_->index(zeile, std::max(spalte, 0)));
}

// ---- search -----------------------------------------------------------------------------------

void frmVTabsBearbeiten::SucheNeu()
{
    // Any change of the word starts the next search from the first entry again.
    weiter_ = false;
    Taste(QStringLiteral("Suchen"))->setEnabled(!cmbSuchen_->currentText().isEmpty());
    ZeigeSuchzustand();
}

void frmVTabsBearbeiten::ZeigeSuchzustand()
{
    QAction* a = Taste(QStringLiteral("Suchen"));
    a->setIcon(style()->standardIcon(weiter_ ? QStyle::SP_ArrowForward : QStyle::SP_FileDialogContentsView));
    a->setToolTip(Text(weiter_ ? 4 : 3));
}

void frmVTabsBearbeiten::NimmInVerlauf()
{
    const QString wort = cmbSuchen_->currentText();
    // Empty words and words already in the list, compared exactly and with case, are not added.
    if (wort.isEmpty() || cmbSuchen_->findText(wort, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    // Blocks the combo's signals so addItem and setEditText do not reach SucheNeu. weiter_ is
    // still saved and restored around the change.
    const QSignalBlocker sperre(cmbSuchen_);
    const bool weiter = weiter_;
    if (cmbSuchen_->count() >= kVerlauf)
        cmbSuchen_->removeItem(0);
    cmbSuchen_->addItem(wort);
    cmbSuchen_->setEditText(wort);
    weiter_ = weiter;
}

void frmVTabsBearbeiten::Suchen()
{
    if (!modell_ || loescht_)
        return;
    AlleZu();
    const QString wort = cmbSuchen_->currentText();
    NimmInVerlauf();
    const auto& eintraege = daten_->Eintraege();
    int start = 0;
    // While continuing, the search starts after the current entry's row. With the current entry at
    // row 4 it starts at row 5 and never wraps back to row 0.
    if (weiter_)
        start = grids::VTabsModell::EintragZeile(flxGrid_->currentIndex()) + 1;
    for (int i = start; i < eintraege.size(); ++i) {
        // A match anywhere in the name, letter case aside; the word's characters are literal.
        if (eintraege[i].werte.value(0).contains(wort, Qt::CaseInsensitive)) {
            weiter_ = true;
            const QModelIndex treffer = modell_->index(i, 1);
            flxGrid_->setCurrentIndex(treffer);
            flxGrid_->scrollTo(treffer, QAbstractItemView::PositionAtTop);
            ZeigeSuchzustand();
            return;
        }
    }
    // No match from the start row to the end: beep and reset, so the next search starts at the
    // top.
    Piep();
    weiter_ = false;
    ZeigeSuchzustand();
}

// ---- cell editor ------------------------------------------------------------------------------

void frmVTabsBearbeiten::ShowCellEditor()
{
    if (!modell_)
        return;
    const QModelIndex i = flxGrid_->currentIndex();
    // Only the field columns 1..FeldSpalten of an entry row can be edited. Title rows, the
    // expander column and the trailing columns are ignored.
    if (!i.isValid() || grids::VTabsModell::IstTitel(i) || i.column() < 1 || i.column() > modell_->FeldSpalten())
        return;
    flxGrid_->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
    const qint64 schluessel = i.data(grids::VTabsModell::kSchluesselRolle).toLongLong();
    // Standard genres and the kept entries without a name stay as they are: every title (and
    // every title scanned later) that points at them would change with them.
    if (!daten_->Editierbar(schluessel)) {
        Piep();
        return;
    }
    // Key, row and column are stored for SpeichereZelle and PlatziereEditor, which work on them
    // after the current cell may have moved.
    editSchluessel_ = schluessel;
    editZeile_ = i.row();
    editSpalte_ = i.column();
    txtCellEditor_->setText(i.data().toString());
    PlatziereEditor();
    txtCellEditor_->show();
    txtCellEditor_->raise();
    txtCellEditor_->setFocus();
    txtCellEditor_->selectAll();
}

void frmVTabsBearbeiten::PlatziereEditor()
{
    // The cell's rectangle is taken anew on each call, which is why the scroll bars call this.
    const QRect r = flxGrid_->visualRect(modell_->index(editZeile_, editSpalte_));
    txtCellEditor_->setGeometry(r);
}

void frmVTabsBearbeiten::HideCellEditor(bool Cancel)
{
    if (!txtCellEditor_->isVisible())
        return;
    // Without Cancel the typed text is only put into the model's display; nothing is written to
    // the database.
    if (!Cancel && modell_ && editZeile_ >= 0)
        modell_->SetzeAnzeige(editZeile_, editSpalte_, txtCellEditor_->text());
    // Focus is handed back to the grid only if the editor had it, so a hide caused by a click
    // elsewhere does not take the focus away.
    const bool fokus = txtCellEditor_->hasFocus();
    txtCellEditor_->hide();
    if (fokus)
        flxGrid_->setFocus();
}

bool frmVTabsBearbeiten::SpeichereZelle()
{
    // With no data or no edited key it reports true, so the caller hides the editor as cancelled.
    if (!daten_ || editSchluessel_ < 0)
        return true;
    const QString text = txtCellEditor_->text();
    // The merge asks and fills the grid again, both letting the loop run: the window stays until
    // the commit has ended.
    const Fensterlauf lauf(this);
    speichert_ = true;
    // Resets speichert_ on every way out of this method, including the early returns and
    // exceptions.
    struct Ende {
        bool& b;
        ~Ende() { b = false; }
    } ende{speichert_};
    qint64 ziel = -1;
    grids::VTabsDaten::Ergebnis e;
    try {
        // Field index is the grid column minus 1, the expander column. The merge question has two
        // buttons, and only the first, index 0, agrees to the merge.
        e = daten_->SpeichereZelle(editSchluessel_, editSpalte_ - 1, text, [&](const QString& t) {
            return basTools::ZeigeMsgBox(t.toUpper() + Text(2), windowTitle(), 2, QStringList{Text(1), Text(0)}, 0) == 0;
        }, &ziel);
    } catch (const grids::VTabsDaten::KeineZahl&) {
        basTools::ZeigeMsgBox(text + Text(32), windowTitle(), 3);
        return true;
    } catch (...) {
        ZeigeFehler();
        return true;
    }
    // Stored: false makes the Enter handler hide the editor without Cancel, so the cell keeps
    // showing the new text.
    if (e == grids::VTabsDaten::Ergebnis::Gespeichert)
        return false;
    // After a merge the old rows are gone, so the grid is filled again and the entry that took the
    // merge, `ziel`, becomes current and expanded to its titles.
    if (e == grids::VTabsDaten::Ergebnis::Zusammengefuehrt) {
        HideCellEditor(true);
        try {
            FuelleVTabGrid();
        } catch (...) {
            ZeigeFehler();
            return true;
        }
        const int zeile = daten_->ZeileVon(ziel);
        if (zeile >= 0) {
            const QModelIndex i = modell_->index(zeile, 1);
            flxGrid_->setCurrentIndex(i);
            flxGrid_->expand(modell_->index(zeile, 0));
            flxGrid_->scrollTo(i, QAbstractItemView::PositionAtTop);
        }
    }
    return true;
}

// ---- clean-up ---------------------------------------------------------------------------------

void frmVTabsBearbeiten::LoescheAlleOhneTitel()
{
    if (!daten_ || loescht_)
        return;
    const bool genres = daten_->Art() == grids::LookupService::Art::Genre;
    const QString frage = Text(13) + tabCaption_.toUpper() + (genres ? Text(12) : QString()) + Text(11) + u'\r' + Text(10);
    // The window stays while the clean-up lets the loop run (its question): a close that comes
    // meanwhile, its own or the main window's, even in the turn that takes the answer, is made
    // once the clean-up has ended. The answer given is carried out.
    const Fensterlauf lauf(this);
    if (basTools::ZeigeMsgBox(frage, windowTitle(), 2, QStringList{Text(9), Text(8)}, 1) != 0)
        return;
    loescht_ = true;
    struct Ende {
        bool& b;
        ~Ende() { b = false; }
    } ende{loescht_};
    HideCellEditor(true);
    const QModelIndex aktuell = flxGrid_->currentIndex();
    // The key of the current entry is read from column 1 of its row, so it can be found again
    // after the reload, even if it was on a title row.
    const qint64 bleibt = aktuell.isValid() ? modell_->index(grids::VTabsModell::EintragZeile(aktuell), 1)
                                                  .data(grids::VTabsModell::kSchluesselRolle)
                                                  .toLongLong()
                                            : -1;
    clsMousePointer zeiger;
    zeiger.SetPointer(11);
    try {
        // The callback reports each deleted name while the deletion runs; the returned count is
        // reported at the end.
        const int n = daten_->LoescheAlleOhneTitel(
            [&](const QString& name) { basTools::ZeigeMeldung(name + Text(genres ? 7 : 6)); });
        basTools::ZeigeMeldung(QString::number(n) + Text(5));
    } catch (...) {
        ZeigeFehler();
    }
    // A window about to close is not filled again.
    if (lauf.Gestoppt())
        return;
    try {
        daten_->Lade();
        FuelleVTabGrid();
    } catch (...) {
        ZeigeFehler();
        return;
    }
    // The entry the user stood on stays current where it is still there.
    if (const int zeile = daten_->ZeileVon(bleibt); zeile >= 0) {
        flxGrid_->setCurrentIndex(modell_->index(zeile, 1));
        flxGrid_->scrollTo(flxGrid_->currentIndex(), QAbstractItemView::PositionAtTop);
    }
}

// ---- edit commands ----------------------------------------------------------------------------

void frmVTabsBearbeiten::EditMenu(const QString& aktion)
{
    try {
        // Commands act on whichever widget has the focus; for other widgets nothing happens apart
        // from the clipboard being cleared.
        QWidget* aktiv = QApplication::focusWidget();
        QClipboard* ablage = QApplication::clipboard();
        QLineEdit* suche = cmbSuchen_->lineEdit();
        if (aktion == QLatin1String("Kopieren")) {
            // The clipboard is cleared first, so copying with nothing selected leaves it empty
            // rather than keeping older content.
            ablage->clear();
            if (aktiv == txtCellEditor_) {
                if (txtCellEditor_->hasSelectedText())
                    ablage->setText(txtCellEditor_->selectedText());
            } else if (aktiv == flxGrid_ && flxGrid_->currentIndex().isValid()) {
                ablage->setText(flxGrid_->currentIndex().data().toString());
            }
        } else if (aktion == QLatin1String("Ausschneiden")) {
            ablage->clear();
            if (aktiv == txtCellEditor_ && txtCellEditor_->hasSelectedText())
                txtCellEditor_->cut();
        } else if (aktion == QStringLiteral("Einfügen")) {
            // Pasting goes into the cell editor or into the search box's line edit, whether the
            // focus is on that line edit or on the combo itself.
            if (aktiv == txtCellEditor_)
                txtCellEditor_->insert(ablage->text());
            else if (aktiv == suche || aktiv == cmbSuchen_)
                suche->insert(ablage->text());
        }
    } catch (...) {
        ZeigeFehler();
    }
}

// ---- events -----------------------------------------------------------------------------------

bool frmVTabsBearbeiten::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCellEditor_) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            // During a running save Enter is swallowed without a second commit. Otherwise a
            // successful store hides the editor without Cancel, and a merge or failure hides it
            // cancelled.
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                if (!speichert_)
                    HideCellEditor(SpeichereZelle());
                return true;
            }
            if (k == Qt::Key_Escape) {
                HideCellEditor(true);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !speichert_) {
            // Leaving the box keeps the text in the cell, unstored: only Enter stores.
            HideCellEditor(false);
        }
    } else if (watched == flxGrid_ && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const int k = ke->key();
        const QString text = ke->text();
        // A printable key is one whose first character is at least a space, is not DEL, and is
        // typed without Ctrl, so shortcuts still reach the grid.
        const bool zeichen = !text.isEmpty() && text.at(0) >= QLatin1Char(' ') && text.at(0) != QChar(0x7f) &&
                             !(ke->modifiers() & Qt::ControlModifier);
        // A printable key opens the editor and replaces its text with that character. Return,
        // Enter and Backspace open it with the whole text selected. The key is consumed even when
        // the cell cannot be edited.
        if (zeichen || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Backspace) {
            ShowCellEditor();
            if (zeichen && txtCellEditor_->isVisible()) {
                txtCellEditor_->setText(text);
                txtCellEditor_->setCursorPosition(static_cast<int>(text.size()));
            }
            return true;
        }
    } else if (watched == cmbSuchen_->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            // Tab also searches, but is not consumed, so the focus still moves on.
            if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab) && !cmbSuchen_->currentText().isEmpty()) {
                Suchen();
                return k != Qt::Key_Tab;
            }
        } else if (event->type() == QEvent::FocusOut) {
            NimmInVerlauf();
        } else if (event->type() == QEvent::FocusIn) {
            // Queued, so the selection is made after the focus change and the click that caused it
            // have been handled.
            QTimer::singleShot(0, cmbSuchen_->lineEdit(), &QLineEdit::selectAll);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmVTabsBearbeiten::closeEvent(QCloseEvent* event)
{
    // The frame's place is stored before the close goes on.
    Fensterrahmen::SpeichereRahmenPos(this);
    QWidget::closeEvent(event);
}
