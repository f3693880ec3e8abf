#pragma once
// Screenshots of what a gui test shows, written under <build>/screens/<area>/<name>.png for review.
#include "support/Ruhe.h"

#include <QDir>
#include <QImage>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace testhilfe {

inline QString Bildschirmordner(const QString& bereich) {
    QString ordner = QStringLiteral(QUILVAREN_BINARY_DIR "/screens/") + bereich;
    QDir().mkpath(ordner);
    return ordner;
}

// The whole screen, as a user sees it (window manager frames and stacked windows included).
inline QString SpeichereBildschirm(const QString& bereich, const QString& name) {
    QCoreApplication::processEvents();
    QString datei = Bildschirmordner(bereich) + "/" + name + ".png";
    if (QScreen* s = QGuiApplication::primaryScreen()) s->grabWindow(0).save(datei);
    return datei;
}

// The picture `aufnahme()` takes once what is drawn has come to rest (the window manager draws
// what changed last a moment after the program): the same picture for 100 ms, at most 3 s.
template <class Aufnahme>
QImage InRuhe(Aufnahme aufnahme) {
    QImage bild;
    BisRuhig([&] { return bild = aufnahme(); }, [](const QImage&) { return true; }, 100, 3000);
    return bild;
}

// One screen as a user sees it, once it has come to rest.
inline QImage SchirmInRuhe(QScreen* s) {
    return InRuhe([s] { return s->grabWindow(0).toImage(); });
}

// The whole screen once what is drawn on it has come to rest.
inline QString SpeichereBildschirmInRuhe(const QString& bereich, const QString& name) {
    QString datei = Bildschirmordner(bereich) + "/" + name + ".png";
    if (QScreen* s = QGuiApplication::primaryScreen())
        SchirmInRuhe(s).save(datei);
    return datei;
}

// One widget only (works offscreen too).
inline QString SpeichereFenster(QWidget* w, const QString& bereich, const QString& name) {
    QCoreApplication::processEvents();
    QString datei = Bildschirmordner(bereich) + "/" + name + ".png";
    w->grab().save(datei);
    return datei;
}

}  // namespace testhilfe
