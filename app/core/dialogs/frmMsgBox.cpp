#include "core/dialogs/frmMsgBox.h"

#include "core/dialogs/frmBilder.h"
#include "core/mainwindow/Arbeitsbereich.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int kTwipsProPixel = 15;
constexpr int kSymbolGroesse = 720;
constexpr int kLabelLinks = 960;
constexpr int kButtonHoehe = 375;
constexpr int kAbstand = 120;

int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsProPixel)); }
// Rounds halves to the even neighbour.
int Runde(double wert) { return static_cast<int>(std::nearbyint(wert)); }

// Width of a text in twips; a text of several lines is as wide as its longest line.
int TextBreite(const QFontMetrics& fm, const QString& text)
{
    int breite = 0;
    for (const QString& zeile : text.split(QLatin1Char('\n')))
        breite = std::max(breite, fm.horizontalAdvance(zeile));
    return breite * kTwipsProPixel;
}

// Callers write CR LF or CR for a new line: the label shows line feeds.
QString Zeilen(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// The widest the box may be, in pixels: its screen's work area less the window manager's frame,
// as it frames the box's owner or another window of the program.
int HoechsteBreite(const QWidget* box)
{
    const QWidget* eigner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    const QScreen* s = eigner && eigner->screen() ? eigner->screen() : QGuiApplication::primaryScreen();
    const int flaeche = s ? Arbeitsbereich::Von(s).width() : 1024;
    const auto rand = [](const QWidget* w) { return w->frameGeometry().width() - w->width(); };
    int rahmen = 0;
    if (eigner && eigner->isVisible() && !eigner->isMaximized())
        rahmen = rand(eigner);
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (rahmen <= 0 && w != box && w->isVisible() && !w->isMaximized() && !(w->windowFlags() & Qt::FramelessWindowHint))
            rahmen = rand(w);
    return flaeche - (rahmen > 0 ? rahmen : 16);
}

// A word wider than the label (a long path, a box as wide as the work area) gets a break
// opportunity (a zero-width space) after each of its characters, so that it wraps instead of
// being cut; the other words stay as they are.
QString MitUmbruchstellen(const QString& text, const QFontMetrics& fm, int breite)
{
    QString aus;
    QString wort;
    const auto gibWort = [&] {
        if (fm.horizontalAdvance(wort) <= breite) {
            aus += wort;
        } else {
            for (qsizetype i = 0; i < wort.size(); ++i) {
                aus += wort.at(i);
                if (i + 1 < wort.size() && !wort.at(i).isHighSurrogate())
                    aus += QChar(0x200B);
            }
        }
        wort.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\n')) {
            gibWort();
            aus += c;
        } else {
            wort += c;
        }
    }
    gibWort();
    return aus;
}

QIcon SymbolFuer(int type)
{
    static const QStyle::StandardPixmap bilder[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion,
                                                    QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical};
    return QApplication::style()->standardIcon(bilder[type - 1]);
}

} // namespace

frmMsgBox::frmMsgBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      imgTyp_(new QLabel(this)), lblMeldung_(new QLabel(this)), timer1_(new QTimer(this))
{
    setObjectName(QStringLiteral("frmMsgBox"));
    setWindowTitle(QStringLiteral("Name des Dialogfeldes"));
    setModal(true);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    imgTyp_->setObjectName(QStringLiteral("imgTyp"));
    imgTyp_->setGeometry(Px(120), Px(120), Px(kSymbolGroesse), Px(kSymbolGroesse));
    imgTyp_->setAlignment(Qt::AlignCenter);
    lblMeldung_->setObjectName(QStringLiteral("lblMeldung"));
    lblMeldung_->setWordWrap(true);
    lblMeldung_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMeldung_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblMeldung_->setGeometry(Px(kLabelLinks), Px(120), Px(4215), Px(735));
    buttons_.push_back(NeuerButton(0));
    buttons_[0]->setText(QStringLiteral("OK"));
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setSingleShot(true);
    timer1_->setInterval(200);
    connect(timer1_, &QTimer::timeout, this, &frmMsgBox::Timer1_Timer);
    timer1_->start();
    setFixedSize(Px(breite_), Px(hoehe_));
    frmBilder::Instanz().MachBalkenKachel(this);
}

QPushButton* frmMsgBox::NeuerButton(int index)
{
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("cmdButtons"));
    b->setProperty("ControlIndex", index);
    b->setAutoDefault(false);
    b->setVisible(false);
    b->installEventFilter(this);
    connect(b, &QPushButton::clicked, this, [this, index] {
        retBut_ = index;
        accept();
    });
    return b;
}

bool frmMsgBox::init(const QString& text, const QString& title, int type, const std::optional<QStringList>& buttons,
                     int defaultButton)
{
    if (text.isEmpty())
        return false;
    if (type > 4)
        throw std::invalid_argument("icon type " + std::to_string(type) + " does not exist");
    const QString zeilen = Zeilen(text);
    default_ = defaultButton;
    setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);

    if (type >= 1) {
        imgTyp_->setPixmap(SymbolFuer(type).pixmap(Px(kSymbolGroesse) - 8));
        imgTyp_->setVisible(true);
    } else {
        imgTyp_->setVisible(false);
    }

    const QFontMetrics fm(font());
    int w = 0;
    int letzter = 0;
    if (!buttons) {
        w = Runde(2.0 * TextBreite(fm, buttons_[0]->text()));
    } else {
        letzter = std::min<int>(static_cast<int>(buttons->size()) - 1, 3);
        for (int d = 0; d <= letzter; ++d) {
            if (d > 0)
                buttons_.push_back(NeuerButton(d));
            buttons_[static_cast<std::size_t>(d)]->setText(buttons->at(d));
            w = std::max(w, Runde(TextBreite(fm, buttons->at(d))));
        }
    }
    buttonBreite_ = Runde(1.5 * w);

    // The box is never wider than the work area, its frame included: a longer caption is cut by
    // the window manager and the text wraps.
    const int hoechstens = HoechsteBreite(this) * kTwipsProPixel;
    const int labelHoechstens = std::max(hoechstens - kSymbolGroesse - 360, 1);

    int labelBreite = 4215;
    const int n = letzter + 1;
    const int noetig = n * buttonBreite_ + (n + 1) * kAbstand;
    if (noetig > breite_) {
        breite_ = noetig;
        labelBreite = breite_ - kSymbolGroesse - 360;
    }

    int breitestesWort = 0;
    for (const QString& wort : zeilen.split(QRegularExpression(QStringLiteral("[ \n]"))))
        breitestesWort = std::max(breitestesWort, TextBreite(fm, wort));
    if (labelBreite < breitestesWort) {
        labelBreite = std::min(breitestesWort, labelHoechstens);
        breite_ = std::max(breite_, Runde(labelBreite + kSymbolGroesse + 360));
    }
    // The caption shows whole in the title bar, beside the window's icon and three buttons, as
    // far as the work area allows.
    QFont titelschrift = QApplication::font();
    titelschrift.setBold(true);
    const int titelBreite = QFontMetrics(titelschrift).horizontalAdvance(windowTitle()) +
                            4 * style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 8;
    breite_ = std::min(std::max(breite_, titelBreite * kTwipsProPixel), std::max(hoechstens, noetig));
    labelBreite = std::min(labelBreite, std::max(breite_ - kSymbolGroesse - 360, 1));

    // The height that the estimate gives, or that of the wrapped text where that is more.
    lblMeldung_->setText(MitUmbruchstellen(zeilen, fm, Px(labelBreite)));
    const int umbrueche = static_cast<int>(zeilen.count(QLatin1Char('\n')));
    const int zeilenHoehe = fm.height() * kTwipsProPixel;
    int labelHoehe = static_cast<int>((TextBreite(fm, zeilen) / labelBreite + 1 + umbrueche) * (1.5 * zeilenHoehe));
    labelHoehe = std::max(labelHoehe, (lblMeldung_->heightForWidth(Px(labelBreite)) + 1) * kTwipsProPixel);
    labelHoehe = std::max(labelHoehe, kSymbolGroesse);
    hoehe_ = kButtonHoehe + labelHoehe + 360;
    lblMeldung_->setGeometry(Px(kLabelLinks), Px(120), Px(labelBreite), Px(labelHoehe));

    if (!(buttons && buttons->isEmpty())) {
        const int links = Runde((breite_ - (n * buttonBreite_ + (n - 1) * kAbstand)) / 2.0);
        for (int d = 0; d < n; ++d) {
            QPushButton* b = buttons_[static_cast<std::size_t>(d)];
            b->setGeometry(Px(links + d * (buttonBreite_ + kAbstand)), Px(hoehe_ - (kButtonHoehe + kAbstand)),
                           Px(buttonBreite_), Px(kButtonHoehe));
            b->setVisible(true);
        }
    }
    retBut_ = -1;
    setFixedSize(Px(breite_), Px(hoehe_));
    return true;
}

bool frmMsgBox::eventFilter(QObject* o, QEvent* e)
{
    // Return presses the button that has the focus (Space does so by itself). Without a focused
    // button it goes to the box, which presses the default button, if there is one.
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        auto* b = qobject_cast<QPushButton*>(o);
        if (b && b->hasFocus() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            !(k->modifiers() & ~Qt::KeypadModifier)) {
            b->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmMsgBox::Timer1_Timer()
{
    if (default_ >= 0 && default_ < ButtonCount() && Button(default_)->isVisible()) {
        Button(default_)->setDefault(true);
        Button(default_)->setFocus();
    } else {
        setFocus();
    }
}

namespace basTools {

namespace {
MsgBoxZiel& Ziel()
{
    static MsgBoxZiel ziel;
    return ziel;
}
} // namespace

void SetzeMsgBoxZiel(MsgBoxZiel ziel) { Ziel() = std::move(ziel); }

int ZeigeMsgBox(const QString& text, const QString& title, int type, const std::optional<QStringList>& buttons,
                int defaultButton, QWidget* owner)
{
    if (text.isEmpty())
        return -1;
    if (Ziel())
        return Ziel()(text, title, type, buttons, defaultButton);
    frmMsgBox box(owner ? owner : QApplication::activeWindow());
    if (!box.init(text, title, type, buttons, defaultButton))
        return -1;
    box.exec();
    return box.RetBut();
}

} // namespace basTools
