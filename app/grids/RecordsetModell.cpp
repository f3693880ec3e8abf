#include "grids/RecordsetModell.h"

#include "grids/Gitterregeln.h"

#include "core/texts/Systemmeldung.h"

#include "common/clsMousePointer.h"

#include "jet/Error.h"
#include "jet/QtValue.h"

#include <QPointer>
#include <QTimer>

namespace grids {

namespace {

// The rows read join the grid every few steps only: each joining lays out and paints the grid
// again.
constexpr qint64 kZeigeAlleMs = 250;

} // namespace

RecordsetModell::RecordsetModell(QObject* parent) : QAbstractTableModel(parent), leser_(new QTimer(this))
{
    leser_->setInterval(0);
    connect(leser_, &QTimer::timeout, this, &RecordsetModell::LiesWeiter);
}

bool RecordsetModell::Liest() const { return leser_->isActive(); }

void RecordsetModell::LiesWeiter()
{
    bool fertig = true;
    try {
        fertig = !rs_.IsOpen() || rs_.FetchMore(kLeseschritt);
    } catch (const std::exception&) {
        // A refused condition in the user's words, as at the first step.
        abbruch_ = Systemmeldung::AktuelleFehlerbeschreibung();
        abgebrochen_ = true;
    }
    if (fertig && rs_.IsOpen() && !rs_.Sort().empty()) {
        Neu();   // the rows read last took their places in the sort
    } else if (fertig || !gezeigt_.isValid() || gezeigt_.elapsed() >= kZeigeAlleMs) {
        NimmNeueZeilen();
        gezeigt_.start();
    }
    if (fertig)
        EndeDesLesens();
}

bool RecordsetModell::LiesAlles()
{
    if (!Liest())
        return !abgebrochen_;
    // The reader's steps run here one after the other, without the event loop: input handled
    // meanwhile would act on a list that is not whole yet, and a focus change taken while the
    // user's keys wait would send them to the window switched to. Only the end of the reading
    // can run a loop (the list says why it was cut short, in a box), inside which the model may
    // be bound anew or go away: the rows waited for are gone then.
    const QPointer<RecordsetModell> selbst(this);
    const quint64 bindung = bindung_;
    clsMousePointer zeiger;
    zeiger.SetPointer(11);
    while (Liest()) {
        LiesWeiter();
        if (!selbst)
            return false;
        if (bindung_ != bindung)
            return false;
    }
    return rs_.IsOpen() && !abgebrochen_;
}

void RecordsetModell::NimmNeueZeilen()
{
    qint64 n = 0;
    try {
        n = rs_.IsOpen() ? rs_.RecordCount() : 0;
    } catch (const jet::JetError&) {
    }
    if (n > zeilen_) {
        beginInsertRows({}, static_cast<int>(zeilen_), static_cast<int>(n) - 1);
        zeilen_ = n;
        zeilenGueltig_ = false;
        endInsertRows();
    } else if (n < zeilen_) {
        Neu();
    }
}

void RecordsetModell::EndeDesLesens()
{
    leser_->stop();
    emit LesenBeendet();
}

void RecordsetModell::SetzeRecordset(jet::Recordset rs, const QString& schluesselFeld)
{
    beginResetModel();
    leser_->stop();
    ++bindung_;
    abbruch_.clear();
    abgebrochen_ = false;
    rs_ = std::move(rs);
    schluesselFeld_ = schluesselFeld;
    schluesselIndex_ = rs_.IsOpen() ? rs_.FieldIndex(schluesselFeld.toStdString()) : -1;
    spalten_ = Vorgabespalten();
    BindeFelder();
    zeilen_ = rs_.IsOpen() ? rs_.RecordCount() : 0;
    zeilenGueltig_ = false;
    lesefehlerGemeldet_ = false;
    endResetModel();
    if (rs_.IsOpen() && rs_.Reading()) {
        gezeigt_.start();
        leser_->start();
    }
}

QVector<Spalte> RecordsetModell::Vorgabespalten() const
{
    QVector<Spalte> v;
    if (!rs_.IsOpen())
        return v;
    for (int i = 0; i < rs_.FieldCount(); ++i) {
        Spalte s;
        s.dataField = QString::fromStdString(rs_.Fields(i).Name());
        s.caption = s.dataField;
        v << s;
    }
    return v;
}

void RecordsetModell::BindeFelder()
{
    felder_.clear();
    schreibbar_.clear();
    for (const Spalte& s : spalten_) {
        const int f = rs_.IsOpen() ? rs_.FieldIndex(s.dataField.toStdString()) : -1;
        felder_ << f;
        schreibbar_ << (f >= 0 && rs_.Fields(f).IsUpdatable());
    }
}

void RecordsetModell::SetzeSpalten(const QVector<Spalte>& spalten)
{
    beginResetModel();
    spalten_ = spalten;
    BindeFelder();
    endResetModel();
}

void RecordsetModell::SetzeSpalte(int spalte, const Spalte& s)
{
    if (spalte < 0 || spalte >= spalten_.size())
        return;
    const bool neuesFeld = spalten_[spalte].dataField != s.dataField;
    spalten_[spalte] = s;
    if (neuesFeld) {
        felder_[spalte] = rs_.IsOpen() ? rs_.FieldIndex(s.dataField.toStdString()) : -1;
        schreibbar_[spalte] = felder_[spalte] >= 0 && rs_.Fields(felder_[spalte]).IsUpdatable();
    }
    emit headerDataChanged(Qt::Horizontal, spalte, spalte);
    if (zeilen_ > 0)
        emit dataChanged(index(0, spalte), index(static_cast<int>(zeilen_) - 1, spalte));
}

void RecordsetModell::VerschiebeSpalte(int von, int nach)
{
    if (von == nach || von < 0 || nach < 0 || von >= spalten_.size() || nach >= spalten_.size())
        return;
    // Qt counts the destination before the move.
    beginMoveColumns({}, von, von, {}, nach > von ? nach + 1 : nach);
    spalten_.move(von, nach);
    felder_.move(von, nach);
    schreibbar_.move(von, nach);
    endMoveColumns();
}

bool RecordsetModell::IstSchreibbar(int spalte) const
{
    return schreibbar_.value(spalte, false) && !spalten_.at(spalte).locked && rs_.IsOpen();
}

void RecordsetModell::SetzeAktuelleZeile(int zeile)
{
    if (zeile == aktuelleZeile_)
        return;
    const int alt = aktuelleZeile_;
    aktuelleZeile_ = zeile;
    if (alt >= 0 && alt < zeilen_)
        emit headerDataChanged(Qt::Vertical, alt, alt);
    if (zeile >= 0 && zeile < zeilen_)
        emit headerDataChanged(Qt::Vertical, zeile, zeile);
}

void RecordsetModell::Neu()
{
    beginResetModel();
    zeilen_ = rs_.IsOpen() ? rs_.RecordCount() : 0;
    zeilenGueltig_ = false;
    lesefehlerGemeldet_ = false;
    aktuelleZeile_ = -1;
    endResetModel();
}

void RecordsetModell::NeuGelesen(const QString& abbruch)
{
    leser_->stop();
    ++bindung_;
    abbruch_ = abbruch;
    abgebrochen_ = !abbruch.isEmpty();
    // Reading before the view hears of the new rows: a count shown now would be of a part.
    if (!abgebrochen_ && rs_.IsOpen() && rs_.Reading()) {
        gezeigt_.start();
        leser_->start();
    }
    Neu();
    if (abgebrochen_)
        EndeDesLesens();
}

void RecordsetModell::MeldeLesefehler(int nummer, const QString& beschreibung) const
{
    if (lesefehlerGemeldet_)
        return;
    lesefehlerGemeldet_ = true;
    // Never while the view draws: the window's message waits for the event loop.
    auto* selbst = const_cast<RecordsetModell*>(this);
    QMetaObject::invokeMethod(
        selbst, [selbst, nummer, beschreibung] { emit selbst->Lesefehler(nummer, beschreibung); }, Qt::QueuedConnection);
}

qint64 RecordsetModell::Schluessel(int zeile) const
{
    if (schluesselIndex_ < 0 || zeile < 0 || zeile >= zeilen_)
        return -1;
    const jet::Value v = rs_.ValueAt(zeile + 1, schluesselIndex_);
    return v.IsNull() ? -1 : v.AsInt();
}

int RecordsetModell::ZeileVon(qint64 schluessel) const
{
    if (!zeilenGueltig_) {
        zeileVon_.clear();
        zeileVon_.reserve(static_cast<qsizetype>(zeilen_));
        // A key that repeats (a join with more rows per title) stands for its first row.
        for (int z = static_cast<int>(zeilen_) - 1; z >= 0; --z)
            zeileVon_.insert(Schluessel(z), z);
        zeilenGueltig_ = true;
    }
    return zeileVon_.value(schluessel, -1);
}

jet::Value RecordsetModell::Wert(int zeile, int spalte) const
{
    const int f = Feld(spalte);
    if (f < 0 || zeile < 0 || zeile >= zeilen_)
        return {};
    return rs_.ValueAt(zeile + 1, f);
}

QString RecordsetModell::Rohtext(int zeile, int spalte) const { return jet::ToQString(Wert(zeile, spalte)); }

QString RecordsetModell::Anzeigetext(int zeile, int spalte) const
{
    const jet::Value v = Wert(zeile, spalte);
    switch (spalten_.at(spalte).anzeige) {
    case Anzeige::MinSek: return MinSek(jet::ToVariant(v));
    case Anzeige::MegaByte: return MegaByte(jet::ToVariant(v));
    case Anzeige::VollerPfad: return Ordnerteil(jet::ToQString(v));
    case Anzeige::Wert: break;
    }
    return jet::ToQString(v);
}

int RecordsetModell::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(zeilen_);
}

int RecordsetModell::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(spalten_.size());
}

QVariant RecordsetModell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= spalten_.size())
        return {};
    try {
        switch (role) {
        case Qt::DisplayRole: return Anzeigetext(index.row(), index.column());
        case Qt::EditRole: return Rohtext(index.row(), index.column());
        case Qt::TextAlignmentRole:
            switch (spalten_.at(index.column()).alignment) {
            case 0: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
            case 1: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            case 2: return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
            default: return {};
            }
        default: return {};
        }
    } catch (const jet::JetError& e) {
        // A recordset closed under the view has no rows to show until its window reads again;
        // any other cell that cannot be read shows empty, and the window says why once.
        if (rs_.IsOpen())
            MeldeLesefehler(e.Number(), Systemmeldung::JetBeschreibung(e));
        return {};
    } catch (...) {
        // The view reads while it paints: an error let through would leave its painter open.
        try {
            MeldeLesefehler(Systemmeldung::AktuelleFehlernummer(), Systemmeldung::AktuelleFehlerbeschreibung());
        } catch (...) {
        }
        return {};
    }
}

QVariant RecordsetModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < spalten_.size())
        return spalten_.at(section).caption;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section == aktuelleZeile_ ? QStringLiteral("\u25B8") : QString();
    if (role == Qt::ToolTipRole) {
        const QString& tipp = orientation == Qt::Horizontal ? tippKopf_ : tippSelektor_;
        return tipp.isEmpty() ? QVariant() : QVariant(tipp);
    }
    return {};
}

Qt::ItemFlags RecordsetModell::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (IstSchreibbar(index.column()) || ArtDerSpalte(spalten_.at(index.column()).dataField) == Spaltenart::Nachschlag)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordsetModell::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !IstSchreibbar(index.column()))
        return false;
    const int f = Feld(index.column());
    rs_.SetAbsolutePosition(index.row() + 1);
    rs_.Update({rs_.Fields(f).Name()}, {jet::FromVariant(value)});
    emit dataChanged(index, index);
    return true;
}

} // namespace grids
