/*
 * One column of the condition box: a bold field chooser above a connector list (none, AND, OR). A
 * choice the user makes is reported as NeueWahl with the field's table number, or as NeueZeile
 * with the connector index. The beschaeftigt_ flag mutes both signals while the code fills or sets
 * the lists. merkFeld_ and merkUndOder_ hold the last reported choice, so a repeated pick is
 * dropped. The connector list is shown only while a real field is chosen and keinUndOder_ is
 * false.
 */
#include "FeldWahlSpalte.h"

#include "Bedingungstext.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace crossquery {

FeldWahlSpalte::FeldWahlSpalte(QWidget* parent)
    : QWidget(parent), cmbFeldWahl_(new QComboBox(this)), cmbUndOder_(new QComboBox(this))
{
    cmbFeldWahl_->setObjectName(QStringLiteral("cmbFeldWahl"));
    cmbUndOder_->setObjectName(QStringLiteral("cmbUndOder"));
    QFont fett = cmbFeldWahl_->font();
    fett.setBold(true);
    cmbFeldWahl_->setFont(fett);
    cmbFeldWahl_->setFixedWidth(175);
    cmbUndOder_->setFixedWidth(90);
    // Each connector carries its own index (0, 1, 2) as data, matching the indices UndOderFarbe
    // colours by.
    for (const QString& s : {QString(), QStringLiteral("AND"), QStringLiteral("OR")})
        cmbUndOder_->addItem(s, cmbUndOder_->count());
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(3);
    spalte->addWidget(cmbFeldWahl_);
    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    unten->addWidget(cmbUndOder_);
    spalte->addLayout(unten);
    spalte->addStretch(1);
    Faerbe(0);
    cmbUndOder_->hide();
    connect(cmbFeldWahl_, &QComboBox::activated, this, &FeldWahlSpalte::FeldGewaehlt);
    connect(cmbUndOder_, &QComboBox::activated, this, &FeldWahlSpalte::UndOderGewaehlt);
}

void FeldWahlSpalte::FuelleFeldWahl(const SuchFelder& felder)
{
    // The flag is restored rather than cleared, so a fill made while it is already set leaves it
    // set.
    const bool war = beschaeftigt_;
    beschaeftigt_ = true;
    cmbFeldWahl_->clear();
    // The empty row carries -1, the number GibWerte reports for no field.
    cmbFeldWahl_->addItem(QString(), -1);
    std::vector<int> nummern;
    for (int i = 0; i < static_cast<int>(felder.size()); ++i)
        if (!felder[i].text.startsWith(QLatin1Char('~')))
            nummern.push_back(i);
    // Items keep their table index as data, so sorting by text leaves saved numbers valid. For
    // example, texts "b" and "A" at indices 0 and 1 give the rows "", "A"(1), "b"(0).
    std::stable_sort(nummern.begin(), nummern.end(), [&](int a, int b) {
        return QString::compare(felder[a].text, felder[b].text, Qt::CaseInsensitive) < 0;
    });
    for (int i : nummern)
        cmbFeldWahl_->addItem(felder[i].text, i);
    beschaeftigt_ = war;
}

QStringList FeldWahlSpalte::GibWerte() const
{
    const QVariant daten = cmbFeldWahl_->currentData();
    return {QString::number(daten.isValid() ? daten.toInt() : -1), QString::number(GibUO())};
}

void FeldWahlSpalte::SetzeWerte(const QStringList& werte)
{
    beschaeftigt_ = true;
    cmbFeldWahl_->setCurrentIndex(0);
    bool ok = false;
    // A value that is not a number, or names a field the list lacks, leaves the empty row chosen.
    const int feld = werte.value(0).trimmed().toInt(&ok);
    if (ok) {
        const int index = cmbFeldWahl_->findData(feld);
        if (index >= 0)
            cmbFeldWahl_->setCurrentIndex(index);
    }
    merkFeld_ = cmbFeldWahl_->currentIndex();
    cmbUndOder_->setVisible(merkFeld_ > 0 && !keinUndOder_);
    const int uo = werte.value(1).trimmed().toInt();
    cmbUndOder_->setCurrentIndex(uo >= 0 && uo <= 2 ? uo : 0);
    // -1 makes the next pick of any connector, including the current one, be reported.
    merkUndOder_ = -1;
    Faerbe(cmbUndOder_->currentIndex());
    beschaeftigt_ = false;
}

void FeldWahlSpalte::Clear()
{
    beschaeftigt_ = true;
    cmbFeldWahl_->setCurrentIndex(0);
    merkFeld_ = 0;
    cmbFeldWahl_->setToolTip(toolTips_.value(0));
    cmbUndOder_->setCurrentIndex(0);
    merkUndOder_ = 0;
    Faerbe(0);
    cmbUndOder_->hide();
    cmbUndOder_->setToolTip(toolTips_.value(1));
    beschaeftigt_ = false;
}

void FeldWahlSpalte::SetzeUO(int wasdenn)
{
    // Values outside 0 to 2 fall back to none. setCurrentIndex does not fire activated, so nothing
    // is emitted.
    cmbUndOder_->setCurrentIndex(wasdenn >= 0 && wasdenn <= 2 ? wasdenn : 0);
    Faerbe(cmbUndOder_->currentIndex());
}

// currentIndex is -1 while the list is empty; this is reported as 0.
int FeldWahlSpalte::GibUO() const { return std::max(0, cmbUndOder_->currentIndex()); }

void FeldWahlSpalte::FeldGewaehlt(int index)
{
    if (index == merkFeld_ || beschaeftigt_)
        return;
    merkFeld_ = index;
    if (index > 0) {
        if (!keinUndOder_)
            cmbUndOder_->show();
    } else {
        // The row without a field links to nothing: NeueZeile(0) comes before NeueWahl(-1).
        cmbUndOder_->setCurrentIndex(0);
        UndOderGewaehlt(0);
        cmbUndOder_->hide();
    }
    // The table number of the field goes out, -1 for the empty row.
    emit NeueWahl(cmbFeldWahl_->itemData(index).toInt());
}

void FeldWahlSpalte::UndOderGewaehlt(int index)
{
    if (beschaeftigt_ || index == merkUndOder_)
        return;
    // -1 in place of 0, so that picking "none" again is reported again.
    merkUndOder_ = index == 0 ? -1 : index;
    Faerbe(index);
    emit NeueZeile(index);
}

void FeldWahlSpalte::Faerbe(int index)
{
    // A style sheet costs a re-polish: set it only when the colour changes.
    if (index == farbe_)
        return;
    farbe_ = index;
    cmbUndOder_->setStyleSheet(QStringLiteral("QComboBox { background: %1; }").arg(UndOderFarbe(index)));
}

} // namespace crossquery
