/*
 * Builds the help window: a contents list and a search tab beside a browser for the pages of one
 * folder. Selecting a row in either list calls ZeigeSeite, which records the page in aktuell_.
 * Suche fills treffer_ in the same order as the titles it returns, so a row in the hit list maps
 * directly to its page.
 */
#include "shell/HilfeFenster.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {

QString SeitenText(const QString& pfad)
{
    QFile f(pfad);
    // An unreadable page gives empty text, so a search can never match it.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(f.readAll()));
    return doc.toPlainText();
}

} // namespace

HilfeFenster::HilfeFenster(const QString& ordner, std::vector<HilfeSeite> inhalt, const HilfeTexte& texte)
    : QWidget(nullptr, Qt::Window), ordner_(ordner), inhalt_(std::move(inhalt)), tabs_(new QTabWidget),
      inhaltListe_(new QListWidget), suchText_(new QLineEdit), trefferListe_(new QListWidget),
      browser_(new QTextBrowser)
{
    setObjectName(QStringLiteral("HilfeFenster"));
    // The window deletes itself when closed, so holders must keep only a guarding pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(texte.titel);
    resize(900, 600);

    for (const HilfeSeite& s : inhalt_)
        inhaltListe_->addItem(s.titel);
    connect(inhaltListe_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && static_cast<std::size_t>(row) < inhalt_.size())
            ZeigeSeite(inhalt_[static_cast<std::size_t>(row)].datei);
    });

    auto* suchSeite = new QWidget;
    auto* suchLayout = new QVBoxLayout(suchSeite);
    suchText_->setPlaceholderText(texte.suchbegriff);
    suchLayout->addWidget(suchText_);
    suchLayout->addWidget(trefferListe_);
    connect(suchText_, &QLineEdit::returnPressed, this, [this] {
        trefferListe_->clear();
        trefferListe_->addItems(Suche(suchText_->text()));
    });
    connect(trefferListe_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && static_cast<std::size_t>(row) < treffer_.size())
            ZeigeSeite(treffer_[static_cast<std::size_t>(row)].datei);
    });

    tabs_->addTab(inhaltListe_, texte.inhalt);
    tabs_->addTab(suchSeite, texte.suchen);

    // Relative links and images inside a page are resolved against the help folder.
    browser_->setSearchPaths({ordner_});
    browser_->setOpenExternalLinks(true);
    auto* teiler = new QSplitter;
    teiler->addWidget(tabs_);
    teiler->addWidget(browser_);
    teiler->setStretchFactor(1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(teiler);
}

void HilfeFenster::ZeigeInhalt()
{
    tabs_->setCurrentIndex(0);
    // The first page is loaded only while nothing has been shown yet, so reopening the contents
    // keeps the page the user was on.
    if (!inhalt_.empty() && aktuell_.isEmpty())
        ZeigeSeite(inhalt_.front().datei);
}

void HilfeFenster::ZeigeSuche()
{
    tabs_->setCurrentIndex(1);
    suchText_->setFocus();
}

bool HilfeFenster::ZeigeSeite(const QString& datei)
{
    const QString pfad = QDir(ordner_).filePath(datei);
    // An empty name is rejected before the existence check. ShowTopic passes an empty name for an
    // unknown context id.
    if (datei.isEmpty() || !QFile::exists(pfad))
        return false;
    browser_->setSource(QUrl::fromLocalFile(pfad));
    aktuell_ = datei;
    return true;
}

QStringList HilfeFenster::Suche(const QString& text)
{
    // Old hits are cleared first, so an empty search also leaves the hit list mapping to nothing.
    treffer_.clear();
    QStringList titel;
    // "Hilfe   suche" gives two words. A text of only spaces gives none and returns no titles.
    const QStringList woerter = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (woerter.isEmpty())
        return titel;
    for (const HilfeSeite& s : inhalt_) {
        // Every page is read from disk again on each search; nothing is cached.
        const QString inhalt = SeitenText(QDir(ordner_).filePath(s.datei));
        bool alle = true;
        for (const QString& w : woerter)
            alle = alle && inhalt.contains(w, Qt::CaseInsensitive);
        if (alle) {
            treffer_.push_back(s);
            titel.append(s.titel);
        }
    }
    return titel;
}

} // namespace shell
