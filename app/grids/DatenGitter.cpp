#include "grids/DatenGitter.h"

#include "jet/Error.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace grids {

namespace {
constexpr int kTwipsProPixel = 15;
constexpr int kSelektorBreite = 20;   // 300 twips

// Set while an editor takes the focus back: the focus that this moves makes no other editor (of
// another grid with a refused value) take it back in turn.
bool holtZurueck = false;

// Cells are one line of plain text: drawn straight, without the general item layout, so that a
// wheel step over a wide grid repaints in a few milliseconds. Editing stays the standard one.
class Zellenzeichner : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool markiert = option.state.testFlag(QStyle::State_Selected);
        const QPalette::ColorGroup gruppe = option.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                                                          : QPalette::Inactive;
        if (markiert)
            p->fillRect(option.rect, option.palette.brush(gruppe, QPalette::Highlight));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            const QVariant a = index.data(Qt::TextAlignmentRole);
            const int ausrichtung = a.isValid() ? a.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
            const QRect r = option.rect.adjusted(3, 0, -3, 0);
            p->setPen(option.palette.color(gruppe, markiert ? QPalette::HighlightedText : QPalette::Text));
            p->drawText(r, ausrichtung, option.fontMetrics.elidedText(text, Qt::ElideRight, r.width()));
        }
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            p->setPen(QPen(option.palette.color(gruppe, markiert ? QPalette::HighlightedText : QPalette::Highlight), 1,
                           Qt::DotLine));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }
};
} // namespace

// ---- SelBookmarks ----

void SelBookmarks::Add(qint64 bookmark)
{
    if (bookmark < 0 || liste_.contains(bookmark))
        return;
    liste_.push_back(bookmark);
    if (geaendert_)
        geaendert_();
}

void SelBookmarks::Remove(int index)
{
    if (index < 0 || index >= liste_.size())
        return;
    liste_.removeAt(index);
    if (geaendert_)
        geaendert_();
}

void SelBookmarks::RemoveKey(qint64 bookmark) { Remove(static_cast<int>(liste_.indexOf(bookmark))); }

void SelBookmarks::Clear()
{
    if (liste_.isEmpty())
        return;
    liste_.clear();
    if (geaendert_)
        geaendert_();
}

void SelBookmarks::AddListe(const QVector<qint64>& bookmarks)
{
    QSet<qint64> da(liste_.cbegin(), liste_.cend());
    const qsizetype vorher = liste_.size();
    liste_.reserve(liste_.size() + bookmarks.size());
    for (qint64 k : bookmarks)
        if (k >= 0 && !da.contains(k)) {
            da.insert(k);
            liste_.push_back(k);
        }
    if (liste_.size() != vorher && geaendert_)
        geaendert_();
}

void SelBookmarks::SetzeListe(const QVector<qint64>& bookmarks)
{
    liste_.clear();
    QSet<qint64> da;
    for (qint64 k : bookmarks)
        if (k >= 0 && !da.contains(k)) {
            da.insert(k);
            liste_.push_back(k);
        }
    if (geaendert_)
        geaendert_();
}

void SelBookmarks::RemoveKeys(const QVector<qint64>& bookmarks)
{
    const QSet<qint64> weg(bookmarks.cbegin(), bookmarks.cend());
    const qsizetype vorher = liste_.size();
    liste_.removeIf([&](qint64 k) { return weg.contains(k); });
    if (liste_.size() != vorher && geaendert_)
        geaendert_();
}

// ---- DatenGitter ----

DatenGitter::DatenGitter(QWidget* parent) : QTableView(parent), modell_(new RecordsetModell(this))
{
    setModel(modell_);
    setItemDelegate(new Zellenzeichner(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(kSelektorBreite);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    for (QWidget* w : {viewport(), horizontalHeader()->viewport(), verticalHeader()->viewport()}) {
        w->installEventFilter(this);
        w->setMouseTracking(true);
    }
    auswahl_.geaendert_ = [this] {
        ZeigeAuswahl();
        emit AuswahlGeaendert();
    };
    connect(modell_, &QAbstractItemModel::modelReset, this, [this] {
        WendeSpaltenAn();
        ZeigeAuswahl();
    });
    connect(modell_, &QAbstractItemModel::columnsMoved, this, [this] {
        WendeSpaltenAn();
        ZeigeAuswahl();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DatenGitter::SpalteGezogen);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* neu) { FokusGewechselt(neu); });
    connect(modell_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ++zurueckgesetzt_; });
    // A scroll bar the user works (a click, a drag, the wheel over it) raises its action before
    // its value moves; the program sets values without one.
    for (QScrollBar* leiste : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(leiste, &QAbstractSlider::actionTriggered, this, [this, leiste](int) {
            schiebt_ = leiste->sliderPosition() != leiste->value();
        });
        connect(leiste, &QAbstractSlider::valueChanged, this, [this] {
            if (schiebt_) {
                schiebt_ = false;
                emit VomNutzerBewegt();
            }
        });
    }
    // A heading pressed selects its column: the current cell moves to it (the view's own
    // handler ran first).
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this] { emit VomNutzerBewegt(); });
    // Rows selected through Qt's selection model (select-all, a test, an accessibility tool) join
    // the ordered selection in row order.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& neu, const QItemSelection& weg) {
                if (spiegelt_)
                    return;
                for (const QModelIndex& i : weg.indexes())
                    if (!selectionModel()->isRowSelected(i.row()))
                        auswahl_.liste_.removeAll(modell_->Schluessel(i.row()));
                QVector<int> zeilen;
                for (const QModelIndex& i : neu.indexes())
                    zeilen << i.row();
                std::sort(zeilen.begin(), zeilen.end());
                zeilen.erase(std::unique(zeilen.begin(), zeilen.end()), zeilen.end());
                for (int z : zeilen) {
                    const qint64 k = modell_->Schluessel(z);
                    if (k >= 0 && !auswahl_.liste_.contains(k))
                        auswahl_.liste_.push_back(k);
                }
                emit AuswahlGeaendert();
            });
}

int DatenGitter::ColContaining(int x) const
{
    const QPoint p = viewport()->mapFrom(this, QPoint(x, viewport()->y()));
    if (p.x() < 0)
        return -1;
    return columnAt(p.x());
}

int DatenGitter::RowContaining(int y) const
{
    const QPoint p = viewport()->mapFrom(this, QPoint(viewport()->x(), y));
    if (p.y() < 0)
        return -1;
    const int zeile = rowAt(p.y());
    if (zeile < 0)
        return -1;
    return zeile - std::max(0, rowAt(0));
}

bool DatenGitter::ImKopf(QPoint p) const { return horizontalHeader()->geometry().contains(p); }

bool DatenGitter::ImSelektor(QPoint p) const { return verticalHeader()->geometry().contains(p); }

qint64 DatenGitter::FirstRow() const { return modell_->Schluessel(std::max(0, rowAt(0))); }

void DatenGitter::SetFirstRow(qint64 bookmark)
{
    const int zeile = modell_->ZeileVon(bookmark);
    if (zeile >= 0)
        verticalScrollBar()->setValue(zeile);
}

int DatenGitter::LeftCol() const { return columnAt(0); }

void DatenGitter::SetLeftCol(int spalte)
{
    if (spalte < 0 || spalte >= modell_->columnCount())
        return;
    horizontalScrollBar()->setValue(columnViewportPosition(spalte) + horizontalOffset());
}

int DatenGitter::VisibleRows() const
{
    const int hoehe = verticalHeader()->defaultSectionSize();
    return hoehe > 0 ? viewport()->height() / hoehe : 0;
}

qint64 DatenGitter::RowBookmark(int zeile) const { return modell_->Schluessel(std::max(0, rowAt(0)) + zeile); }

QString DatenGitter::Text() const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor_.data()))
        return e->text();
    const QModelIndex i = currentIndex();
    return i.isValid() ? modell_->Rohtext(i.row(), i.column()) : QString();
}

QString DatenGitter::SelText() const
{
    auto* e = qobject_cast<QLineEdit*>(editor_.data());
    return e ? e->selectedText() : QString();
}

bool DatenGitter::SetzeSelText(const QString& text, bool ganz)
{
    auto* e = qobject_cast<QLineEdit*>(editor_.data());
    if (!e)
        return false;
    if (ganz)
        e->selectAll();
    e->insert(text);
    return true;
}

void DatenGitter::selectAll()
{
    if (modell_->LiesAlles())
        QTableView::selectAll();
}

void DatenGitter::SchalteAktuelleZeile()
{
    const QModelIndex i = currentIndex();
    if (i.isValid())
        SelektorKlick(i.row(), Qt::ControlModifier);
}

void DatenGitter::FolgeRecordset()
{
    jet::Recordset& rs = modell_->Recordset();
    if (!rs.IsOpen())
        return;
    const qint64 pos = rs.AbsolutePosition();
    if (pos < 1)
        return;
    const int spalte = currentIndex().isValid() ? currentIndex().column() : std::max(0, LeftCol());
    folgt_ = true;
    setCurrentIndex(modell_->index(static_cast<int>(pos - 1), spalte));
    folgt_ = false;
    scrollTo(currentIndex());
}

void DatenGitter::SetzeRecordsetAufZeile(int zeile)
{
    jet::Recordset& rs = modell_->Recordset();
    try {
        if (rs.IsOpen() && zeile >= 0 && zeile < rs.RecordCount())
            rs.SetAbsolutePosition(zeile + 1);
    } catch (const jet::JetError&) {
        // The grid shows a row that is gone (the recordset was closed): nothing to follow.
    }
}

void DatenGitter::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The view commits an open editor here, after the current cell has already moved.
    wechselt_ = true;
    QTableView::currentChanged(current, previous);
    wechselt_ = false;
    modell_->SetzeAktuelleZeile(current.isValid() ? current.row() : -1);
    if (!folgt_ && current.isValid() && current.row() != previous.row())
        SetzeRecordsetAufZeile(current.row());
    if (editor_ && bearbeitet_.isValid() && current != bearbeitet_) {
        // The value was refused and stays in edit: its cell stays the current one, once the
        // click or key that moved away has been handled.
        QTimer::singleShot(0, this, [this] {
            if (editor_ && bearbeitet_.isValid() && currentIndex() != bearbeitet_)
                setCurrentIndex(bearbeitet_);
        });
    }
}

void DatenGitter::WendeSpaltenAn()
{
    const bool vorher = spiegelt_;
    spiegelt_ = true;
    const QVector<Spalte>& spalten = modell_->Spalten();
    for (int i = 0; i < spalten.size(); ++i) {
        const Spalte& s = spalten.at(i);
        setColumnHidden(i, !s.visible);
        setColumnWidth(i, std::max(1, static_cast<int>(std::lround(s.width / kTwipsProPixel))));
        horizontalHeader()->setSectionResizeMode(i, s.allowSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
    spiegelt_ = vorher;
}

void DatenGitter::SpalteGezogen(int spalte, int, int neu)
{
    if (spiegelt_ || spalte < 0 || spalte >= modell_->columnCount() || neu <= 0)
        return;
    Spalte s = modell_->Spalten().at(spalte);
    s.width = static_cast<double>(neu) * kTwipsProPixel;
    modell_->SetzeSpalte(spalte, s);
}

void DatenGitter::ZeigeAuswahl()
{
    if (auswahl_.liste_.isEmpty()) {
        if (selectionModel()->hasSelection()) {
            spiegelt_ = true;
            selectionModel()->clearSelection();
            spiegelt_ = false;
        }
        return;
    }
    QVector<int> zeilen;
    for (qint64 k : auswahl_.liste_) {
        const int z = modell_->ZeileVon(k);
        if (z >= 0)
            zeilen << z;
    }
    std::sort(zeilen.begin(), zeilen.end());
    QItemSelection sel;
    const int letzte = modell_->columnCount() - 1;
    for (qsizetype i = 0; i < zeilen.size() && letzte >= 0;) {
        qsizetype j = i;
        while (j + 1 < zeilen.size() && zeilen.at(j + 1) == zeilen.at(j) + 1)
            ++j;
        sel.select(modell_->index(zeilen.at(i), 0), modell_->index(zeilen.at(j), letzte));
        i = j + 1;
    }
    spiegelt_ = true;
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    spiegelt_ = false;
}

DatenGitter::Stand DatenGitter::JetzigerStand() const
{
    const QModelIndex i = currentIndex();
    return {i.isValid() ? i.row() : -1, i.isValid() ? i.column() : -1, verticalScrollBar()->value(),
            horizontalScrollBar()->value(), zurueckgesetzt_};
}

void DatenGitter::NachEingabe(const Stand& vorher, bool waehlt)
{
    const Stand jetzt = JetzigerStand();
    if (jetzt.zurueckgesetzt != vorher.zurueckgesetzt || jetzt == vorher)
        return;
    if (waehlt && jetzt.zeile >= 0 && jetzt.zeile != vorher.zeile) {
        ++wahlen_;
        gewaehlt_ = modell_->Schluessel(jetzt.zeile);
    }
    emit VomNutzerBewegt();
}

void DatenGitter::SelektorKlick(int zeile, Qt::KeyboardModifiers mods)
{
    const qint64 k = modell_->Schluessel(zeile);
    if (k < 0)
        return;
    if (mods.testFlag(Qt::ControlModifier)) {
        if (auswahl_.Contains(k))
            auswahl_.RemoveKey(k);
        else
            auswahl_.Add(k);
    } else if (mods.testFlag(Qt::ShiftModifier)) {
        auswahl_.Add(k);
    } else {
        auswahl_.liste_.clear();
        auswahl_.Add(k);
    }
    const int spalte = currentIndex().isValid() ? currentIndex().column() : std::max(0, LeftCol());
    setCurrentIndex(modell_->index(zeile, spalte));
}

QPoint DatenGitter::ImGitter(QObject* quelle, QPoint p) const
{
    auto* w = qobject_cast<QWidget*>(quelle);
    return w ? w->mapTo(this, p) : p;
}

bool DatenGitter::eventFilter(QObject* watched, QEvent* event)
{
    if (editor_ && watched == editor_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(event)->reason();
        if (grund == Qt::PopupFocusReason || grund == Qt::MenuBarFocusReason) {
            // A menu takes the keys; the user has not left the cell. The item delegate would commit
            // here (a popup that had the focus before takes it again), and a lookup cell would ask
            // its question from inside the menu's opening, under Qt's feet. The editor handles the
            // event itself; the focus comes back to it when the menu closes.
            static_cast<QObject*>(editor_.data())->event(event);
            return true;
        }
    }
    const bool selektor = watched == verticalHeader()->viewport();
    const bool kopf = watched == horizontalHeader()->viewport();
    const bool zellen = watched == viewport();
    if (!beobachter_ || !(selektor || kopf || zellen))
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        beobachter_->MouseMove(m->buttons(), ImGitter(watched, m->position().toPoint()));
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        beobachter_->MouseMove(m->buttons(), ImGitter(watched, m->position().toPoint()));
        if (selektor) {
            if (m->button() == Qt::LeftButton) {
                const int zeile = verticalHeader()->logicalIndexAt(m->position().toPoint());
                const Stand vorher = JetzigerStand();
                if (zeile >= 0)
                    SelektorKlick(zeile, m->modifiers());
                NachEingabe(vorher);
            }
            return true;
        }
        if (zellen && m->button() == Qt::LeftButton &&
            !m->modifiers().testAnyFlags(Qt::ControlModifier | Qt::ShiftModifier))
            auswahl_.Clear();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        beobachter_->MouseUp(m->button(), ImGitter(watched, m->position().toPoint()), m->globalPosition().toPoint());
        if (m->button() == Qt::LeftButton)
            beobachter_->Click(m->modifiers());
        if (selektor)
            return true;
        break;
    }
    case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(event);
        beobachter_->MouseMove(m->buttons(), ImGitter(watched, m->position().toPoint()));
        if (selektor) {
            if (m->button() == Qt::LeftButton)
                beobachter_->DblClick();
            return true;
        }
        break;
    }
    default: break;
    }
    return QTableView::eventFilter(watched, event);
}

bool DatenGitter::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool ausloesend = trigger == AllEditTriggers || editTriggers().testFlag(trigger);
    if (!beobachter_ || !ausloesend || state() == EditingState || !index.isValid())
        return QTableView::edit(index, trigger, event);
    int taste = 0;
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Backspace)
            taste = 8;
        else if (!k->text().isEmpty())
            taste = k->text().at(0).unicode();
    }
    if (!beobachter_->BeforeColEdit(index.column(), taste))
        return false;
    alterWert_ = modell_->Rohtext(index.row(), index.column());
    if (!QTableView::edit(index, trigger, event))
        return false;
    editor_ = indexWidget(index);
    bearbeitet_ = index;
    abgelehnterText_.reset();
    if (editor_)
        editor_->installEventFilter(this);   // after the delegate's, so it sees the events first
    return true;
}

void DatenGitter::commitData(QWidget* editor)
{
    if (!beobachter_) {
        QTableView::commitData(editor);
        return;
    }
    if (uebernimmt_) {
        // A second commit while the first one asks the user (focus moved to the question): the
        // first one decides.
        abgelehnt_ = true;
        return;
    }
    QString text;
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        text = e->text();
    else
        text = editor->property("text").toString();
    if (abgelehnterText_ == text && !editor->isVisible()) {
        // The window closes (or hides) with the text just refused still in the editor: the edit
        // is dropped unwritten, without a beep. A text typed since then is checked and written
        // below as at any commit.
        abgelehnt_ = true;
        return;
    }
    const QModelIndex zelle = bearbeitet_;
    if (!zelle.isValid() || (wechselt_ && abgelehnterText_ == text)) {
        // No cell to write to, or the text just refused, committed again because the current
        // cell moved: refused again, without another beep.
        abgelehnt_ = true;
        return;
    }
    uebernimmt_ = true;
    // The check may ask the user in a loop of its own (the controller holds the window meanwhile):
    // the grid is looked at again only if it is still there.
    const QPointer<DatenGitter> lebt(this);
    const bool gut = beobachter_->BeforeColUpdate(zelle.row(), zelle.column(), text, alterWert_);
    if (!lebt)
        return;
    uebernimmt_ = false;
    abgelehnt_ = !gut;
    if (gut)
        abgelehnterText_.reset();
    else
        abgelehnterText_ = text;
}

void DatenGitter::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (abgelehnt_) {
        // The editor stays open with its text. Where the focus went, it is taken back (or not)
        // once the focus change has ended: FokusGewechselt.
        abgelehnt_ = false;
        return;
    }
    editor_ = nullptr;
    bearbeitet_ = QPersistentModelIndex();
    abgelehnterText_.reset();
    QTableView::closeEditor(editor, hint);
    if (beobachter_)
        beobachter_->AfterColEdit();
    if (nachher_) {
        auto schritt = std::move(nachher_);
        nachher_ = nullptr;
        schritt();
    }
}

void DatenGitter::FokusGewechselt(QWidget* neu)
{
    if (!editor_ || !abgelehnterText_ || holtZurueck || zurueckGeplant_)
        return;
    if (neu && (neu == editor_ || editor_->isAncestorOf(neu)))
        return;
    zurueckGeplant_ = true;
    QMetaObject::invokeMethod(this, &DatenGitter::HoleFokusZurueck, Qt::QueuedConnection);
}

void DatenGitter::HoleFokusZurueck()
{
    zurueckGeplant_ = false;
    QWidget* editor = editor_;
    if (!editor || !abgelehnterText_ || !editor->isVisible() || QApplication::activePopupWidget())
        return;
    const QWidget* fokus = QApplication::focusWidget();
    if (fokus && (fokus == editor || editor->isAncestorOf(fokus)))
        return;
    // Within the grid's own window (another cell, a button of the window) the cell keeps the
    // focus. While another top-level window is active this only marks where the focus goes on
    // return. The user's work in another child window, the explorer or the menu bar stays there.
    const QWidget* fenster = EigenesFenster();
    const bool drinnen = fokus && (fokus == fenster || fenster->isAncestorOf(fokus));
    if (!drinnen && editor->isActiveWindow())
        return;
    holtZurueck = true;
    editor->setFocus(Qt::OtherFocusReason);
    holtZurueck = false;
}

const QWidget* DatenGitter::EigenesFenster() const
{
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(w) || w->isWindow())
            return w;
    return window();
}

void DatenGitter::NachDemSchliessen(std::function<void()> schritt)
{
    if (editor_)
        nachher_ = std::move(schritt);
    else if (schritt)
        schritt();
}

bool DatenGitter::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel: {
        const Stand vorher = JetzigerStand();
        const bool r = QTableView::viewportEvent(event);
        NachEingabe(vorher, event->type() != QEvent::Wheel);
        return r;
    }
    default: return QTableView::viewportEvent(event);
    }
}

void DatenGitter::keyPressEvent(QKeyEvent* event)
{
    const Stand vorher = JetzigerStand();
    struct Danach {
        DatenGitter* g;
        const Stand& vorher;
        ~Danach() { g->NachEingabe(vorher); }
    } danach{this, vorher};
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (event->key() == Qt::Key_Space && mods.testFlag(Qt::ControlModifier)) {
        SchalteAktuelleZeile();
        event->accept();
        return;
    }
    if (beobachter_ && state() != EditingState && beobachter_->KeyDown(event->key(), mods)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DatenGitter::wheelEvent(QWheelEvent* event)
{
    if (!beobachter_) {
        QTableView::wheelEvent(event);
        return;
    }
    beobachter_->Rad(event->angleDelta().y(), event->modifiers(), event->buttons());
    event->accept();
}

} // namespace grids
