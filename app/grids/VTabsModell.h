#pragma once
// The lookup table editor's two-level model: one row per entry, under each its titles. Columns:
// 0 (the tree's expander), one per shown field (the entry's values), then title, year and
// priority (the titles' values, to the right of the entry's fields). Captions are header data.
#include "grids/VTabsDaten.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPair>

namespace grids {

class VTabsModell : public QAbstractItemModel {
    Q_OBJECT
public:
    // The entry's key of a parent row (Qt::UserRole); the title's key of a child row.
    static constexpr int kSchluesselRolle = Qt::UserRole;

    explicit VTabsModell(VTabsDaten& daten, QObject* parent = nullptr);

    // The data were read anew: the view reads every row again.
    void Neu();
    // The view reads every row again, the texts shown kept: every row collapses at once (a
    // view's own collapse of 50,000 expanded titles takes minutes).
    void Zuklappen();
    // Captions: column 0 stays empty, then the shown fields', then title, year, priority.
    void SetzeUeberschriften(const QStringList& ueberschriften);
    // A text a cell shows until the next refill, without storing it.
    void SetzeAnzeige(int zeile, int spalte, const QString& text);

    int FeldSpalten() const { return static_cast<int>(daten_.Felder().size()); }
    // The entry row of an index (its own row, or its parent's for a title), -1 for none.
    static int EintragZeile(const QModelIndex& index);
    static bool IstTitel(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;

private:
    VTabsDaten& daten_;
    QStringList ueberschriften_;
    QHash<QPair<int, int>, QString> anzeige_;
};

} // namespace grids
