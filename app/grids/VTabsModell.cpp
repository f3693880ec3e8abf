/*
 * Shows VTabsDaten's entries as a two-level tree for Qt item views, reading every value straight
 * from VTabsDaten on each call, so the data must be reloaded before Neu is called. The internal id
 * of an index encodes its level, which lets parent, rowCount and data find the entry without
 * stored pointers. anzeige_ holds display-only overrides per entry row and column until Neu clears
 * them; nothing here writes to the database.
 */
#include "grids/VTabsModell.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace grids {

// internalId: 0 for an entry row, the entry's row + 1 for a title row.

VTabsModell::VTabsModell(VTabsDaten& daten, QObject* parent) : QAbstractItemModel(parent), daten_(daten) {}

// The overrides are keyed by row, and rows may have moved after a new reading, so they go.
void VTabsModell::Neu()
{
    beginResetModel();
    anzeige_.clear();
    endResetModel();
}

// A reset without clearing anzeige_: the rows are unchanged, so overrides stay valid, and the
// reset makes views forget every expanded row.
void VTabsModell::Zuklappen()
{
    beginResetModel();
    endResetModel();
}

void VTabsModell::SetzeUeberschriften(const QStringList& ueberschriften)
{
    ueberschriften_ = ueberschriften;
    // Captions are looked up by section index; an empty list shows no captions.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void VTabsModell::SetzeAnzeige(int zeile, int spalte, const QString& text)
{
    // Keyed by the entry row and column; data() consults it only for entry rows.
    anzeige_.insert({zeile, spalte}, text);
    const QModelIndex i = index(zeile, spalte);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

int VTabsModell::EintragZeile(const QModelIndex& index)
{
    if (!index.isValid())
        return -1;
    // Example: a title under entry 4 carries internalId 5, so its entry row is 4.
    return index.internalId() == 0 ? index.row() : static_cast<int>(index.internalId()) - 1;
}

bool VTabsModell::IstTitel(const QModelIndex& index) { return index.isValid() && index.internalId() != 0; }

QModelIndex VTabsModell::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    // Entry rows carry id 0; a row past the last entry gives an invalid index.
    if (!parent.isValid())
        return row < daten_.Eintraege().size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // Only entry rows have children; a title row or a stale entry row yields none.
    if (parent.internalId() != 0 || parent.row() >= daten_.Eintraege().size() ||
        row >= daten_.Eintraege()[parent.row()].titel.size())
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex VTabsModell::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // The parent is always column 0 of the entry row.
    return createIndex(static_cast<int>(child.internalId()) - 1, 0, quintptr(0));
}

int VTabsModell::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(daten_.Eintraege().size());
    // Only column 0 of an entry row reports children, so the expander stays in column 0.
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return static_cast<int>(daten_.Eintraege()[parent.row()].titel.size());
}

// Example: with four shown fields there are 8 columns, title at 5, year at 6, priority at 7.
int VTabsModell::columnCount(const QModelIndex&) const { return 1 + FeldSpalten() + 3; }

bool VTabsModell::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant VTabsModell::data(const QModelIndex& index, int role) const
{
    // A view that has not yet heard of a new reading shows nothing rather than read past the end.
    const int eintrag = EintragZeile(index);
    if (eintrag < 0 || eintrag >= daten_.Eintraege().size() ||
        (IstTitel(index) && index.row() >= daten_.Eintraege()[eintrag].titel.size()))
        return {};
    const int n = FeldSpalten();
    const int spalte = index.column();
    if (!IstTitel(index)) {
        const VTabsDaten::Eintrag& e = daten_.Eintraege()[index.row()];
        if (role == kSchluesselRolle)
            return e.schluessel;
        if (spalte < 1 || spalte > n)
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return anzeige_.value({index.row(), spalte}, e.werte.value(spalte - 1));
        if (role == Qt::FontRole && spalte == 1 && daten_.IstStandardGenre(e.schluessel)) {
            QFont f = QApplication::font();
            f.setItalic(true);
            return f;
        }
        return {};
    }
    const VTabsDaten::Titel& t = daten_.Eintraege()[EintragZeile(index)].titel[index.row()];
    if (role == kSchluesselRolle)
        return t.titelID;
    if (role == Qt::ForegroundRole)
        return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    if (role != Qt::DisplayRole)
        return {};
    if (spalte == n + 1)
        return t.titel;
    if (spalte == n + 2)
        return t.jahr;
    if (spalte == n + 3)
        return t.vorrang;
    return {};
}

QVariant VTabsModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return ueberschriften_.value(section);
}

Qt::ItemFlags VTabsModell::flags(const QModelIndex& index) const
{
    // The editor's own text box edits cells; the view never opens one.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace grids
