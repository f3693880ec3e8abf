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

// The whole screen once what is drawn on it has come to rest (the window manager draws what
// changed last a moment after the program): the same picture for 100 ms, at most 3 s.
inline QString SpeichereBildschirmInRuhe(const QString& bereich, const QString& name) {
    QString datei = Bildschirmordner(bereich) + "/" + name + ".png";
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return datei;
    QImage bild;
    BisRuhig([&] { return bild = s->grabWindow(0).toImage(); }, [](const QImage&) { return true; }, 100, 3000);
    bild.save(datei);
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
