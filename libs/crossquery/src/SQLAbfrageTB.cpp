/*
 * Runs one comparison box. The user picks an operator from a list whose index is also the saved
 * value, types a value and may pick a connector. Every pick or commit goes through Bauen, which
 * reads the column's type from feldArt_ (7 a date, 200 and above text, any other a number) and
 * turns the pick or value into the condition text in sql_ and into the red refusal state. Only
 * then is a signal emitted. The merk fields hold the last thing reported, so repeating it reports
 * nothing, and beschaeftigt_ blocks the handlers while the code itself resets the lists. An event
 * filter on the value box commits the value when the box loses focus or gets Return, and drops
 * non-digit keys in number columns.
 */
#include "SQLAbfrageTB.h"

#include "Bedingungstext.h"
#include "common/FuelleParameter.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace crossquery {

namespace {

// Index 0, the empty entry, means no condition. The list index is also what GibWerte saves and
// what SetzeWerte reads back, so the order must stay.
const QStringList kOperatoren = {QString(), QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                 QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">=")};

// Saved rows are split at TAB and CR and stored rows at LF: a value never holds them.
QString OhneTrenner(QString t)
{
    // Each separator becomes exactly one space, so the length stays the same and a cursor position
    // taken before the call still fits.
    for (QChar& c : t)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return t;
}

} // namespace

SQLAbfrageTB::SQLAbfrageTB(QWidget* parent)
    : QWidget(parent), cmbOp_(new QComboBox(this)), txtWert_(new QLineEdit(this)), cmbUndOder_(new QComboBox(this))
{
    cmbOp_->setObjectName(QStringLiteral("cmbOp"));
    txtWert_->setObjectName(QStringLiteral("txtWert"));
    cmbUndOder_->setObjectName(QStringLiteral("cmbUndOder"));
    for (int i = 0; i < kOperatoren.size(); ++i)
        cmbOp_->addItem(kOperatoren.at(i), i);
    for (const QString& s : {QString(), QStringLiteral("AND"), QStringLiteral("OR")})
        cmbUndOder_->addItem(s, cmbUndOder_->count());
    cmbOp_->setStyleSheet(QStringLiteral("QComboBox { background: %1; }").arg(QLatin1String(kOperatorFarbe)));
    cmbOp_->setFixedWidth(56);
    cmbUndOder_->setFixedWidth(68);
    txtWert_->setMinimumWidth(130);
    auto* zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->setSpacing(0);
    zeile->addWidget(cmbOp_);
    zeile->addWidget(txtWert_, 1);
    zeile->addWidget(cmbUndOder_);
    txtWert_->setFixedHeight(cmbOp_->sizeHint().height());
    // farbe_ starts at -1, so this first call always sets the connector's style sheet.
    Faerbe(0);
    txtWert_->installEventFilter(this);

    // activated fires only for choices the user makes, not for setCurrentIndex, so code that sets
    // the lists starts no handler.
    connect(cmbOp_, &QComboBox::activated, this, &SQLAbfrageTB::OpGewaehlt);
    connect(cmbUndOder_, &QComboBox::activated, this, &SQLAbfrageTB::UndOderGewaehlt);
    // textEdited fires only for typing, not for setText, so SetzeWerte and setText do not come
    // here. Separators that are typed or pasted become spaces, and any typing clears the red
    // refusal until the value is committed and judged again.
    connect(txtWert_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString rein = OhneTrenner(t);
        if (rein != t) {
            const int pos = txtWert_->cursorPosition();
            txtWert_->setText(rein);
            txtWert_->setCursorPosition(pos);
        }
        if (grund_ != Gut)
            ZeigeGrund(Gut);
    });
}

void SQLAbfrageTB::init()
{
    // The flag stays set while the lists are reset. ZeigeGrund below keeps the value tool tip set
    // above when nothing was refused, and sets the same text when something was.
    beschaeftigt_ = true;
    cmbOp_->setCurrentIndex(0);
    cmbOp_->setToolTip(toolTips_.value(0));
    merkOp_ = 0;
    cmbOp_->show();
    txtWert_->clear();
    txtWert_->setToolTip(toolTips_.value(1));
    merkWert_.clear();
    txtWert_->hide();
    ZeigeGrund(Gut);
    cmbUndOder_->setCurrentIndex(0);
    cmbUndOder_->setToolTip(toolTips_.value(2));
    merkUndOder_ = 0;
    Faerbe(0);
    cmbUndOder_->hide();
    sql_.clear();
    beschaeftigt_ = false;
}

QStringList SQLAbfrageTB::GibWerte() const
{
    // A date keeps its meaning in every language: saved in one form, shown in the user's.
    const QString wert = feldArt_ == 7 ? DatumZumSpeichern(txtWert_->text()) : txtWert_->text();
    // A list with nothing selected (index -1, left by SetzeWerte for an unknown operator) is saved
    // as 0, the empty entry.
    return {QString::number(cmbOp_->currentIndex() < 0 ? 0 : cmbOp_->currentIndex()), wert,
            QString::number(cmbUndOder_->currentIndex() < 0 ? 0 : cmbUndOder_->currentIndex())};
}

void SQLAbfrageTB::SetzeWerte(const QStringList& werte, const QString& bedingung)
{
    beschaeftigt_ = true;
    const int op = werte.value(0).trimmed().toInt();
    // An unknown operator index selects nothing, while an unknown connector below falls back to 0,
    // none.
    cmbOp_->setCurrentIndex(op >= 0 && op < cmbOp_->count() ? op : -1);
    // -1 matches no index, so the user's next operator choice, even the empty entry, is handled as
    // a change.
    merkOp_ = -1;
    // A date value is shown in the user's form, so feldArt_ and feldname_ must be set before this
    // call. OhneTrenner keeps separators out of a value read from saved text.
    txtWert_->setText(OhneTrenner(
        feldArt_ == 7 ? DatumZumZeigen(werte.value(1), GenannteDaten(bedingung, feldname_, kOperatoren.value(op)))
                      : werte.value(1)));
    // The value as restored is no change: leaving it untouched reports nothing, also when the
    // field refuses it.
    merkWert_ = txtWert_->text();
    ZeigeGrund(Gut);
    const int uo = werte.value(2).trimmed().toInt();
    cmbUndOder_->setCurrentIndex(uo >= 0 && uo < cmbUndOder_->count() ? uo : 0);
    merkUndOder_ = -1;
    Faerbe(cmbUndOder_->currentIndex());
    // Operator 0, or an unknown one, hides both value and connector, so such a box shows only its
    // operator list. The connector also stays hidden in a box that has none.
    cmbOp_->setVisible(op > 0);
    txtWert_->setVisible(op > 0);
    cmbUndOder_->setVisible(op > 0 && !keinUndOder_);
    beschaeftigt_ = false;
}

QString SQLAbfrageTB::text() const { return txtWert_->text(); }

void SQLAbfrageTB::setText(const QString& text) { txtWert_->setText(OhneTrenner(text)); }

QString SQLAbfrageTB::GibSQLStr()
{
    // Building also refreshes the refusal state, which is why the row calls this before it reads
    // Abgelehnt.
    Bauen();
    return sql_;
}

void SQLAbfrageTB::SetzeKeinUndOder(bool kein)
{
    keinUndOder_ = kein;
    // False does not show the list again; it appears only when SetzeWerte or an operator choice
    // shows it.
    if (kein)
        cmbUndOder_->hide();
}

void SQLAbfrageTB::SetzeUOLidx(int index)
{
    // Goes through UndOderGewaehlt, so it is ignored while beschaeftigt_ is set, and it does
    // nothing, not even emit, when the index equals the one last handled.
    cmbUndOder_->setCurrentIndex(index);
    UndOderGewaehlt(index);
}

void SQLAbfrageTB::OpGewaehlt(int index)
{
    // After SetzeWerte, merkOp_ is -1, so any pick passes this test.
    if (beschaeftigt_ || index == merkOp_)
        return;
    beschaeftigt_ = true;
    merkOp_ = index;
    if (index != 0) {
        txtWert_->show();
        txtWert_->setFocus();
        txtWert_->end(false);
        if (!keinUndOder_)
            cmbUndOder_->show();
    } else {
        txtWert_->hide();
        txtWert_->clear();
        merkWert_.clear();
        ZeigeGrund(Gut);
        cmbUndOder_->hide();
        merkUndOder_ = 0;
        cmbUndOder_->setCurrentIndex(0);
        Faerbe(0);
    }
    beschaeftigt_ = false;
    Bauen();
    emit OPClick(index);
}

void SQLAbfrageTB::UndOderGewaehlt(int index)
{
    if (beschaeftigt_ || index == merkUndOder_)
        return;
    // Colour, condition and signal follow every connector change. The row answers UndOderClick by
    // showing or closing the following boxes.
    merkUndOder_ = index;
    Faerbe(index);
    Bauen();
    emit UndOderClick(index);
}

void SQLAbfrageTB::WertUebernehmen()
{
    if (beschaeftigt_)
        return;
    if (txtWert_->text() == merkWert_) {
        // Typing took the red away; a value that is the same again is refused again.
        Bauen();
        return;
    }
    // The value is remembered before the signal, so a second focus loss with the same text reports
    // nothing.
    merkWert_ = txtWert_->text();
    Bauen();
    // NeuerWert carries the condition even when it is empty or refused; the row only takes it as a
    // cue to rebuild.
    emit NeuerWert(sql_);
}

// " <field> <operator> <value> \t<connector word>"; no operator, or an empty number or date, gives
// no condition. A date that is not recognised, or that the engine cannot take, stays as typed and
// the field shows it in red with the reason: the dialog counts nothing while a field is refused,
// and the row keeps its condition so that its state is saved as the user left it.
void SQLAbfrageTB::Bauen()
{
    // sql_ is cleared first, so every early return leaves an empty condition.
    sql_.clear();
    const int opIndex = cmbOp_->currentIndex();
    if (opIndex <= 0) {
        ZeigeGrund(Gut);
        return;
    }
    QString op = kOperatoren.value(opIndex);
    // Types from 200 up are text columns. There, equality becomes a pattern match, and an empty
    // value still gives a condition.
    const bool text = feldArt_ >= 200;
    if (text && op == QLatin1String("="))
        op = QStringLiteral("LIKE");
    else if (text && op == QLatin1String("<>"))
        op = QStringLiteral("NOT LIKE");
    const QString wert = txtWert_->text();
    if (wert.isEmpty() && !text) {
        ZeigeGrund(Gut);
        return;
    }
    QString wort;
    // isHidden tests the connector's own hidden flag, so a connector set to show counts even while
    // the dialog is not on screen. A hidden connector gives no word, and the text ends in a bare
    // TAB.
    if (!cmbUndOder_->isHidden()) {
        if (cmbUndOder_->currentIndex() == 1)
            wort = QStringLiteral("AND");
        else if (cmbUndOder_->currentIndex() == 2)
            wort = QStringLiteral("OR");
    }
    QString vorlage;
    QString eingesetzt;
    // A recognised date in range is written between # in yyyy-MM-dd HH:mm:ss form, whatever form
    // the user typed. A refused date keeps the typed text.
    if (feldArt_ == 7) {
        const std::optional<QDateTime> datum = LiesDatum(wert);
        const Grund grund = !datum ? KeinDatum : !DatumImBereich(*datum) ? DatumAusserhalb : Gut;
        ZeigeGrund(grund);
        vorlage = QStringLiteral(" @1 @2 #@3# ");
        eingesetzt = grund == Gut ? datum->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : wert;
    } else if (!text) {
        // LiesZahl gives the number text to insert and whether it fits the column's type. A number
        // out of range still builds a condition but turns the field red.
        const Zahl zahl = LiesZahl(wert, feldArt_);
        ZeigeGrund(zahl.imBereich ? Gut : ZahlAusserhalb);
        vorlage = QStringLiteral(" @1 @2 @3 ");
        eingesetzt = zahl.text;
    } else {
        vorlage = QStringLiteral(" @1 @2 '@3' ");
        const bool like = op == QLatin1String("LIKE") || op == QLatin1String("NOT LIKE");
        eingesetzt = TextLiteral(wert, like);
    }
    // Example: field Preis, operator index 5 (>), a value LiesZahl reads as 10 and connector AND
    // give " Preis > 10 \tAND". The row splits this at the TAB.
    sql_ = FuelleParameter(vorlage + QStringLiteral("\t@4"), QStringList{feldname_, op, eingesetzt, wort});
}

void SQLAbfrageTB::Faerbe(int index)
{
    // A style sheet costs a re-polish: set it only when the colour changes.
    if (index == farbe_)
        return;
    farbe_ = index;
    cmbUndOder_->setStyleSheet(QStringLiteral("QComboBox { background: %1; }").arg(UndOderFarbe(index)));
}

QString SQLAbfrageTB::Grundtext() const
{
    if (grund_ == Gut)
        return {};
    // ersatz is indexed by grund_, so its order must follow the Grund values. Entry 0 is never
    // read, because Gut returns above.
    static const char* const ersatz[] = {"", "The value is no date.", "The date lies before 1 January 100 or after 31 December 9999.",
                                         "The number is too large or too small for this field."};
    // Reasons 1 to 3 map to tool tip entries 3 to 5. A missing or empty entry falls back to the
    // English text.
    const QString text = toolTips_.value(2 + grund_);
    return text.isEmpty() ? QString::fromLatin1(ersatz[grund_]) : text;
}

void SQLAbfrageTB::ZeigeGrund(Grund grund)
{
    // Only a change of state touches the tool tip and the style, so the repeated calls from Bauen
    // cost nothing.
    if (grund == grund_)
        return;
    grund_ = grund;
    txtWert_->setToolTip(grund != Gut ? Grundtext() : toolTips_.value(1));
    txtWert_->setStyleSheet(grund != Gut ? QStringLiteral("QLineEdit { background: #FFC0C0; }") : QString());
}

bool SQLAbfrageTB::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != txtWert_)
        return QWidget::eventFilter(watched, event);
    // Leaving the value box is the commit point: the value is judged and reported here or on
    // Return, never while it is being typed.
    if (event->type() == QEvent::FocusOut) {
        WertUebernehmen();
    } else if (event->type() == QEvent::KeyPress) {
        auto* taste = static_cast<QKeyEvent*>(event);
        if (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter) {
            // Where a connector is shown, Return moves the focus to it, and the focus loss that
            // follows commits the value through the branch above. The key is swallowed either way.
            if (keinUndOder_ || cmbUndOder_->isHidden())
                WertUebernehmen();
            else
                cmbUndOder_->setFocus();
            return true;
        }
        const QString zeichen = taste->text();
        // Below type 7 (number columns), a printable key other than a digit or '.' beeps and is
        // dropped. Keys held with Ctrl pass, so shortcuts such as copy and paste still work.
        if (feldArt_ < 7 && !zeichen.isEmpty() && zeichen.at(0).isPrint() && !(taste->modifiers() & Qt::ControlModifier)) {
            const QChar c = zeichen.at(0);
            if (!c.isDigit() && c != QLatin1Char('.')) {
                QApplication::beep();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace crossquery
