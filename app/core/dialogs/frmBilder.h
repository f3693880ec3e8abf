#pragma once
// The hidden resource window: the shared file dialog, the folder and drive icons, the bar
// pictures and the two background painters. Every picture is drawn here or taken from the Qt
// style's standard icons.
#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <vector>

class QFileDialog;

class frmBilder : public QWidget {
    Q_OBJECT
public:
    // The one instance, made on first use; never shown.
    static frmBilder& Instanz();

    // The dialog and the icons are made on first use: most windows that ask this window for a
    // picture (the player's progress window at the player's start) need neither.
    QFileDialog* publicCD() const;
    // Keys "Arbeitsplatz", "OrdnerAuf", "OrdnerZu", "CD-Rom", "Festplatte", "Diskette", "Netzlaufwerk".
    const QMap<QString, QIcon>& iml16x16Icons() const;
    const QPixmap& imgOrangerBalken() const { return orange_; }  // 2000 x 5 pixels
    const QPixmap& imgBlauerBalken() const { return blau_; }     // 5 x 2000 pixels

    // Tiles the target's background with the orange bar (the target keeps it).
    void MachBalkenKachel(QWidget* ziel) const;
    // Tiles the target's background with the main window's background picture in one column, or
    // two when the target is wider in proportion than the picture; `anzahl` is in and out.
    void MachZQKachel(QWidget* ziel, int& anzahl) const;
    // MachZQKachel with one column, now and again at every new size of the target.
    void HalteZQKachel(QWidget* ziel) const;
    // The background picture of the main window (drawn here until the main window lends its own).
    const QPixmap& Hintergrundbild() const { return hintergrund_; }
    void SetzeHintergrundbild(const QPixmap& bild) { hintergrund_ = bild; }

    // The tile rectangles of MachZQKachel for a target of `ziel` size; none when either size has
    // no area, so the painter always ends.
    static std::vector<QRect> ZQKacheln(QSize ziel, QSize bild, int& anzahl);

private:
    frmBilder();
    mutable QFileDialog* publicCD_ = nullptr;
    mutable QMap<QString, QIcon> icons_;
    QPixmap orange_, blau_, hintergrund_;
};
