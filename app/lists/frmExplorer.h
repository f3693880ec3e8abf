#pragma once
// The list explorer: one tree of every collection list and saved search, docked at the left of
// the main window's MDI area. A click on a list shows its window, a click on a saved search runs
// it in a new title list; the right button opens the main window's explorer popup, whose
// commands come back through MenuSelected. A one-second timer keeps the tree in step with the
// database, also while the explorer is hidden.
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QIcon;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class frmExplorer : public QWidget {
    Q_OBJECT
public:
    explicit frmExplorer(QWidget* parent = nullptr);
    ~frmExplorer() override;

    // "Umbenennen", "Kopieren" or "Löschen" on the node the popup was opened on (without a popup:
    // the selected node).
    Q_INVOKABLE void MenuSelected(const QString& was);

    // One timer step: both branches, each rebuilt when its rows changed.
    void Timer1_Timer();
    void Knotenklick(QTreeWidgetItem* knoten);
    void OeffnePopup(QTreeWidgetItem* knoten, const QPoint& global);

    QTreeWidget* Baum() const { return tvTreeView_; }
    QTreeWidgetItem* Knoten(const QString& key) const;
    static QString Schluessel(const QTreeWidgetItem* knoten);
    // A picture of the explorer's image list by key ("Listen", "Sammellisten", "Suchlisten"); the
    // search windows take their icon from it.
    static QIcon ImageList1(const QString& key);
    QString Text(int n) const { return texte_.value(n); }

    // How the popup is shown (tests replace it): menu and position.
    using MenueAnzeige = std::function<void(QMenu*, const QPoint&)>;
    static void SetzeMenueAnzeige(MenueAnzeige anzeige);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BaueBaum();
    void AktualisiereListen(bool immer = false);
    void AktualisiereSuchen(bool immer = false);
    bool Wartet() const;
    void StarteUmbenennen(QTreeWidgetItem* knoten);
    void UmbenennenEnde(QTreeWidgetItem* knoten);
    bool FrageLoeschen(const QString& was);
    void Platziere();
    // A child window over the docked explorer moves beside it, narrower where needed.
    void RueckeBeiseite(QMdiSubWindow* fenster);
    void Befehl(const QString& was, const QString& key);

    QStringList texte_;
    QTreeWidget* tvTreeView_;
    QTimer* timer1_;
    QStringList listenStand_;   // the rows the list branch was built from
    QStringList suchenStand_;
    bool gebaut_ = false;
    bool popupOffen_ = false;
    QString popupKnoten_;       // the node the open popup acts on
    QTreeWidgetItem* bearbeitet_ = nullptr;
    QString alterText_;
};
