#pragma once
// The folder tree of the scan dialog: a QTreeWidget with check boxes over the computer's folders,
// read lazily one level at a time. The root stands for the computer and cannot be ticked; its
// first child is the home folder, then one node per mounted volume that holds user files. A node
// whose subfolders were not read yet has the one child "***". Hidden folders and links to folders
// are not shown.
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QStorageInfo;
class QTreeWidget;
class QTreeWidgetItem;

namespace einlesen {

class clsExplorerBaum : public QObject {
    Q_OBJECT
public:
    static inline const QString kWurzelSchluessel = QStringLiteral("Arbeitsplatz");
    static inline const QString kPlatzhalter = QStringLiteral("***");

    explicit clsExplorerBaum(QObject* parent = nullptr);

    // Takes the tree and builds the root, the home node and the volume nodes (again when called
    // again). `wurzelText` is the root's shown text.
    void GibExplorerTVW(QTreeWidget* tvw, const QString& wurzelText = kWurzelSchluessel);

    // Adds the placeholder to a node without children.
    static void AddDummyChild(QTreeWidgetItem* nd);

    // The topmost ticked folders, in tree order, depth first (a ticked node's subtree is not
    // looked into); closed branches count.
    QStringList NurGecheckteWurzelKnoten() const;
    // Every ticked node, in the order the nodes were made.
    QStringList NurGecheckteOrdner() const;

    // The key of a node (its folder's path; the root's "Arbeitsplatz"; empty for a placeholder).
    static QString Schluessel(const QTreeWidgetItem* nd);
    // How a volume shows: "name [mount point] 0.000GB frei" (free space in decimal GB, the
    // locale's decimal sign), and its picture key by file-system type.
    static QString VolumeText(const QString& name, const QString& einhaengepunkt, qint64 freiBytes);
    static QString LaufwerksBild(const QStorageInfo& volume);
    // Whether a mounted volume holds user files (pseudo, system and snap file systems do not).
    static bool IstBenutzerVolume(const QStorageInfo& volume);

    // Reads the subfolders of a node that still has its placeholder (the expand handler).
    void Oeffne(QTreeWidgetItem* nd);

private:
    QTreeWidgetItem* NeuerKnoten(QTreeWidgetItem* eltern, const QString& schluessel, const QString& text,
                                 const QString& bild, const QString& bildAuf, bool pruefbar);
    void FuelleUnterordner(QTreeWidgetItem* nd);
    void Klick(QTreeWidgetItem* nd);
    void FindeAlleChkRoots(QTreeWidgetItem* nd, QStringList& ergebnis) const;

    QTreeWidget* tv_ = nullptr;
    std::vector<QTreeWidgetItem*> knoten_;   // in the order made
    bool haekchenGeaendert_ = false;
};

} // namespace einlesen
