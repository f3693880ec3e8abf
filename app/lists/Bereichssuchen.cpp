/*
 * Range-search dialogs that turn a chosen column and two bounds into a condition and open the
 * title list with it. BereichsDialog builds the column chooser and the Abbrechen/Suchen buttons.
 * Its Lade restores the last key and bounds from the form value stored as "key~from~to", and its
 * Suchen runs the subclass's VorDerSuche, Bedingung and Kopf before opening frmTitelliste with
 * Filter and heading. Each subclass puts two boxes into inhalt_ and reads and writes them through
 * SetzeGrenzen and GrenzenText: dates give a half-open day range, numbers an inclusive one.
 * Closing stores position, key and bounds, then deletes the dialog.
 */
#include "lists/Bereichssuchen.h"

#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/mainwindow/frmMain.h"
#include "lists/Suchfensterbilder.h"
#include "lists/frmExplorer.h"

#include "common/FuelleParameter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Joins key, from and to in the remembered form value, so Lade reads its fields 0, 1 and 2 back in
// that order.
const QString kTrenner = QStringLiteral("~");

// A canonical date literal of the condition language.
QString DatumsLiteral(const QDate& tag) { return QLatin1Char('#') + tag.toString(Qt::ISODate) + QStringLiteral(" 00:00:00#"); }

} // namespace

qint64 GanzeZahl(const QString& text)
{
    const double v = std::nearbyint(basTools::Val(text));
    // Also true for NaN, which the self-comparison then tells apart from a large negative value.
    if (!(v > -9.2e18))
        return v != v ? 0 : std::numeric_limits<qint64>::min();
    if (v > 9.2e18)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(v);
}

// ---- BereichsDialog ----------------------------------------------------------------------

BereichsDialog::BereichsDialog(const QString& name, QWidget* parent) : QDialog(parent)
{
    setObjectName(name);
    // Without CustomizeWindowHint the window manager adds minimise and maximise anyway.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* l = new QVBoxLayout(this);
    icbSuchFeld_ = new QComboBox(this);
    icbSuchFeld_->setObjectName(QStringLiteral("icbSuchFeld"));
    icbSuchFeld_->installEventFilter(this);
    l->addWidget(icbSuchFeld_);
    inhalt_ = new QVBoxLayout;
    l->addLayout(inhalt_);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    const char* knopfTexte[] = {"Abbrechen", "Suchen"};
    // Both buttons share one object name and carry ControlIndex 0 or 1, the index the language
    // table and the stored texts address them by.
    for (int i = 0; i < 2; ++i) {
        cmdAktion_[i] = new QPushButton(QString::fromUtf8(knopfTexte[i]), this);
        cmdAktion_[i]->setObjectName(QStringLiteral("cmdAktion"));
        cmdAktion_[i]->setProperty("ControlIndex", i);
        knoepfe->addWidget(cmdAktion_[i]);
    }
    suchfenster::Knopfbilder(cmdAktion_[0], cmdAktion_[1], true);
    // Suchen is the default, so Enter searches; Abbrechen must not become default when it takes
    // focus, or Enter would cancel.
    cmdAktion_[0]->setAutoDefault(false);
    cmdAktion_[1]->setDefault(true);
    l->addLayout(knoepfe);
    connect(cmdAktion_[0], &QPushButton::clicked, this, &BereichsDialog::Abbrechen);
    connect(cmdAktion_[1], &QPushButton::clicked, this, &BereichsDialog::Suchen);
    // activated fires only on a user's choice, not on Lade's setCurrentIndex; a restored key gets
    // its values through SetzeGrenzen instead.
    connect(icbSuchFeld_, &QComboBox::activated, this, [this] { FeldGewaehlt(); });
}

void BereichsDialog::Lade(int captionText, const QList<QPair<QString, QString>>& spalten, const QString& vorgabe)
{
    basTools::ErfasseFormTexte(this);
    setWindowIcon(frmExplorer::ImageList1(QStringLiteral("Suchlisten")));
    setWindowTitle(QApplication::applicationDisplayName() + Text(captionText));
    icbSuchFeld_->clear();
    for (const auto& [schluessel, text] : spalten)
        icbSuchFeld_->addItem(text, schluessel);
    // Field 0 is the key saved by closeEvent; an empty or no longer listed key falls back to the
    // given default.
    const QString gemerkt = basTools::HoleFormWert(this, 0, kTrenner);
    int i = gemerkt.isEmpty() ? -1 : icbSuchFeld_->findData(gemerkt);
    if (i < 0)
        i = icbSuchFeld_->findData(vorgabe);
    icbSuchFeld_->setCurrentIndex(i);
    SetzeGrenzen(basTools::HoleFormWert(this, 1, kTrenner), basTools::HoleFormWert(this, 2, kTrenner));
    // Wide enough for the caption beside the frame's icon and close button.
    QSize groesse = sizeHint();
    // Example: a caption 200 pixels wide asks for 200*5/4+120 = 370 pixels; a wider sizeHint wins.
    groesse.setWidth(std::max(groesse.width(), fontMetrics().horizontalAdvance(windowTitle()) * 5 / 4 + 120));
    setFixedSize(groesse);
    // The stored place is brought into the work area at the dialog's own size, known only now.
    basTools::LadeFormPos(this, false);
}

void BereichsDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    suchfenster::Hintergrund(this);
}

QString BereichsDialog::Schluessel() const { return icbSuchFeld_->currentData().toString(); }

void BereichsDialog::Suchen()
{
    // Bereit comes from the subclass; while it refuses, Enter and the button only beep.
    if (!Bereit()) {
        QApplication::beep();
        return;
    }
    try {
        // VorDerSuche may rewrite the boxes, so it runs before the condition and the heading read
        // them.
        VorDerSuche();
        const QString filter = Bedingung();
        const QString kopf = Kopf();
        // The dialog is finished before the list opens; a failure while opening is still caught
        // below.
        done(QDialog::Accepted);
        if (frmMain* haupt = frmMain::Instanz()) {
            QWidget* liste = haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                                               {{QStringLiteral("Filter"), filter}, {QStringLiteral("Ueberschrift"), kopf}});
            if (liste) {
                // A list living in an MDI frame is restored through that frame, otherwise through
                // itself, so it never stays hidden minimised or covering everything maximised.
                QWidget* rahmen = qobject_cast<QMdiSubWindow*>(liste->parentWidget()) ? liste->parentWidget() : liste;
                rahmen->setWindowState(rahmen->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            }
        }
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung());
    }
}

void BereichsDialog::Abbrechen() { done(QDialog::Rejected); }

// Escape and other rejects go through Abbrechen; once closeEvent has begun, the base reject runs
// directly.
void BereichsDialog::reject()
{
    if (schliesst_)
        QDialog::reject();
    else
        Abbrechen();
}

void BereichsDialog::closeEvent(QCloseEvent* e)
{
    // Key and bounds are saved on every close, whether searched or cancelled, so the next dialog
    // of this name starts where this one stopped.
    basTools::SpeichereFormPos(this);
    basTools::SetzeFormWert(this, Schluessel() + kTrenner + GrenzenText());
    schliesst_ = true;
    QDialog::closeEvent(e);
    // Each dialog is deleted after it closes; a new one is built for the next search.
    if (e->isAccepted())
        deleteLater();
}

bool BereichsDialog::eventFilter(QObject* o, QEvent* e)
{
    // The chooser takes no typed keys.
    if (o == icbSuchFeld_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Only printing keys are refused, so arrows and other navigation keys still move through
        // the list.
        if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- Dates -------------------------------------------------------------------------------

frmZeitfelderSuchen::frmZeitfelderSuchen(QWidget* parent) : BereichsDialog(QStringLiteral("frmZeitfelderSuchen"), parent)
{
    auto* zeile = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        dtpDatum_[i] = new QDateEdit(this);
        dtpDatum_[i]->setObjectName(QStringLiteral("dtpDatum"));
        dtpDatum_[i]->setProperty("ControlIndex", i);
        dtpDatum_[i]->setCalendarPopup(true);
        zeile->addWidget(dtpDatum_[i]);
    }
    inhalt_->addLayout(zeile);
    // The controls must exist before Lade, which fills the chooser and hands the remembered bounds
    // to SetzeGrenzen.
    basTools::SetzeFormTexte(this, texte_);
    Lade(5, {{QStringLiteral("ErzeugtDatum"), Text(4)},
             {QStringLiteral("LetzteAenderung"), Text(3)},
             {QStringLiteral("tblTitel.LetztesAbspiel"), Text(2)},
             {QStringLiteral("EingelesenAm"), Text(1)},
             {QStringLiteral("GeändertAm"), Text(0)}},
         QStringLiteral("GeändertAm"));
}

void frmZeitfelderSuchen::SetzeGrenzen(const QString& von, const QString& bis)
{
    // Stored as ISO dates; older locale texts still read, anything else gives today.
    const QString texte[] = {von, bis};
    for (int i = 0; i < 2; ++i) {
        const std::optional<QDateTime> d = texte[i].isEmpty() ? std::nullopt : basTools::AlsDatum(texte[i]);
        // The two edits are filled independently, so one unreadable bound does not reset the
        // other.
        dtpDatum_[i]->setDate(d ? d->date() : QDate::currentDate());
    }
}

QString frmZeitfelderSuchen::GrenzenText() const
{
    // ISO text keeps the stored value independent of the locale, and the '~' makes it the form
    // value's second and third field.
    return dtpDatum_[0]->date().toString(Qt::ISODate) + QLatin1Char('~') + dtpDatum_[1]->date().toString(Qt::ISODate);
}

void frmZeitfelderSuchen::VorDerSuche()
{
    // A reversed range is swapped instead of refused, so the condition always has its earlier day
    // first.
    if (dtpDatum_[1]->date() < dtpDatum_[0]->date()) {
        const QDate von = dtpDatum_[1]->date();
        dtpDatum_[1]->setDate(dtpDatum_[0]->date());
        dtpDatum_[0]->setDate(von);
    }
}

// @1 takes the column key, @2 and @3 the literals; a one-day range gives column >= that day's
// midnight AND column < the next day's midnight, which also catches times late on the last day.
QString frmZeitfelderSuchen::Bedingung() const
{
    // Up to, not including, the midnight that starts the day after the last day.
    return FuelleParameter(QStringLiteral("@1 >= @2 AND @1 < @3"),
                           QStringList{Schluessel(), DatumsLiteral(dtpDatum_[0]->date()),
                                       DatumsLiteral(dtpDatum_[1]->date().addDays(1))});
}

QString frmZeitfelderSuchen::Kopf() const
{
    // The heading shows the dates in the user's short locale format, unlike the condition's fixed
    // literals.
    const QLocale ort;
    return icbSuchFeld_->currentText() + QLatin1Char(' ') + ort.toString(dtpDatum_[0]->date(), QLocale::ShortFormat) +
           QStringLiteral(" - ") + ort.toString(dtpDatum_[1]->date(), QLocale::ShortFormat);
}

// ---- Numbers -----------------------------------------------------------------------------

frmZahlenFelderSuchen::frmZahlenFelderSuchen(QWidget* parent) : BereichsDialog(QStringLiteral("frmZahlenFelderSuchen"), parent)
{
    auto* zeile = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        txtWert_[i] = new QLineEdit(this);
        txtWert_[i]->setObjectName(QStringLiteral("txtWert"));
        txtWert_[i]->setProperty("ControlIndex", i);
        txtWert_[i]->setAlignment(Qt::AlignRight);
        txtWert_[i]->installEventFilter(this);
        zeile->addWidget(txtWert_[i]);
        // Keys let only digits, a point and a leading minus in; pasted and remembered text is
        // checked here.
        connect(txtWert_[i], &QLineEdit::textChanged, this, [this, i] { Pruefe(i); });
    }
    inhalt_->addLayout(zeile);
    basTools::SetzeFormTexte(this, texte_);
    // The BPM label is fixed text; the other two come from the language texts.
    Lade(2, {{QStringLiteral("BPM"), QStringLiteral("beats per minute (BPM)")},
             {QStringLiteral("Größe"), Text(1)},
             {QStringLiteral("DauerInSeks"), Text(0)}},
         QStringLiteral("BPM"));
}

void frmZahlenFelderSuchen::HoleMinMax()
{
    // Cleared first, so a failing or empty query leaves both bounds unset and the boxes fall back
    // to 0.
    min_.reset();
    max_.reset();
    // The key comes from the chooser's own fixed list.
    const QString sql = QStringLiteral("SELECT MAX(@) AS MaxF, MIN(@) AS MinF FROM tblTitel").replace(QLatin1Char('@'), Schluessel());
    jet::Recordset rs = DB().TitelDB.OpenRecordset(sql.toStdString());
    if (rs.Eof())
        return;
    const jet::Value hoch = rs.Fields(0).GetValue();
    const jet::Value tief = rs.Fields(1).GetValue();
    // A NULL maximum or minimum, as for an empty table or a column without values, leaves that
    // bound unset, so Verlasse does not clamp to it.
    if (!hoch.IsNull())
        max_ = GanzeZahl(QString::fromStdString(hoch.AsText()));
    if (!tief.IsNull())
        min_ = GanzeZahl(QString::fromStdString(tief.AsText()));
}

void frmZahlenFelderSuchen::FeldGewaehlt()
{
    try {
        // A failing query is reported but does not stop the reset of both boxes.
        HoleMinMax();
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung());
    }
    // A column without values gives the bounds 0.
    txtWert_[0]->setText(QString::number(min_.value_or(0)));
    txtWert_[1]->setText(QString::number(max_.value_or(0)));
    // Both boxes are checked again because the new column may have a different type range.
    Pruefe(0);
    Pruefe(1);
    txtWert_[0]->setFocus();
}

std::pair<qint64, qint64> frmZahlenFelderSuchen::Typbereich() const
{
    const QString s = Schluessel();
    // Each column is limited to the range of its stored integer type: BPM to 16 bits (-32768 to
    // 32767), the duration to 32 bits.
    if (s == QLatin1String("BPM"))
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    if (s == QLatin1String("DauerInSeks"))
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};   // sizes: 64 bits
}

void frmZahlenFelderSuchen::Pruefe(int i)
{
    // What the keys can type: an optional minus, digits and one point. An empty box, a lone minus
    // or point read as 0.
    static const QRegularExpression zahl(QStringLiteral(R"(^-?\d*\.?\d*$)"));
    const QString t = txtWert_[i]->text().trimmed();
    const auto [tief, hoch] = Typbereich();
    // Example: "40000" for BPM matches the pattern but exceeds 32767 and is refused; "12.4" is
    // checked as 12.
    bool gut = zahl.match(t).hasMatch();
    if (gut) {
        const double v = std::nearbyint(basTools::Val(t));
        gut = v >= static_cast<double>(tief) && v <= static_cast<double>(hoch);
    }
    // Style, tooltip and button are touched only when this box's verdict changes.
    if (gut == !abgelehnt_[i])
        return;
    abgelehnt_[i] = !gut;
    txtWert_[i]->setStyleSheet(gut ? QString() : QStringLiteral("QLineEdit { background: #FFC0C0; }"));
    // Text(3) takes the allowed lower and upper limits as its two parameters.
    txtWert_[i]->setToolTip(gut ? QString()
                                : FuelleParameter(Text(3), QStringList{QString::number(tief), QString::number(hoch)}));
    cmdAktion_[1]->setEnabled(Bereit());
}

void frmZahlenFelderSuchen::SetzeGrenzen(const QString& von, const QString& bis)
{
    try {
        HoleMinMax();
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung());
    }
    // Remembered texts are only checked here; they are clamped to the column's values once a box
    // is left or a search starts.
    txtWert_[0]->setText(von.isEmpty() ? QStringLiteral("0") : von);
    // An empty remembered bound reads as "0".
    txtWert_[1]->setText(bis.isEmpty() ? QStringLiteral("0") : bis);
    Pruefe(0);
    Pruefe(1);
}

QString frmZahlenFelderSuchen::GrenzenText() const { return txtWert_[0]->text() + QLatin1Char('~') + txtWert_[1]->text(); }

void frmZahlenFelderSuchen::Verlasse(int i)
{
    // A refused text stays for the user to mend; neither box is rewritten by it or against it.
    if (abgelehnt_[i])
        return;
    qint64 v = GanzeZahl(txtWert_[i]->text());
    QLineEdit* andere = txtWert_[1 - i];
    // A refused partner is left alone and not compared against.
    const bool vergleiche = !abgelehnt_[1 - i];
    if (i == 0) {
        // The from box is raised to the column minimum and the to box lowered to the maximum; each
        // only pushes its partner, never past itself.
        if (min_ && v < *min_)
            v = *min_;
        if (vergleiche && GanzeZahl(andere->text()) < v)
            andere->setText(QString::number(v));
    } else {
        if (max_ && v > *max_)
            v = *max_;
        if (vergleiche && GanzeZahl(andere->text()) > v)
            andere->setText(QString::number(v));
    }
    // The box is rewritten as a whole number, which triggers Pruefe again through textChanged.
    txtWert_[i]->setText(QString::number(v));
}

void frmZahlenFelderSuchen::VorDerSuche()
{
    // Enter may come before a box was left: both rules run first, so from never lies above to.
    Verlasse(0);
    // Example with column values 60 to 180: from "500", to "50" becomes 500 and 500 after the
    // first call, then 180 and 180 after the second.
    Verlasse(1);
}

QString frmZahlenFelderSuchen::Bedingung() const
{
    // Both bounds are inclusive and rounded as GanzeZahl does; the column key fills @1 in both
    // comparisons.
    return FuelleParameter(QStringLiteral("@1 >= @2 AND @1 <= @3"),
                           QStringList{Schluessel(), QString::number(GanzeZahl(txtWert_[0]->text())),
                                       QString::number(GanzeZahl(txtWert_[1]->text()))});
}

QString frmZahlenFelderSuchen::Kopf() const
{
    // The heading uses the box texts, which VorDerSuche has already rewritten as whole numbers.
    return icbSuchFeld_->currentText() + QLatin1Char(' ') + txtWert_[0]->text() + QStringLiteral(" - ") + txtWert_[1]->text();
}

bool frmZahlenFelderSuchen::eventFilter(QObject* o, QEvent* e)
{
    for (int i = 0; i < 2; ++i) {
        if (o != txtWert_[i])
            continue;
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QString t = k->text();
            // Non-printing keys such as Backspace, Delete and arrows reach the box unchecked.
            if (t.isEmpty() || !t.at(0).isPrint())
                return false;
            const QChar c = t.at(0);
            // A minus is taken only as the first character, typed into an empty box.
            const bool gut = c.isDigit() || c == QLatin1Char('.') || (c == QLatin1Char('-') && txtWert_[i]->text().isEmpty());
            if (!gut) {
                QApplication::beep();
                return true;
            }
        } else if (e->type() == QEvent::FocusIn) {
            // Queued, so it runs after the box has finished its own focus handling, which would
            // otherwise undo the selection.
            QTimer::singleShot(0, txtWert_[i], &QLineEdit::selectAll);
        } else if (e->type() == QEvent::FocusOut) {
            const auto grund = static_cast<QFocusEvent*>(e)->reason();
            // Switching windows or opening a popup is not leaving the box, and a hidden dialog no
            // longer rewrites its boxes.
            if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason && isVisible())
                Verlasse(i);
        }
    }
    return BereichsDialog::eventFilter(o, e);
}
