#pragma once
// The data grid of a list window: a table view over a RecordsetModell with what the controller
// asks of a grid: a row selector (the vertical header), hit tests of positions (column and row,
// -1 for the selector and the heading), the first visible row and column, the number of visible
// rows, the bookmark (row key) of a visible row, the current cell's text, and a selection that
// keeps the order in which rows were selected (SelBookmarks), mirrored into Qt's selection model.
//
// The grid reports what the user does to a watcher (the controller): mouse moves, clicks, double
// clicks and releases with the position already hit-tested, the start of an edit with its key,
// the commit of an edit with the typed text (a refused commit keeps the editor open), the commit
// done, and wheel turns. It tells when the user's own input (a key, the mouse in the view, the
// scroll bars) moved the current cell or scrolled.
//
// A refused value stays in its editor wherever the user goes. The editor takes the focus back once
// for each move of the focus within the grid's own window (or while another top-level window is
// active, so that the user finds the cell in edit on return), always after the focus change has
// ended, never from inside it; in another child window, the explorer or the menu bar the user
// works on. A window that closes with the refused text still in a cell drops that edit unwritten;
// a text corrected since is checked and written as at any commit. A menu that takes
// the keys (a popup, the menu bar by its Alt key) commits nothing.
#include "grids/RecordsetModell.h"

#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>

namespace grids {

class DatenGitter;

// The rows selected in a grid, by key, in the order they were selected; a key is held once.
class SelBookmarks {
public:
    void Add(qint64 bookmark);
    void Remove(int index);
    void RemoveKey(qint64 bookmark);
    int Count() const { return static_cast<int>(liste_.size()); }
    qint64 Item(int index) const { return liste_.at(index); }
    bool Contains(qint64 bookmark) const { return liste_.contains(bookmark); }
    void Clear();
    // Many keys at once (a whole grid): appended in order, each once, with one notice.
    void AddListe(const QVector<qint64>& bookmarks);
    // The selection becomes exactly these keys, in this order.
    void SetzeListe(const QVector<qint64>& bookmarks);
    void RemoveKeys(const QVector<qint64>& bookmarks);
    const QVector<qint64>& Liste() const { return liste_; }

private:
    friend class DatenGitter;
    QVector<qint64> liste_;
    std::function<void()> geaendert_;
};

class GitterBeobachter {
public:
    virtual ~GitterBeobachter() = default;
    // Positions are the grid widget's pixels; buttons and modifiers as Qt gives them.
    virtual void MouseMove(Qt::MouseButtons buttons, QPoint pos) = 0;
    virtual void Click(Qt::KeyboardModifiers mods) = 0;
    virtual void DblClick() = 0;
    // `pos` is where the button was released, in the grid widget's pixels.
    virtual void MouseUp(Qt::MouseButton button, QPoint pos, QPoint globalPos) = 0;
    // Before an edit of column `spalte` starts: `taste` is its starting character (0 for none).
    // False refuses it.
    virtual bool BeforeColEdit(int spalte, int taste) = 0;
    // The typed text is to be taken over into the cell the editor was opened on (`zeile`,
    // `spalte`; not necessarily the current cell any more): the watcher checks and writes it (with
    // its stamp) and returns true, or refuses it with false, which keeps the editor open with the
    // text.
    virtual bool BeforeColUpdate(int zeile, int spalte, const QString& text, const QString& alterWert) = 0;
    // The editor has closed (taken over or left with Escape); not after a refused commit.
    virtual void AfterColEdit() {}
    // A wheel turn (angle delta, 120 a notch) with the keys and buttons held.
    virtual void Rad(int delta, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) = 0;
    // A key pressed in the grid (not in an open editor); true when the watcher handled it.
    virtual bool KeyDown(int taste, Qt::KeyboardModifiers mods)
    {
        (void)taste;
        (void)mods;
        return false;
    }
};

class DatenGitter : public QTableView {
    Q_OBJECT
public:
    explicit DatenGitter(QWidget* parent = nullptr);

    RecordsetModell* Modell() const { return modell_; }
    void SetzeBeobachter(GitterBeobachter* b) { beobachter_ = b; }

    // Hit tests in the grid widget's pixels: a column position (-1: row selector or none), a
    // visible row (0 = the top visible row; -1: heading or none).
    int ColContaining(int x) const;
    int RowContaining(int y) const;
    // Whether a position (the grid widget's pixels) lies on the heading or on the row selectors.
    bool ImKopf(QPoint p) const;
    bool ImSelektor(QPoint p) const;
    // The key of the top visible row (-1 without rows); scrolls so that key's row is on top.
    qint64 FirstRow() const;
    void SetFirstRow(qint64 bookmark);
    // The first visible column; scrolls it to the left edge.
    int LeftCol() const;
    void SetLeftCol(int spalte);
    // Rows that fit the grid wholly.
    int VisibleRows() const;
    // Key of visible row `zeile` (as RowContaining counts), -1 without one.
    qint64 RowBookmark(int zeile) const;
    // The current cell's text: the editor's text while editing, else the stored value as text.
    QString Text() const;
    // The text selected in the open editor (empty without an editor or a selection); replaces it
    // (inserts at the cursor when nothing is selected; `ganz`: replaces the whole text). False
    // without an open editor.
    QString SelText() const;
    bool SetzeSelText(const QString& text, bool ganz = false);
    // The current row follows the recordset's current row (after the controller moved it).
    void FolgeRecordset();
    // The recordset's current row becomes the grid's current row.
    void SetzeRecordsetAufZeile(int zeile);

    // How often the user's own input (a key, a click into the cells or on a row selector) made
    // another row current, and the key of the row it made current last. The wheel and the scroll
    // bars move the view: they choose no row.
    quint64 Nutzerwahlen() const { return wahlen_; }
    qint64 GewaehlteZeile() const { return gewaehlt_; }

    SelBookmarks& Auswahl() { return auswahl_; }
    // The columns' widths and visibility as the model holds them (after a layout or a move).
    void WendeSpaltenAn();
    // Rows re-read (sort, requery): the selection is shown again at the rows' new places.
    void ZeigeAuswahl();
    bool EditorOffen() const { return editor_ != nullptr; }
    // Ctrl+Space toggles the current row's selection, as Ctrl+click on its selector does.
    void SchalteAktuelleZeile();
    // Every row: waits for the rows still coming first.
    void selectAll() override;

signals:
    // The ordered selection changed (by the user, a command or the controller).
    void AuswahlGeaendert();
    // The user's input moved the current cell or scrolled the rows. What the program moves by
    // itself (a reading, a reset of the rows, a command's place) says nothing here.
    void VomNutzerBewegt();

public:
    // Runs `schritt` once the open editor has closed (at once when none is open): for work that
    // re-reads the rows, which must not happen under an open editor.
    void NachDemSchliessen(std::function<void()> schritt);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // Where the view stands: the current cell, both scroll positions, and how often the rows
    // were reset (a reading again started by the input is the program's move, not the user's).
    struct Stand {
        int zeile, spalte, senkrecht, waagrecht;
        quint64 zurueckgesetzt;
        bool operator==(const Stand&) const = default;
    };
    Stand JetzigerStand() const;
    // After an input of the user's: tells when it moved the view; `waehlt`: the input was one
    // that chooses a row (not the wheel).
    void NachEingabe(const Stand& vorher, bool waehlt = true);
    void SelektorKlick(int zeile, Qt::KeyboardModifiers mods);
    void SpalteGezogen(int spalte, int alt, int neu);
    QPoint ImGitter(QObject* quelle, QPoint p) const;
    // The focus moved somewhere (the application's notice): a refused value in edit plans to take
    // it back once the change has ended.
    void FokusGewechselt(QWidget* neu);
    void HoleFokusZurueck();
    // The window the grid belongs to for the user: its child window in the main window's area,
    // else its top-level window.
    const QWidget* EigenesFenster() const;

    RecordsetModell* modell_;
    GitterBeobachter* beobachter_ = nullptr;
    SelBookmarks auswahl_;
    // Guarded: a reset of the view (a re-read) deletes its editors without closing them here.
    QPointer<QWidget> editor_;
    // The cell the open editor edits: every check and write of its text goes there, whatever
    // cell is current by then.
    QPersistentModelIndex bearbeitet_;
    QString alterWert_;
    bool abgelehnt_ = false;
    // The text last refused in the open editor: the same text committed again by a move of the
    // current cell is refused without a second beep.
    std::optional<QString> abgelehnterText_;
    bool wechselt_ = false;
    bool spiegelt_ = false;
    bool folgt_ = false;
    bool uebernimmt_ = false;
    bool zurueckGeplant_ = false;   // a take-back of the focus waits for the event loop
    bool schiebt_ = false;        // the user works a scroll bar: its next value is the user's
    quint64 zurueckgesetzt_ = 0;  // resets of the rows so far
    quint64 wahlen_ = 0;
    qint64 gewaehlt_ = -1;
    std::function<void()> nachher_;
};

} // namespace grids
