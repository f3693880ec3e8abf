#pragma once
// The help window: contents and search on the left, the page on the right.
#include <QWidget>

#include <vector>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace shell {

struct HilfeSeite {
    QString datei;   // file name inside the help folder
    QString titel;
};

// The window's own texts, in the program's language (the caller reads them from its tables).
struct HilfeTexte {
    QString titel;
    QString inhalt;       // the contents tab
    QString suchen;       // the search tab
    QString suchbegriff;  // shown in the empty search field
};

class HilfeFenster : public QWidget {
    Q_OBJECT
public:
    HilfeFenster(const QString& ordner, std::vector<HilfeSeite> inhalt, const HilfeTexte& texte);

    void ZeigeInhalt();
    void ZeigeSuche();
    // False when the page does not exist.
    bool ZeigeSeite(const QString& datei);
    QString AktuelleSeite() const { return aktuell_; }
    // The titles of the pages that hold every word of the text (case-insensitive).
    QStringList Suche(const QString& text);

private:
    QString ordner_;
    std::vector<HilfeSeite> inhalt_;
    std::vector<HilfeSeite> treffer_;
    QString aktuell_;
    QTabWidget* tabs_;
    QListWidget* inhaltListe_;
    QLineEdit* suchText_;
    QListWidget* trefferListe_;
    QTextBrowser* browser_;
};

} // namespace shell
