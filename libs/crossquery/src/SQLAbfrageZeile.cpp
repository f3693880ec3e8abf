/*
 * Builds one query row from a chooser column and three comparison boxes, and keeps the boxes in
 * step. Picking a field resets the boxes to that column's type, setting a box's operator to none
 * closes the boxes after it, and a connector opens or closes the next box. Each of these, and each
 * committed value, ends in PruefeZeilenSQL, which rebuilds the row condition and emits NeueWerte
 * only when the text differs from merkSQL_. Rows are saved and restored through their text form,
 * and Abgelehnt and PruefeWerte read each box's refusal state.
 */
#include "SQLAbfrageZeile.h"

#include "FeldWahlSpalte.h"
#include "SQLAbfrageTB.h"
#include "common/FuelleParameter.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace crossquery {

SQLAbfrageZeile::SQLAbfrageZeile(QWidget* parent) : QFrame(parent), fwsp_(new FeldWahlSpalte(this))
{
    setObjectName(QStringLiteral("SQLAbZl"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
    setPalette(p);
    auto* zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(8, 8, 8, 8);
    zeile->setSpacing(12);
    zeile->addWidget(fwsp_, 0, Qt::AlignTop);
    for (int i = 0; i < 3; ++i) {
        sqltb_[i] = new SQLAbfrageTB(this);
        sqltb_[i]->setObjectName(QStringLiteral("SQLTB%1").arg(i));
        sqltb_[i]->setFixedWidth(250);
        zeile->addWidget(sqltb_[i], 0, Qt::AlignTop);
        // The lambdas capture the box index, so one handler serves all three boxes. NeuerWert's
        // text is dropped because the row rebuilds its whole condition.
        connect(sqltb_[i], &SQLAbfrageTB::OPClick, this, [this, i](int w) { OpGeklickt(i, w); });
        connect(sqltb_[i], &SQLAbfrageTB::UndOderClick, this, [this, i](int w) { UndOderGeklickt(i, w); });
        connect(sqltb_[i], &SQLAbfrageTB::NeuerWert, this, [this](const QString&) { PruefeZeilenSQL(); });
    }
    zeile->addStretch(1);
    connect(fwsp_, &FeldWahlSpalte::NeueWahl, this, &SQLAbfrageZeile::Wahl);
    // This NeueWerte skips the merkSQL_ check and does not update it, so a row-connector change is
    // always followed by the row's condition, even an unchanged one.
    connect(fwsp_, &FeldWahlSpalte::NeueZeile, this, [this](int k) {
        emit NeueZeile(k);
        emit NeueWerte(GibSQLString());
    });
}

void SQLAbfrageZeile::SetzeLetzteZeile(bool letzte)
{
    letzteZeile_ = letzte;
    // init and SetzeAlleWerte both call the chooser's Clear, which makes the new setting show.
    fwsp_->SetzeKeinUndOder(letzte);
}

void SQLAbfrageZeile::init()
{
    fwsp_->FuelleFeldWahl(suchFelder_);
    fwsp_->SetzeKeinUndOder(letzteZeile_);
    // Tool tip entries 0 and 3 go to the chooser. Entries 1 to 6 go to each box: operator, value,
    // connector and the three refusal reasons.
    fwsp_->SetzeToolTips({toolTips_.value(0), toolTips_.value(3)});
    fwsp_->Clear();
    for (int i = 0; i < 3; ++i) {
        // Only the third box has no connector, since no box can follow it.
        sqltb_[i]->SetzeKeinUndOder(i == 2);
        sqltb_[i]->SetzeToolTips({toolTips_.value(1), toolTips_.value(2), toolTips_.value(3), toolTips_.value(4),
                                  toolTips_.value(5), toolTips_.value(6)});
        sqltb_[i]->init();
        sqltb_[i]->hide();
    }
    // Cleared so that the first condition built after a reset is reported, even if it matches the
    // old one.
    merkSQL_.clear();
}

QList<QStringList> SQLAbfrageZeile::GibAlleWerte() const
{
    return {fwsp_->GibWerte(), sqltb_[0]->GibWerte(), sqltb_[1]->GibWerte(), sqltb_[2]->GibWerte()};
}

QString SQLAbfrageZeile::GibZeilentext() const
{
    QStringList gruppen;
    for (const QStringList& werte : GibAlleWerte())
        gruppen << werte.join(QLatin1Char('\t'));
    // Example: field 3 with connector 1, and a first box with ">" (index 5) on 10 with AND, give
    // "3\t1\r5\t10\t1\r0\t\t0\r0\t\t0". Values hold no TAB or CR, because the boxes replace them.
    return gruppen.join(QLatin1Char('\r'));
}

bool SQLAbfrageZeile::SetzeAlleWerte(const QString& text, const QString& bedingung)
{
    const QStringList gruppen = text.split(QLatin1Char('\r'));
    bool ok = false;
    // The field number is the first value of the first group. The empty entry -1 also fails the
    // test below, so a row with no field is never restored.
    const int feld = gruppen.value(0).split(QLatin1Char('\t')).value(0).trimmed().toInt(&ok);
    // A field the table lacks (the caller's table changed): the row is left out.
    if (!ok || feld < 0 || feld >= static_cast<int>(suchFelder_.size()))
        return false;
    fwsp_->Clear();
    fwsp_->SetzeWerte(gruppen.value(0).split(QLatin1Char('\t')));
    fwsp_->show();
    // A text with only the chooser group restores no box. The last group read gets no connector,
    // so the row ends with it.
    const int letzte = std::min<int>(gruppen.size() - 1, 3);
    for (int g = 1; g <= letzte; ++g)
        SetzeBox(g - 1, gruppen.at(g).split(QLatin1Char('\t')), g == letzte, feld, bedingung);
    return true;
}

void SQLAbfrageZeile::SetzeBox(int i, const QStringList& werte, bool letzte, int feld, const QString& bedingung)
{
    SQLAbfrageTB* box = sqltb_[i];
    // init comes after SetzeKeinUndOder and before type and name: it leaves those untouched, and
    // SetzeWerte needs them to show a date.
    box->SetzeKeinUndOder(letzte || i == 2);
    box->init();
    box->SetzeFeldArt(suchFelder_[feld].typ);
    box->SetzeFeldname(suchFelder_[feld].spalte);
    box->SetzeWerte(werte, bedingung);
    // A box is shown only when its saved operator is not 0; an unreadable operator number reads as
    // 0 and hides the box.
    box->setVisible(werte.value(0).trimmed().toInt() != 0);
}

// Goes through the text form, so a field that this row's table lacks leaves the row as it was.
void SQLAbfrageZeile::KopiereVonZeile(const SQLAbfrageZeile& andere) { SetzeAlleWerte(andere.GibZeilentext()); }

void SQLAbfrageZeile::SetzeUO(int wasdenn) { fwsp_->SetzeUO(wasdenn); }

int SQLAbfrageZeile::GibUO() const { return fwsp_->GibUO(); }

int SQLAbfrageZeile::LetztesFeld() const
{
    // Box 0 is not tested: it is the answer when neither later box is visible.
    for (int i = 2; i > 0; --i)
        if (!sqltb_[i]->isHidden())
            return i;
    return 0;
}

bool SQLAbfrageZeile::Abgelehnt() const
{
    for (SQLAbfrageTB* box : sqltb_) {
        if (box->isHidden())
            continue;
        // Called for its side effect: it rebuilds the box's condition, and with it the refusal
        // state read next.
        box->GibSQLStr();
        if (box->Abgelehnt() != SQLAbfrageTB::Gut)
            return true;
    }
    return false;
}

SQLAbfrageTB* SQLAbfrageZeile::PruefeWerte()
{
    // All visible values are committed in a first pass, which may emit NeuerWert and NeueWerte,
    // before any is judged. The box returned is then the first refused one in order 0 to 2.
    for (SQLAbfrageTB* box : sqltb_)
        if (!box->isHidden())
            box->Uebernehmen();
    for (SQLAbfrageTB* box : sqltb_) {
        if (box->isHidden())
            continue;
        box->GibSQLStr();
        if (box->Abgelehnt() != SQLAbfrageTB::Gut)
            return box;
    }
    return nullptr;
}

QString SQLAbfrageZeile::Feldtext() const { return fwsp_->cmbFeldWahl()->currentText(); }

// The conditions of the boxes up to the last one that holds one, joined by their connectors.
// A box without a condition is left out together with its connector.
QString SQLAbfrageZeile::GibSQLString() const
{
    const int a = LetztesFeld();
    // When the last visible box holds no condition it is dropped. With a at 0, n becomes -1 and
    // the loop does not run.
    const int n = sqltb_[a]->GibSQLStr().isEmpty() ? a - 1 : a;
    QStringList c, k;
    for (int i = 0; i <= n; ++i) {
        const QString s = sqltb_[i]->GibSQLStr();
        if (s.isEmpty())
            continue;
        // Each box text is split at its TAB into condition and connector word. The connector of
        // the last condition is not used.
        const qsizetype tab = s.indexOf(QLatin1Char('\t'));
        c << s.left(tab);
        k << s.mid(tab + 1);
    }
    switch (c.size()) {
    case 0: return {};
    case 1: return c[0];
    case 2: return FuelleParameter(QStringLiteral(" (@1 @2 @3) "), QStringList{c[0], k[0], c[1]});
    default:
        const QStringList werte{c[0], k[0], c[1], k[1], c[2]};
        // Equal connectors put all three conditions in one bracket. Otherwise an OR that comes
        // first binds first: A OR B AND C gives ((A OR B) AND C), and A AND B OR C gives (A AND (B
        // OR C)).
        if (k[1] == k[0])
            return FuelleParameter(QStringLiteral(" (@1 @2 @3 @4 @5)"), werte);
        if (k[0].contains(QLatin1String("OR")))
            return FuelleParameter(QStringLiteral(" ((@1 @2 @3) @4 @5)"), werte);
        return FuelleParameter(QStringLiteral(" (@1 @2 (@3 @4 @5))"), werte);
    }
}

void SQLAbfrageZeile::Wahl(int feld)
{
    // Every box is reset, even when the same field is picked again. Type and name are set only for
    // a field in the table, and -1 leaves all boxes hidden.
    for (SQLAbfrageTB* box : sqltb_) {
        box->hide();
        box->init();
        if (feld >= 0 && feld < static_cast<int>(suchFelder_.size())) {
            box->SetzeFeldArt(suchFelder_[feld].typ);
            box->SetzeFeldname(suchFelder_[feld].spalte);
        }
    }
    if (feld >= 0)
        sqltb_[0]->show();
    emit NeueBreite();
    PruefeZeilenSQL();
}

void SQLAbfrageZeile::OpGeklickt(int box, int wasdenn)
{
    // Setting a box's operator to none drops the boxes after it.
    if (wasdenn == 0)
        for (int i = box + 1; i < 3; ++i) {
            sqltb_[i]->hide();
            sqltb_[i]->init();
        }
    emit NeueBreite();
    PruefeZeilenSQL();
}

void SQLAbfrageZeile::UndOderGeklickt(int box, int wasdenn)
{
    // A connector on box 0 or 1 shows the next box empty. None on box 0 while box 2 is shown
    // closes the gap: box 0 takes box 1's connector and box 1 takes box 2's values, so A AND B OR
    // C becomes A OR C. Box 2 is then hidden in either case.
    if (wasdenn != 0 && box < 2) {
        sqltb_[box + 1]->show();
        sqltb_[box + 1]->init();
    } else if (wasdenn == 0) {
        if (box == 0) {
            if (!sqltb_[2]->isHidden()) {
                QStringList erste = sqltb_[0]->GibWerte();
                erste[2] = sqltb_[1]->GibWerte().value(2);
                sqltb_[0]->SetzeWerte(erste);
                sqltb_[1]->SetzeWerte(sqltb_[2]->GibWerte());
            } else {
                sqltb_[1]->hide();
                sqltb_[1]->init();
            }
        }
        sqltb_[2]->hide();
        sqltb_[2]->init();
    }
    emit NeueBreite();
    PruefeZeilenSQL();
}

void SQLAbfrageZeile::PruefeZeilenSQL()
{
    const QString sql = GibSQLString();
    // Only a changed condition is reported, so the many calls that follow the boxes' signals do
    // not repeat the same text.
    if (sql != merkSQL_) {
        merkSQL_ = sql;
        emit NeueWerte(sql);
    }
}

} // namespace crossquery
