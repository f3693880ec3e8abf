#pragma once
// The program's help viewer: a folder of HTML pages shown in a window with contents, search
// and topics by context id. A help "file" is the folder "<language id>_ZQHlp" (or
// "..._ZQmini-Hlp"); it holds the pages, "inhalt.tsv" (page, title: the contents in order) and
// "kontext.tsv" (context id, page). A missing folder or page gives a message, never a crash.
#include "shell/HilfeFenster.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace shell {

class HilfeViewer : public QObject {
    Q_OBJECT
public:
    explicit HilfeViewer(QObject* parent = nullptr);
    ~HilfeViewer() override;

    void SetHelpFile(const QString& ordner);
    QString HelpFile() const { return ordner_; }
    void SetContextId(int id) { kontext_ = id; }
    int ContextId() const { return kontext_; }
    // Keeps the help window above the program's windows (the tutorial asks for it).
    void SetOnTop(bool oben) { oben_ = oben; }
    bool OnTop() const { return oben_; }

    // The three show operations take a number by reference, as callers pass it; it is not used.
    bool ShowContents(int& reserviert);
    bool ShowSearch(int& reserviert);
    bool ShowTopic(int& reserviert);

    // Where messages go (a missing folder, page or context id); default: a message box.
    using Meldungsziel = std::function<void(const QString&)>;
    void SetMeldungsziel(Meldungsziel ziel) { meldung_ = std::move(ziel); }

    // The help window while it is open (for tests and callers that place it).
    HilfeFenster* Fenster() const { return fenster_; }
    // The help window's own texts (title, tabs), used when it opens next.
    void SetTexte(HilfeTexte texte) { texte_ = std::move(texte); }

private:
    HilfeFenster* OeffneFenster();
    void Melde(const QString& deutsch, const QString& englisch) const;

    QString ordner_;
    int kontext_ = 0;
    bool oben_ = false;
    Meldungsziel meldung_;
    QPointer<HilfeFenster> fenster_;
    HilfeTexte texte_;
};

} // namespace shell
