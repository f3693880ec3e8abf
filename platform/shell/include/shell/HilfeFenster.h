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

class HilfeFenster : public QWidget {
    Q_OBJECT
public:
    HilfeFenster(const QString& ordner, std::vector<HilfeSeite> inhalt, bool deutsch);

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
